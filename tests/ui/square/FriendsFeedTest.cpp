#include "ui/square/DiscoveryFixture.h"

#include "app/VLShellNotifications.h"
#include "base/Tools/VLUmengManager.h"
#include "base/category/NSStringExtended.h"
#include "base/model/FriendsDynamicInfo.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/RichTextLabel.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "ui/Common/Views/VLWebImageView.h"
#include "ui/square/PersonHomePageViewController.h"
#include "ui/square/VLFriendsTableViewCell.h"
#include "ui/square/VLFriendsViewController.h"
#include "ui/square/VLSearchUserViewController.h"

namespace {

using Friends = VLFriendsViewController;
using Cell = VLFriendsTableViewCell;

class FriendsFeedTest : public DiscoveryFixture {
protected:
    static constexpr const char* kFeed = "/ActEvent";

    // The chosen gender and the kept feed are stored in the app's files, which
    // every test of the program shares: each test starts with neither.
    void SetUp() override {
        // The base set-up forgets the works lists and the region but touches neither of the two
        // stores below, so they are reset here, before a test can open a screen that reads them.
        DiscoveryFixture::SetUp();
        // -1 stands for no choice and is also the value of the entry that shows everyone, so a
        // fresh screen asks for the whole feed.
        DBManagerFactory::getConfigDBManager()->setFriednsDynamicGender(-1);
        DBManagerFactory::getFriendsDynamicDBManager()->clearTables();
    }

    // Draws one frame after the push so that the views exist, but does not wait for the service.
    // Tests that need the fetched rows must call answered() next.
    std::shared_ptr<Friends> open() {
        auto screen = push(std::make_shared<Friends>());
        frame();
        return screen;
    }
    // The count covers the whole test, not one screen: after a second screen or a second fetch,
    // the caller passes 2.
    bool fetched(size_t count) {
        return until([&] { return requestsTo(kFeed).size() >= count; });
    }
    // Waits until the screen has taken the answer of its last request.
    bool answered(const std::shared_ptr<Friends>&, size_t count) {
        // A request is recorded before the screen has handled its reply, so the count alone is too
        // early for reading rows. The progress display's last call being "dismiss" marks the end
        // of that handling.
        return fetched(count) && until([&] { return !hud->calls.empty() && hud->calls.back() == "dismiss"; });
    }
    // Reads the newest request, so at least one must have been made: back() on an empty list is
    // undefined. Call fetched() or answered() first.
    std::string lastGenderSent() {
        auto target = requestsTo(kFeed).back().target;
        auto at = target.find("gender=");
        // Skips the seven characters of "gender=" and stops at the next '&'. From "gender=2&x=1"
        // it takes "2". With no '&' the length wraps to a huge number, which substr cuts at the
        // end of the text.
        return at == std::string::npos ? "" : target.substr(at + 7, target.find('&', at) - at - 7);
    }
    // Gives null when the row is scrolled out of view or its cell is of another class, so callers
    // scroll first where needed and check the pointer before using it.
    std::shared_ptr<Cell> row(const std::shared_ptr<Friends>& screen, long index) {
        frame();
        return std::dynamic_pointer_cast<Cell>(
            screen->tableView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(index, 0)));
    }
    // The text goes where the row looks for it: a published work shows its intro, any other type
    // its comment.
    static std::shared_ptr<FriendsDynamicInfo> item(int64_t type, const std::string& text) {
        auto info = std::make_shared<FriendsDynamicInfo>();
        info->type = type;
        (type == Cell::kTypePublished ? info->intro : info->comment) = text;
        return info;
    }
    void scriptFeed(const nlohmann::json& list) {
        scriptApi(kFeed, 200, nlohmann::json{{"status", 0}, {"list", list}}.dump());
    }
    // A feed item as the service sends it, names escaped.
    static nlohmann::json wireItem(int64_t id, int64_t uid, const std::string& nick, int64_t wid,
                                   int64_t type, const std::string& onick = "") {
        // Intro and comment differ on purpose, so a test can tell from the shown text which of the
        // two a row has used.
        nlohmann::json item = {{"id", id},
                               {"type", type},
                               {"tm", 0},
                               {"intro", "hello"},
                               {"comment", "listen"},
                               {"work", {{"id", wid}, {"name", "W"}}},
                               {"user", {{"uid", uid}, {"nick", stringEncode(nick)}}}};
        // Only a share names a second person, the work's author, whose nickname ends up in the
        // row's "by" line.
        if (type == 2)
            item["other"] = {{"uid", 10002}, {"nick", stringEncode(onick)}, {"type", 4}};
        return item;
    }
};

