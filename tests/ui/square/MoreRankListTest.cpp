/*
 * Opens the full ranking screens by kind number against a scripted service and checks the request
 * sent, the title, the header with the viewer's own place, the rows, the failures and what a tap
 * leads to. Opening a screen sends its request, so a reply has to be scripted before that. Tests
 * that open several screens pop back to the root between them, so that requests and views of one
 * kind don't mix with the next. Other tests skip the screen and call the list and cell readers
 * directly, comparing which keys each one takes from the same data.
 */
#include "RankScreensFixture.h"

#include "base/Tools/GlobalFunctions.h"
#include "base/model/OpusBaseInfo.h"
#include "base/model/VLMoreRankInfo.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UINavigationItem.h"
#include "ui/Common/Views/VLImageLabel.h"
#include "ui/square/PersonHomePageViewController.h"
#include "ui/square/VLMoreRankList.h"
#include "ui/square/VLMoreRankTableViewCell.h"
#include "ui/square/VLMoreRankViewController.h"
#include "ui/works/VLWorkPopularView.h"
#include "ui/works/VLWorkRankTableViewCell.h"

namespace {

using devservice::ScriptedReply;

constexpr int64_t kStarFamily = 4242;

// One entry carries the keys of several readers with differing amounts, so a reader that takes the
// wrong key shows a wrong number: the third entry has PH_TOTAL 300 but cost 30. The "%20" in the
// name shows whether it was decoded.
nlohmann::json boardEntries(size_t count) {
    nlohmann::json rows = nlohmann::json::array();
    for (size_t i = 0; i < count; ++i)
        rows.push_back({{"pm", i + 1},
                        {"USER_ID", 30001 + i},
                        {"USER_NAME", "Ann%20" + std::to_string(i + 1)},
                        {"HEAD_PIC_PATH", "/pic/a.jpg"},
                        {"RANK_NAME", 3},
                        {"HOT_NAME", 4},
                        {"PH_TOTAL", 100 * (i + 1)},
                        {"cost", 10 * (i + 1)}});
    return rows;
}

// The full lists opened as the boards, the gifts screen and the family screens open them.
class MoreRankListTest : public RankScreensFixture {
protected:
    // The requests for lists: the rows' pictures come from the picture host besides.
    std::vector<devservice::RecordedRequest> listRequests() {
        std::vector<devservice::RecordedRequest> found;
        for (auto& request : service().requests().all())
            if (request.role != "image")
                found.push_back(request);
        return found;
    }
    // Returns once the table or the error view is visible, that is, once the reply has been
    // handled either way. Pass false for waitForList when the kind sends no request, since neither
    // view would then appear.
    std::shared_ptr<VLMoreRankViewController> open(std::shared_ptr<VLMoreRankViewController> screen,
                                                   bool waitForList = true) {
        nav->pushViewController(screen, false);
        settle();
        if (waitForList) {
            EXPECT_TRUE(until([&] {
                auto error = existingErrorView(*screen);
                return !screen->tableView()->isHidden() || (error && !error->isHidden());
            }));
        }
        settle(0.2);
        return screen;
    }
    // The fan lists 0 and 1 need a user's id as text and the family lists 14 and 15 a family's id
    // as a number, each through its own constructor. Other kinds, unknown ones included, are
    // opened by the number alone.
    std::shared_ptr<VLMoreRankViewController> openKind(int32_t kind, bool waitForList = true) {
        if (kind == 0 || kind == 1)
            return open(std::make_shared<VLMoreRankViewController>(kind, std::string(kBo)), waitForList);
        if (kind == 14 || kind == 15)
            return open(std::make_shared<VLMoreRankViewController>(kind, kStarFamily), waitForList);
        return open(std::make_shared<VLMoreRankViewController>(kind), waitForList);
    }
    // The screen's empty-or-failed view, if it has made one: asking the screen for it would make it.
    static std::shared_ptr<VLErrorView> existingErrorView(VLMoreRankViewController& screen) {
        // Only direct subviews are searched. A null result means that no error view has been made
        // yet, which callers treat like a hidden one.
        for (const auto& sub : screen.view()->subviews())
            if (auto error = std::dynamic_pointer_cast<VLErrorView>(sub))
                return error;
        return nullptr;
    }
    // Scripts the reply to the next request for one period. The period has to match the kind
    // opened afterwards: the default "lastday" belongs to kind 2, "lastweek" to kind 3.
    void scriptWealthList(const nlohmann::json& msg, const std::string& period = "lastday") {
        service().scriptNext("pay", "/beltopay/ranking/wealth/" + period + ".htm",
                             ScriptedReply(200, nlohmann::json{{"status", 0}, {"msg", msg}}.dump()));
    }
    void scriptSevenDays(const std::string& path, const nlohmann::json& msg) {
        scriptApi(path, 200, nlohmann::json{{"status", 0}, {"msg", msg}}.dump());
    }
    std::shared_ptr<UITableViewCell> row(VLMoreRankViewController& screen, long index) {
        auto& table = *screen.tableView();
        // The row is scrolled into view and a frame is run before its cell is asked for, because a
        // row out of view need not have one. The result can still be null, so callers check it.
        table.scrollToRowAtIndexPath(NSIndexPath::indexPathForRow(index, 0), false);
        frame();
        return table.cellForRowAtIndexPath(NSIndexPath::indexPathForRow(index, 0));
    }
    void tapRow(VLMoreRankViewController& screen, long index) {
        auto cell = row(screen, index);
        // In a helper, ASSERT leaves only the helper. The calling test goes on after a missing
        // cell and fails again at its own checks.
        ASSERT_TRUE(cell);
        tapAt(*cell, 200, 40);
        settle(0.5);
    }
};

TEST_F(MoreRankListTest, eachKindSendsItsRequestAndShowsItsTitle) {
    logIn(kLyra, "Lyra");
    struct Case {
        int32_t kind;
        std::string target;
        std::string title;
    };
    const std::string fid = std::to_string(kStarFamily);
    const std::string me = std::string("uid=") + kLyra;
    // Kinds 2 to 9 are two runs of the same four periods, wealth first and then point, so 7 is
    // point over the last week. In the fan requests muid is the viewer and userid the person whose
    // fans are listed.
    const std::vector<Case> cases = {
        {0, std::string("/rankingfansweek?muid=") + kLyra + "&userid=" + kBo + "&page=0&pagesize=100",
         "周粉丝榜"},
        {1, std::string("/rankingfansmonth?muid=") + kLyra + "&userid=" + kBo + "&page=0&pagesize=100",
         "月粉丝榜"},
        {2, "/ranking/wealth/lastday.htm?" + me, "24小时财富榜"},
        {3, "/ranking/wealth/lastweek.htm?" + me, "7日财富榜"},
        {4, "/ranking/wealth/lastmonth.htm?" + me, "30日财富榜"},
        {5, "/ranking/wealth/total.htm?" + me, "总财富榜"},
        {6, "/ranking/point/lastday.htm?" + me, "24小时人气榜"},
        {7, "/ranking/point/lastweek.htm?" + me, "7日人气榜"},
        {8, "/ranking/point/lastmonth.htm?" + me, "30日人气榜"},
        {9, "/ranking/point/total.htm?" + me, "总人气榜"},
        {10, "/RankingWorksOfLast?datatype=1", "24小时作品榜"},
        {11, "/RankingWorksOfLast?datatype=2", "7日作品榜"},
        {12, "/RankingWorksOfLast?datatype=3", "30日作品榜"},
        {13, "/RankingWorksOfLast?datatype=99", "总作品榜"},
        {14, "/RankingFMUserWealthOfWeek?fid=" + fid, "财富贡献七日榜"},
        {15, "/RankingFMUserPointOfWeek?fid=" + fid, "人气贡献七日榜"},
    };
    for (const auto& c : cases) {
        // Cleared for each kind, so that the count of exactly one request below speaks of this
        // screen alone.
        service().requests().clear();
        auto screen = openKind(c.kind);
        EXPECT_EQ(screen->navItem()->title(), c.title) << c.kind;
        const auto requests = listRequests();
        ASSERT_EQ(requests.size(), 1u) << c.kind;
        EXPECT_NE(requests[0].target.find(c.target), std::string::npos)
            << c.kind << ": " << requests[0].target;
        nav->popToRootViewControllerAnimated(false);
        settle();
    }

    service().requests().clear();
    // 16 is the first number past the known kinds. Opening it must not wait, because with no
    // request sent neither the list nor an error will ever show.
    auto unknown = openKind(16, false);
    drain();
    EXPECT_EQ(unknown->navItem()->title(), "榜单");
    EXPECT_TRUE(listRequests().empty());
    EXPECT_TRUE(unknown->tableView()->isHidden()) << "the loading view stays";
    auto error = existingErrorView(*unknown);
    EXPECT_TRUE(!error || error->isHidden());
}

TEST_F(MoreRankListTest, theKindsFallIntoCoinAndWorksLists) {
    // Runs one step past both ends of the known kinds. The family lists split: 14 counts coins, 15
    // doesn't.
    for (int32_t kind = -1; kind <= 16; ++kind) {
        const bool coins = (kind >= 0 && kind <= 5) || kind == 14;
        EXPECT_EQ(VLMoreRankViewController::isWealthRankList(kind), coins) << kind;
        EXPECT_EQ(VLMoreRankViewController::isWorkRankType(kind), kind >= 10 && kind <= 13) << kind;
    }
}

TEST_F(MoreRankListTest, theHeaderShowsTheViewersPlaceOnlyInsideTheList) {
    logIn(kLyra, "Lyra");
    struct Case {
        nlohmann::json place;
        std::string rank;
        std::string value; // "" when hidden
    };
    // A place counts only if it is a whole number from 1 to the number of entries, here 3. Place 2
    // picks the second entry and its PH_TOTAL, 200. The values 0, -4, 4 and "two" give the text
    // for being outside the first hundred, although the list has just three rows.
    const std::vector<Case> cases = {
        {2, "第 2 名", "消费 200 "},   {3, "第 3 名", "消费 300 "},  {0, "你当前排名100名外", ""},
        {-4, "你当前排名100名外", ""}, {4, "你当前排名100名外", ""}, {"two", "你当前排名100名外", ""},
    };
    for (const auto& c : cases) {
        scriptWealthList({{"ph", boardEntries(3)}, {"myph", {{"ph", c.place}}}});
        auto screen = openKind(2);
        ASSERT_TRUE(screen->headView()) << c.place;
        EXPECT_EQ(screen->rankLabel()->text(), c.rank) << c.place;
        EXPECT_EQ(screen->coinLabel()->isHidden(), c.value.empty()) << c.place;
        EXPECT_EQ(screen->coinImageView()->isHidden(), c.value.empty()) << c.place;
        // Without a value, both the amount and the coin are hidden, and the rank text moves to x
        // 95, aligned left.
        if (c.value.empty()) {
            EXPECT_EQ(screen->rankLabel()->frame().origin.x, 95) << c.place;
            EXPECT_EQ(screen->rankLabel()->textAlignment(), NSTextAlignment::Left);
        } else {
            EXPECT_EQ(screen->coinLabel()->text(), c.value);
            EXPECT_DOUBLE_EQ(screen->coinImageView()->frame().origin.x,
                             CGRectGetMaxX(screen->coinLabel()->frame()) + 2);
        }
        nav->popToRootViewControllerAnimated(false);
        settle();
    }
}

TEST_F(MoreRankListTest, aFamilyListWithoutAPlaceDictionaryKeepsTheFirstHeader) {
    logIn(kLyra, "Lyra");
    // Family rows use lower-case keys of their own, uname and phtotal among them, unlike the
    // entries from boardEntries.
    const nlohmann::json rows = {{{"uid", 30001}, {"sort", 1}, {"uname", "Orin"}, {"phtotal", 70}}};
    // Three ways of having no place dictionary: the key left out, a text and an array. The header
    // then keeps its starting texts, whereas a dictionary with a useless place would switch it to
    // the text for being outside the list.
    for (const nlohmann::json& myph : {nlohmann::json(), nlohmann::json("3"), nlohmann::json::array({1})}) {
        for (int32_t kind : {14, 15}) {
            nlohmann::json msg = {{"ph", rows}};
            // The null case stands for an absent key and is therefore not written into the reply
            // as a JSON null.
            if (!myph.is_null())
                msg["myph"] = myph;
            scriptSevenDays(kind == 14 ? "/RankingFMUserWealthOfWeek" : "/RankingFMUserPointOfWeek", msg);
            auto screen = openKind(kind);
            ASSERT_TRUE(screen->headView());
            EXPECT_EQ(screen->rankLabel()->text(), "未知") << kind << " " << myph;
            EXPECT_EQ(screen->coinLabel()->text(), "消费 0 ");
            EXPECT_FALSE(screen->coinImageView()->isHidden());
            EXPECT_EQ(screen->levelView()->titleLabel()->text(), kind == 14 ? "财富等级：" : "人气等级：");
            nav->popToRootViewControllerAnimated(false);
            settle();
        }
    }
    // With a proper dictionary, place 1 picks the one row, and its phtotal of 70 is worded as
    // popularity.
    scriptSevenDays("/RankingFMUserPointOfWeek", {{"ph", rows}, {"myph", {{"ph", 1}}}});
    auto placed = openKind(15);
    EXPECT_EQ(placed->rankLabel()->text(), "第 1 名");
    EXPECT_EQ(placed->coinLabel()->text(), "七日增加 70 人气值");
    EXPECT_TRUE(placed->coinImageView()->isHidden()) << "popularity is not counted in coins";
}

TEST_F(MoreRankListTest, theValueOfTheViewersEntryIsWordedByKind) {
    const nlohmann::json reply = {{"msg", {{"ph", boardEntries(2)}, {"myph", {{"ph", 2}}}}}};
    // The three lists are built from different sources: a whole reply, a FullList and a SevenDays.
    // Fan values come from cost and board values from PH_TOTAL, so index 1 reads 20 in the one and
    // 200 in the other.
    auto users = VLMoreRankList::fansList(reply);
    VLHTTPRankModel::FullList full;
    full.rankArray = boardEntries(2);
    auto board = VLMoreRankList::boardList(full);
    VLHTTPFamilyModel::SevenDays days;
    days.ph = *VLMoreRankInfo::moreRankInfoArrayWithDic(nlohmann::json::array({{{"phtotal", 9}}}));
    auto family = VLMoreRankList::sevenDaysList(days);
    EXPECT_EQ(users.myRankNum(), 2);
    // No place was set in days, so the list reports none instead of 0.
    EXPECT_EQ(family.myRankNum(), std::nullopt);
    struct Case {
        // Held by reference, so the lists above have to live as long as the table of cases.
        const VLMoreRankList& list;
        int32_t kind;
        // Counted from zero, while the viewer's place counts from one. An index equal to the size
        // gives an empty text, as does any index for a works kind such as 12.
        size_t index;
        std::string text;
    };
    const std::vector<Case> cases = {
        {users, 0, 1, "消费 20 "},
        {users, 1, 0, "消费 10 "},
        {board, 2, 1, "消费 200 "},
        {board, 5, 0, "消费 100 "},
        {board, 6, 1, "增加 200 人气值"},
        {board, 9, 0, "增加 100 人气值"},
        {family, 14, 0, "七日增加 9 财富值"},
        {family, 15, 0, "七日增加 9 人气值"},
        {board, 2, 2, ""},
        {board, 12, 0, ""},
        {family, 14, 1, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.list.valueTextAt(c.kind, c.index), c.text) << c.kind << "/" << c.index;
}

TEST_F(MoreRankListTest, eachReaderTakesItsOwnKeys) {
    // Levels and amounts all differ, so each expected number points to one key: wealth takes level
    // 12 from RANK_NAME, popularity 21 from HOT_NAME, fans the 45 from cost. In the name both
    // "%20" and "+" become spaces. The picture address is decoded by the fans reader but left as
    // it came by the board reader.
    const nlohmann::json entry = {
        {"pm", 7},         {"USER_NAME", "A%20b+c"}, {"HEAD_PIC_PATH", "http%3A%2F%2Fp%2Fx.jpg"},
        {"RANK_NAME", 12}, {"HOT_NAME", 21},         {"PH_TOTAL", 300},
        {"cost", 45}};
    // The family reader takes its rank from sort, and its level from rlvel for wealth or hlevel
    // for popularity.
    VLMoreRankInfo info;
    info.sort = 4;
    info.uname = "Orin%20Li";
    info.upic = "http%3A%2F%2Fp%2Fo.jpg";
    info.rlvel = 6;
    info.hlevel = 8;
    info.phtotal = 90;
    using Content = VLMoreRankTableViewCell::Content;
    struct Case {
        std::string reader;
        Content read;
        Content expected;
    };
    const std::vector<Case> cases = {
        {"fans",
         VLMoreRankTableViewCell::fansListContent(entry),
         {7, "http://p/x.jpg", "A b c", 12, "消费 45", true}},
        {"wealth",
         VLMoreRankTableViewCell::boardContent(entry, true),
         {7, "http%3A%2F%2Fp%2Fx.jpg", "A b c", 12, "消费 300", true}},
        {"popularity",
         VLMoreRankTableViewCell::boardContent(entry, false),
         {7, "http%3A%2F%2Fp%2Fx.jpg", "A b c", 21, "人气值 300", false}},
        {"seven-day wealth",
         VLMoreRankTableViewCell::lastSevenDayContent(info, true),
         {4, "http://p/o.jpg", "Orin Li", 6, "七日消费金币 90", true}},
        {"seven-day popularity",
         VLMoreRankTableViewCell::lastSevenDayContent(info, false),
         {4, "http://p/o.jpg", "Orin Li", 8, "七日获得人气 90", false}},
        {"not a dictionary",
         VLMoreRankTableViewCell::boardContent(nlohmann::json::array({1}), true),
         {0, "", "", 0, "消费 0", true}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.read.rank, c.expected.rank) << c.reader;
        EXPECT_EQ(c.read.avatarUrl, c.expected.avatarUrl) << c.reader;
        EXPECT_EQ(c.read.username, c.expected.username) << c.reader;
        EXPECT_EQ(c.read.level, c.expected.level) << c.reader;
        EXPECT_EQ(c.read.coin, c.expected.coin) << c.reader;
        EXPECT_EQ(c.read.isWealth, c.expected.isWealth) << c.reader;
    }
}

TEST_F(MoreRankListTest, theLineRunsPastBothEndsAndTheTopThreeWearTheirColours) {
    logIn(kLyra, "Lyra");
    // Four entries are the fewest that show the three special colours and the ordinary one. The
    // fourth is also the last row, whose line runs on below.
    scriptWealthList({{"ph", boardEntries(4)}, {"myph", {{"ph", 0}}}});
    auto screen = openKind(2);
    const double extension = UIScreen::mainScreen().bounds().size.height;
    const unsigned colours[] = {0xE13138, 0x07D37F, 0xFD8108, 0x007AFF};
    for (long index = 0; index < 4; ++index) {
        auto cell = std::dynamic_pointer_cast<VLMoreRankTableViewCell>(row(*screen, index));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->rankLabel()->text(), std::to_string(index + 1));
        // A label without a background reads as clear, which matches none of the four colours and
        // so fails the check instead of dereferencing an empty optional.
        const auto colour = cell->rankLabel()->backgroundColor().value_or(UIColor::clearColor());
        EXPECT_EQ(colour, HexColor(colours[index])) << index;
        const CGRect line = cell->lineView()->frame();
        // The first line starts one screen height above its row and the last ends one below, so
        // pulling the table past either end still shows it. Between them the line covers just the
        // row, from 0 to 85.
        EXPECT_DOUBLE_EQ(line.origin.y, index == 0 ? -extension : 0) << index;
        EXPECT_DOUBLE_EQ(CGRectGetMaxY(line), index == 3 ? 85 + extension : 85) << index;
        EXPECT_EQ(cell->nameLabel()->text(), "Ann " + std::to_string(index + 1));
        EXPECT_EQ(cell->coinLabel()->text(), "消费 " + std::to_string(100 * (index + 1)));
        EXPECT_FALSE(cell->coinImageView()->isHidden());
    }
}

TEST_F(MoreRankListTest, aVisitorSeesNoHeaderAndAWorksListNeverShowsIt) {
    // The visitor's screen has to come before the login, which holds for the rest of the test.
    auto visitor = openKind(3);
    EXPECT_FALSE(visitor->headView());
    EXPECT_DOUBLE_EQ(visitor->tableView()->frame().origin.y, 64);
    nav->popToRootViewControllerAnimated(false);
    settle();

    logIn(kLyra, "Lyra");
    auto works = openKind(11);
    EXPECT_FALSE(works->headView());
    EXPECT_DOUBLE_EQ(works->tableView()->frame().origin.y, 64);
    nav->popToRootViewControllerAnimated(false);
    settle();

    auto users = openKind(7);
    ASSERT_TRUE(users->headView());
    // The header takes 85 points: the table starts at 149 instead of 64.
    EXPECT_DOUBLE_EQ(users->tableView()->frame().origin.y, 149);
    EXPECT_EQ(users->levelView()->titleLabel()->text(), "人气等级：");
}

TEST_F(MoreRankListTest, aFailureOffersATapThatFetchesAgainAndAnEmptyListSaysSo) {
    // Two replies wait for the same path. The 500 answers the opening, and the message without
    // entries answers the tap, so one screen shows both texts in turn.
    service().scriptNext("pay", "/beltopay/ranking/wealth/lastweek.htm", ScriptedReply(500, ""));
    scriptWealthList(nlohmann::json::object(), "lastweek");
    auto screen = openKind(3);
    EXPECT_EQ(shownError(*screen->errorView()), "加载失败");
    // Counted after the first failure, so the tap has to add exactly one request.
    const size_t sent = requestCount("/ranking/wealth/lastweek.htm");

    tap(*screen->errorView());
    ASSERT_TRUE(until([&] { return requestCount("/ranking/wealth/lastweek.htm") == sent + 1; }));
    // The request is counted when the service receives it, which can be before the screen has
    // handled the reply. This wait and the short run after it give the second text time to replace
    // the first.
    ASSERT_TRUE(until([&] { return !screen->errorView()->isHidden(); }));
    settle(0.2);
    EXPECT_EQ(shownError(*screen->errorView()), "暂无排行信息");
    EXPECT_TRUE(screen->tableView()->isHidden());
}

TEST_F(MoreRankListTest, aWorksRowPlaysTheWholeListFromThatRow) {
    nlohmann::json works = nlohmann::json::array();
    for (int wid : {8001, 8002, 8003, 8004})
        works.push_back({{"wid", wid}, {"uid", 10001}, {"wn", "w"}});
    scriptApi("/RankingWorksOfLast", 200, nlohmann::json{{"status", 0}, {"msg", {{"ph", works}}}}.dump());
    auto screen = openKind(12);
    ASSERT_EQ(screen->rankArray().works().size(), 4u);
    auto cell = std::dynamic_pointer_cast<VLWorkRankTableViewCell>(row(*screen, 3));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->rankLabel()->text(), "4");
    // The row tapped sets only the starting index. The player still receives all four ids in list
    // order, including the two above it.
    tapRow(*screen, 2);
    EXPECT_EQ(playCenter->played, (std::vector<std::string>{"8001", "8002", "8003", "8004"}));
    EXPECT_EQ(playCenter->playedIndex, 2);
    EXPECT_EQ(VLUmengManager::playUmengType(), 11);
}