TEST_F(FriendsFeedTest, theGenderEntriesAndTheirValues) {
    // The index is the entry's place on the filter bar, while gender is the number sent and
    // stored. The two orders differ: index 1 is gender 2.
    struct Case {
        int index;
        const char* title;
        const char* image;
        int64_t gender;
    } cases[] = {{0, "全部", "s_fd_all", -1},
                 {1, "只看女生", "s_fd_female", 2},
                 {2, "只看男生", "s_fd_male", 1},
                 {3, "保密", "s_fd_secret", 0}};
    auto screen = open();
    // The button sits in the table's header, which the feed's answer makes anew:
    // tap it once the feed is shown, as a user would.
    ASSERT_TRUE(answered(screen, 1));
    tap(*screen->filterBtn());
    ASSERT_TRUE(screen->filterView());
    for (const auto& c : cases) {
        const auto& entry = Friends::genderEntry(c.index);
        EXPECT_STREQ(entry.title, c.title);
        EXPECT_STREQ(entry.image, c.image);
        EXPECT_EQ(entry.gender, c.gender);
        EXPECT_EQ(Friends::indexForGenderNum(c.gender), c.index);
        // The first four subviews must be the entries, in bar order. Each tag is the gender plus
        // 3000, so -1 becomes 2999 and 2 becomes 3002, and the tap handler's value can be traced
        // back to its entry.
        EXPECT_EQ(screen->filterView()->subviews()[static_cast<size_t>(c.index)]->tag(), c.gender + 3000);
    }
    // A number outside the table falls back to the first entry, for the index as well as for the
    // title.
    EXPECT_EQ(Friends::indexForGenderNum(7), 0);
    EXPECT_EQ(Friends::genderStringWithGenderNum(7), "全部");
}

TEST_F(FriendsFeedTest, noStoredGenderSendsAllAndAStrangeOneIsSentAsStored) {
    logIn(kLyra, "Lyra");
    auto screen = open();
    EXPECT_EQ(screen->gender(), -1);
    ASSERT_TRUE(fetched(1));
    EXPECT_EQ(lastGenderSent(), "-1");
    nav->popViewControllerAnimated(false);

    // The new value is stored between two screens, because the second one has to pick it up as it
    // opens.
    DBManagerFactory::getConfigDBManager()->setFriednsDynamicGender(7);
    screen = open();
    ASSERT_TRUE(fetched(2));
    // The fallback to the first entry affects the title alone: the request carries the stored 7
    // unchanged while the button reads as if everyone were shown.
    EXPECT_EQ(lastGenderSent(), "7");
    EXPECT_EQ(screen->filterBtn()->titleLabel()->text(), "筛选(全部)");
}

TEST_F(FriendsFeedTest, pickingOnlyWomenSendsStoresAndTitlesItAndMovesTheTipBar) {
    logIn(kLyra, "Lyra");
    auto screen = open();
    ASSERT_TRUE(answered(screen, 1));
    // All three seeded items must be there before filtering, or the two left at the end would
    // prove nothing.
    ASSERT_EQ(screen->dynamicInfoList().size(), 3u);
    tap(*screen->filterBtn());
    // Lets the opening animation run out, since position and alpha are compared with their final
    // values.
    advance(0.4);
    EXPECT_FALSE(screen->filterView()->isHidden());
    EXPECT_EQ(screen->filterView()->frame().origin.y, 0);
    EXPECT_DOUBLE_EQ(screen->modelView()->alpha(), 0.3);

    // Subview 1 is the women-only entry, whose gender is 2.
    tap(*screen->filterView()->subviews()[1]);
    advance(0.4);
    settle();
    EXPECT_EQ(DBManagerFactory::getConfigDBManager()->friendsDynamicGender(), 2);
    EXPECT_EQ(screen->gender(), 2);
    EXPECT_EQ(screen->filterBtn()->titleLabel()->text(), "筛选(只看女生)");
    // Four entries share the width, so the bar under entry 1 starts one quarter in: at 80 points
    // on a screen 320 wide.
    const double quarter = UIScreen::mainScreen().bounds().size.width / 4;
    EXPECT_DOUBLE_EQ(screen->tipView()->frame().origin.x, quarter);
    EXPECT_TRUE(screen->filterView()->isHidden());
    EXPECT_TRUE(screen->modelView()->isHidden());
    // The second request comes from the pick itself. Waiting for it keeps the lines below from
    // reading the first request and the unfiltered rows.
    ASSERT_TRUE(answered(screen, 2));
    EXPECT_EQ(lastGenderSent(), "2");
    // Of Bo and Cai, only Cai is a woman.
    for (const auto& info : screen->dynamicInfoList())
        EXPECT_EQ(info->uid, 10003);
    // Also guards the loop above, which would pass without checking anything if the list were
    // empty.
    EXPECT_EQ(screen->dynamicInfoList().size(), 2u);
}

TEST_F(FriendsFeedTest, rowHeightsFollowTheTextAndTheKind) {
    // Without text a published row is 110 points high and a share 130, the extra 20 being room for
    // the author line. A null item is measured like a published one.
    EXPECT_EQ(Cell::heightForCellWithFriendDynamicInfo(item(2, "")), 130);
    EXPECT_EQ(Cell::heightForCellWithFriendDynamicInfo(item(1, "")), 110);
    EXPECT_EQ(Cell::heightForCellWithFriendDynamicInfo(nullptr), 110);
    const std::string threeLines = "第一行的话\n第二行的话\n第三行的话";
    const double text = Cell::heightForIntroWithFriendDynamicInfo(item(1, threeLines));
    // Three lines must take more than 14 points each, 42 in all, which shows that the line breaks
    // count towards the height.
    EXPECT_GT(text, 3 * 14.0);
    // The sum is cut to whole points: a text of 50.4 would give 160 here and 180 for the share
    // below.
    EXPECT_EQ(Cell::heightForCellWithFriendDynamicInfo(item(1, threeLines)), std::trunc(text + 110));
    EXPECT_EQ(Cell::heightForCellWithFriendDynamicInfo(item(2, threeLines)), std::trunc(text + 110) + 20);

    // The laid-out row holds the text and the work inside that height.
    auto cell = std::make_shared<Cell>(UITableViewCellStyle::Default, "r");
    // One cell takes both kinds in turn, as a reused table cell does, so the author line hidden
    // for type 1 has to come back for type 2.
    for (int64_t type : {1, 2}) {
        auto info = item(type, threeLines);
        cell->setContentsWithFriendDynamicInfo(info);
        cell->setFrame(CGRectMake(0, 0, 320, Cell::heightForCellWithFriendDynamicInfo(info)));
        cell->layoutIfNeeded();
        EXPECT_DOUBLE_EQ(cell->introBGImgView()->frame().size.height, text) << type;
        // The lowest view depends on the kind: the text's background for a published work, the
        // author line for a share. That one has to end inside the row.
        const double bottom = type == 1 ? CGRectGetMaxY(cell->introBGImgView()->frame())
                                        : CGRectGetMaxY(cell->fromLabel()->frame());
        EXPECT_LE(bottom, cell->frame().size.height) << type;
        EXPECT_EQ(cell->fromLabel()->isHidden(), type == 1);
    }
}

TEST_F(FriendsFeedTest, thePlatformOfAShare) {
    // Types 1 to 5 have names. 9, 0 and -1 lie above and below that range and must all give the
    // unknown name.
    const std::map<int64_t, std::string> names = {{1, "微信朋友圈"}, {2, "微信好友"}, {3, "qq空间"},
                                                  {4, "qq好友"},     {5, "新浪微博"}, {9, "未知"},
                                                  {0, "未知"},       {-1, "未知"}};
    for (const auto& [type, name] : names)
        EXPECT_EQ(Cell::shareToStringWithType(type), name) << type;
}

// The seeded share of Cai's feed has the record of where it went.
TEST_F(FriendsFeedTest, theStandInsSharesNameTheAuthorAndThePlatform) {
    logIn(kLyra, "Lyra");
    auto screen = open();
    ASSERT_TRUE(answered(screen, 1));
    auto share = row(screen, 0);
    ASSERT_TRUE(share);
    EXPECT_EQ(share->dataInfo()->did, 4);
    EXPECT_EQ(share->friendsNameLabel()->plainText(), "Cai分享了作品");
    EXPECT_EQ(share->fromLabel()->plainText(), "by：Bo");
    EXPECT_EQ(share->shareToLabel()->plainText(), "to：qq空间");
    // The shared item shows its comment, not the intro.
    EXPECT_EQ(share->introLabel()->text(), "listen");
    auto published = row(screen, 1);
    ASSERT_TRUE(published);
    EXPECT_EQ(published->friendsNameLabel()->plainText(), "Cai发表了作品");
    EXPECT_TRUE(published->fromLabel()->isHidden());
}