// The stand-in's own 24-hour board: each row counts the work's rows of the stand-in's tables.
TEST_F(MoreRankListTest, theDayBoardOfTheSeedCountsEachWorksPlaysGiftsCommentsAndShares) {
    auto screen = openKind(10);
    const long shown = screen->tableView()->numberOfRowsInSection(0);
    // An empty board would skip the loop and compare nothing, so it ends the test here.
    ASSERT_GT(shown, 0);
    bool sawCounts = false;
    for (long i = 0; i < shown; ++i) {
        auto cell = std::dynamic_pointer_cast<VLWorkRankTableViewCell>(row(*screen, i));
        ASSERT_TRUE(cell) << i;
        // The id is looked up by the title on the row, which works only while no two listed works
        // share a title.
        const std::string wid =
            store().scalar("SELECT id FROM community_works WHERE title = ?", {cell->titleLabel()->text()});
        ASSERT_FALSE(wid.empty()) << cell->titleLabel()->text();
        const auto count = [&](const char* table) {
            return store().count(std::string("SELECT COUNT(*) FROM ") + table + " WHERE wid = ?", {wid});
        };
        const auto& counters = *cell->popularView();
        EXPECT_EQ(counters.listenCount(), count("plays")) << wid;
        EXPECT_EQ(counters.giftCount(), count("gifts")) << wid;
        EXPECT_EQ(counters.commentCount(), count("comments")) << wid;
        EXPECT_EQ(counters.forwardCount(), count("shares")) << wid;
        // Equal zeros on both sides would satisfy the comparisons. At least one work with plays
        // must turn up for the test to mean anything.
        sawCounts = sawCounts || counters.listenCount() > 0;
    }
    EXPECT_TRUE(sawCounts);
}