TEST_F(FriendsFeedTest, nicknamesShowAsTypedAndNeverRestyleTheRow) {
    logIn(kLyra, "Lyra");
    // This nickname is itself a font tag. If the row's rich text took it as markup, the tag would
    // vanish from the plain text and the x would turn green.
    const std::string fontNick = "<font color='#00ff00'>x";
    scriptFeed({wireItem(1, 10002, fontNick, 5001, 1), wireItem(2, 10003, "a&b<c", 5002, 2, "\"q\" & 'r'")});
    auto screen = open();
    ASSERT_TRUE(answered(screen, 1));
    auto first = row(screen, 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->friendsNameLabel()->plainText(), fontNick + "发表了作品");
    auto second = row(screen, 1);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->friendsNameLabel()->plainText(), "a&b<c分享了作品");
    EXPECT_EQ(second->fromLabel()->plainText(), "by：\"q\" & 'r'");

    // No green anywhere in the name; its first letters keep the name colour.
    auto image = frame();
    // With a null target the rectangle is converted to window coordinates, which is where the
    // drawn frame is measured from.
    const CGRect label =
        first->friendsNameLabel()->convertRectToView(first->friendsNameLabel()->bounds(), nullptr);
    // The frame is in pixels and the label in points: at scale 2, a label starting at y 100 begins
    // in pixel row 200.
    const double s = image->scale();
    int nameColoured = 0;
    for (int y = int(label.origin.y * s); y < int(CGRectGetMaxY(label) * s); ++y)
        for (int x = int(label.origin.x * s); x < int(CGRectGetMaxX(label) * s); ++x) {
            RGBA8 p = image->pixelAt(x, y);
            EXPECT_FALSE(p.g > 200 && p.r < 80 && p.b < 80) << x << "," << y;
            // A range around the name colour (249, 113, 87), because smoothed letter edges do not
            // hit it exactly.
            if (p.r > 200 && p.g > 90 && p.g < 140 && p.b > 60 && p.b < 110)
                ++nameColoured;
        }
    // Without this count, a label that drew nothing would pass the check for green.
    EXPECT_GT(nameColoured, 0) << "the nickname is drawn in #F97157";
}

TEST_F(FriendsFeedTest, twoItemsOfOneWorkBothPlayTheKeptFeedFromTheFirst) {
    logIn(kLyra, "Lyra");
    auto screen = open();
    ASSERT_TRUE(answered(screen, 1));
    // Cai's share of Moon River, Cai's Rain, Bo's Moon River.
    std::vector<int64_t> wids;
    for (const auto& info : screen->dynamicInfoList())
        wids.push_back(info->wid);
    ASSERT_EQ(wids, (std::vector<int64_t>{5001, 5003, 5001}));
    // Row 2 holds the same work as row 0. Tapping either sends the whole list, repeats included,
    // and starts at 0, where that work first appears, so row 2 does not start at 2.
    for (long index : {2L, 0L}) {
        // A row out of view has no cell to tap, so it is scrolled to the top first.
        screen->tableView()->scrollToRowAtIndexPath(NSIndexPath::indexPathForRow(index, 0),
                                                    UITableViewScrollPosition::Top, false);
        auto cell = row(screen, index);
        ASSERT_TRUE(cell);
        // The text area belongs to the row itself.
        tap(*cell->introBGImgView());
    }
    ASSERT_EQ(playCenter->played.size(), 2u);
    for (const auto& [played, start] : playCenter->played) {
        EXPECT_EQ(played, (std::vector<std::string>{"5001", "5003", "5001"}));
        EXPECT_EQ(start, 0);
    }
    EXPECT_EQ(VLUmengManager::playUmengType(), Friends::kPlaySourceFriends);
}

TEST_F(FriendsFeedTest, aFriendOpensTheHomePageButAUserWithoutIdOpensNothing) {
    logIn(kLyra, "Lyra");
    scriptFeed({wireItem(1, 0, "Nobody", 5001, 1), wireItem(2, 10002, "Bo", 5001, 1)});
    auto screen = open();
    ASSERT_TRUE(answered(screen, 1));
    // Uid 0 means there is no user to show. The second row, with a real uid, proves that the tap
    // itself works.
    tap(*row(screen, 0)->friendsHeaderImgView());
    EXPECT_EQ(top(), screen);
    tap(*row(screen, 1)->friendsNameLabel());
    auto page = std::dynamic_pointer_cast<PersonHomePageViewController>(top());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->curUID(), "10002");
    EXPECT_EQ(page->curNickName(), "Bo");
}

TEST_F(FriendsFeedTest, theKeptFeedShowsFirstAndAFailedFetchKeepsIt) {
    logIn(kLyra, "Lyra");
    auto kept = item(1, "kept");
    kept->wid = 5002;
    kept->uid = 10002;
    // Must be stored before the screen opens, because the kept rows are loaded at that point.
    DBManagerFactory::getFriendsDynamicDBManager()->setFriendsDynamicInfoList({kept});
    // The failure is used up by one request. The fetch after the login change gets the seeded
    // three items.
    scriptApi(kFeed, 500, "down");
    auto screen = open();
    ASSERT_EQ(screen->dynamicInfoList().size(), 1u);
    ASSERT_TRUE(answered(screen, 1));
    ASSERT_EQ(screen->dynamicInfoList().size(), 1u);
    EXPECT_EQ(screen->dynamicInfoList()[0]->wid, 5002);
    EXPECT_EQ(screen->tableView()->contentInset().bottom, 48);

    // A success replaces both the rows and what is kept.
    NSNotificationCenter::defaultCenter().postNotificationName(VLShellNotifications::kLoginStateChanged);
    ASSERT_TRUE(fetched(2)) << "a login change fetches again";
    // Waits for the rows themselves, since the request being counted does not mean its answer has
    // been taken.
    ASSERT_TRUE(until([&] { return screen->dynamicInfoList().size() == 3; }));
    EXPECT_EQ(DBManagerFactory::getFriendsDynamicDBManager()->getFriendsDynamicInfoList().size(), 3u);
}

TEST_F(FriendsFeedTest, anEmptyFeedOffersToFindSingersToFollow) {
    scriptFeed(nlohmann::json::array());
    auto screen = open();
    ASSERT_TRUE(answered(screen, 1));
    auto table = screen->tableView();
    // An empty feed still has one row, which carries the hint and the button in place of an item.
    ASSERT_EQ(table->numberOfRowsInSection(0), 1);
    EXPECT_EQ(screen->heightForRowAtIndexPath(*table, NSIndexPath::indexPathForRow(0, 0)), 100);
    frame();
    auto cell = table->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0));
    ASSERT_TRUE(cell);
    std::shared_ptr<UIButton> focus;
    std::shared_ptr<UILabel> hint;
    // The two views are told apart by class, as the cell gives them no other handle here.
    for (const auto& view : cell->contentView()->subviews()) {
        if (auto button = std::dynamic_pointer_cast<UIButton>(view))
            focus = button;
        else if (auto label = std::dynamic_pointer_cast<UILabel>(view))
            hint = label;
    }
    ASSERT_TRUE(focus && hint);
    EXPECT_EQ(hint->text(), Friends::kEmptyHint);
    EXPECT_EQ(focus->titleLabel()->text(), Friends::kFocusTitle);
    tap(*hint);
    EXPECT_EQ(top(), screen) << "the row itself opens nothing";
    EXPECT_TRUE(playCenter->played.empty());

    // Nobody is logged in yet, so the button asks for a login, and answering with button 0 stays
    // on the feed. After logIn the same button opens the user search.
    tap(*focus);
    EXPECT_EQ(alertMessage(), Friends::kLoginText);
    answerAlert(0);
    EXPECT_EQ(top(), screen);

    logIn(kLyra, "Lyra");
    tap(*focus);
    EXPECT_TRUE(std::dynamic_pointer_cast<VLSearchUserViewController>(top()));
}

TEST_F(FriendsFeedTest, itemsMissingTheirPartsShowDefaults) {
    logIn(kLyra, "Lyra");
    scriptApi(kFeed, 200,
              R"({"status":0,"list":[{"id":1,"type":2},{"id":2,"type":1,"work":7,"user":"x","other":[]},
                 {"id":3,"type":"2","comment":5,"user":{"uid":"abc","nick":null}},[],{"id":4,"tm":"soon"}]})");
    auto screen = open();
    ASSERT_TRUE(answered(screen, 1));
    // Five entries are sent and four remain: the bare [] is dropped, while objects with absent or
    // wrongly typed parts are kept with defaults.
    ASSERT_EQ(screen->dynamicInfoList().size(), 4u);
    for (long index = 0; index < 4; ++index) {
        screen->tableView()->scrollToRowAtIndexPath(NSIndexPath::indexPathForRow(index, 0),
                                                    UITableViewScrollPosition::Top, false);
        auto cell = row(screen, index);
        ASSERT_TRUE(cell) << index;
        tap(*cell->friendsHeaderImgView());
    }
    EXPECT_EQ(row(screen, 0)->shareToLabel()->plainText(), "to：未知");
    // None of the four items has a usable uid, "abc" included, so no tap on a portrait has opened
    // a home page.
    EXPECT_EQ(top(), screen);
}

} // namespace