TEST_F(MoreRankListTest, aUserRowOpensTheHomePageWithTheDecodedName) {
    logIn(kLyra, "Lyra");
    scriptWealthList({{"ph", boardEntries(2)}, {"myph", {{"ph", 1}}}});
    auto screen = openKind(2);
    // Index 1 is the second entry: its USER_ID is 30001 + 1, and its name must arrive with the
    // "%20" already turned into a space.
    tapRow(*screen, 1);
    auto home = topAs<PersonHomePageViewController>();
    ASSERT_TRUE(home);
    EXPECT_EQ(home->curUID(), "30002");
    EXPECT_EQ(home->curNickName(), "Ann 2");
}

TEST_F(MoreRankListTest, repliesOfWrongShapesShowDefaultsAndNeverCrash) {
    logIn(kLyra, "Lyra");
    // The wrong shapes sit at different depths: fields of the wrong type, entries that are
    // numbers, text or null beside a place beyond the list, and a whole message that is an array
    // or plain text.
    const std::vector<nlohmann::json> messages = {
        {{"ph", "rows"}, {"myph", 3}},
        {{"ph", nlohmann::json::array({1, "two", nullptr, {{"pm", "x"}, {"USER_NAME", 5}}})},
         {"myph", {{"ph", 9}}}},
        nlohmann::json::array({1, 2}),
        "plain text",
    };
    for (const auto& msg : messages) {
        scriptWealthList(msg);
        auto screen = openKind(2);
        // The test leaves open whether bad entries are dropped or kept, and takes the count from
        // the screen. With none left, the empty-list text must show; otherwise each row must yield
        // a cell and the header must put the viewer outside the list.
        const size_t count = screen->rankArray().size();
        if (count == 0) {
            EXPECT_EQ(shownError(*screen->errorView()), "暂无排行信息") << msg;
        } else {
            for (long index = 0; index < static_cast<long>(count); ++index)
                EXPECT_TRUE(row(*screen, index)) << msg;
            EXPECT_EQ(screen->rankLabel()->text(), "你当前排名100名外") << msg;
        }
        nav->popToRootViewControllerAnimated(false);
        settle();
    }
}

} // namespace
