/*
 * Opens a user's gift page inside a host screen and checks its three sections: the strip of
 * received gifts, the week's fans and the month's fans. Gifts are written straight into the
 * service's database before the page opens, because the page reads them through its requests.
 * openPage() then embeds the page and normally waits for its answers, after which the helpers read
 * headers, rows and captions from the table. Tests that care about the order of answers script the
 * replies first and do their own waiting.
 */
#include "GiftPanelFixture.h"

#include "devservice/server/community/CommunityStore.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScrollView.h"
#include "ui/Common/Views/VLTableViewCellHeader.h"
#include "ui/Common/Views/VLWebImageView.h"
#include "ui/gifts/GiftTableViewController.h"
#include "ui/gifts/VLRankTableViewCell.h"
#include "ui/square/PersonHomePageViewController.h"
#include "ui/square/VLMoreRankViewController.h"

namespace {

using devservice::ScriptedReply;

// The screen that embeds a gift page, as the home page does.
class GiftPageHostScreen : public BaseViewController {};

// A user's gift page as the home page embeds it: its view inside a screen
// on the root navigation.
class GiftPageTest : public GiftPanelFixture {
protected:
    static constexpr const char* kCai = "10003";

    void SetUp() override {
        GiftPanelFixture::SetUp();
        // The community's tables, the records of giving among them, are made on their first use.
        community().count("SELECT 1");
    }

    // Built anew on each call over the service's own state, so rows written through one store are
    // there for the next and for the server's answers.
    devservice::CommunityStore community() { return devservice::CommunityStore(service().state()); }

    // Each pair is a gift id and a count and becomes one row: {8, 5} is a single gift of five
    // pieces, not five rows. The giver is user 10001 throughout.
    void recordGifts(const std::string& receiver, const std::vector<std::pair<int64_t, int64_t>>& gifts) {
        for (const auto& [gid, count] : gifts)
            community().execute(
                "INSERT INTO gifts (wid, rid, from_uid, to_uid, cost, created, gid, num) VALUES (0, 101, "
                "'10001', ?, 0, strftime('%s', 'now'), ?, ?)",
                {receiver, std::to_string(gid), std::to_string(count)});
    }

    std::shared_ptr<GiftTableViewController> openPage(const std::string& uid, bool waitForAnswers = true) {
        // Counted before the page exists, so a second opening for the same user waits for three
        // new requests instead of being satisfied by the earlier ones.
        const size_t asked = requestsFor(uid);
        auto page = std::dynamic_pointer_cast<GiftTableViewController>(
            VLNeighbours::shared().makeGiftTableViewController());
        EXPECT_TRUE(page) << "the gift page is installed";
        // The user must be set before view() is first called, since that call loads the view.
        page->setCurUserID(uid);
        auto screen = push(std::make_shared<GiftPageHostScreen>());
        page->view()->setFrame(CGRectMake(0, 64, 320, 480));
        screen->view()->addSubview(page->view());
        if (waitForAnswers) {
            // Three requests are one gift list and two fan rankings. The condition sees requests,
            // not answers, so the drain gives the replies time to reach the table.
            settle([&] { return requestsFor(uid) >= asked + 3; }, 10);
            drain(1);
        }
        return page;
    }
    size_t requestsFor(const std::string& uid) {
        return seenWith("/usergift/ug-" + uid + ".htm") + seenWith("userid=" + uid + "&page=0&pagesize=5");
    }

    std::shared_ptr<VLTableViewCellHeader> header(const std::shared_ptr<GiftTableViewController>& page,
                                                  long section) {
        return std::dynamic_pointer_cast<VLTableViewCellHeader>(
            page->tableView()->headerViewForSection(section));
    }
    // A fans section keeps its whole ranking in one row, so row 0 holds all the places side by
    // side.
    std::shared_ptr<VLRankTableViewCell> fansRow(const std::shared_ptr<GiftTableViewController>& page,
                                                 long section) {
        return std::dynamic_pointer_cast<VLRankTableViewCell>(
            page->tableView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(0, section)));
    }
    // Reads every place, the unfilled ones too, so an expected list needs five entries with the
    // placeholder text where no fan stands.
    static std::vector<std::string> captions(const std::shared_ptr<VLRankTableViewCell>& row) {
        std::vector<std::string> texts;
        for (long place = 0; place < VLRankTableViewCell::kPlaces; ++place)
            texts.push_back(row->caption(place)->text());
        return texts;
    }
};

TEST_F(GiftPageTest, receivedGiftsFillTheStripWithTheirCountsAndThePicturesAreStoredOnce) {
    recordGifts(kCai, {{7, 2}, {8, 5}, {9, 1}});
    auto page = openPage(kCai);
    ASSERT_EQ(page->receiveGiftList().size(), 3u);
    // The title adds up the counts, 2 + 5 + 1 = 8, and not the three kinds of gift.
    EXPECT_EQ(header(page, GiftTableViewController::kGiftSection)->titleLabel()->text(), "礼物清单 8个");
    ASSERT_TRUE(page->scrollView());
    EXPECT_FALSE(page->giftDefaultLabel());
    const auto& pictures = page->giftPictures();
    ASSERT_EQ(pictures.size(), 3u);
    // Pictures are 50 wide with gaps of 20, starting at 20: 20, 90, 160. The content width adds a
    // last gap, 160 + 50 + 20 = 230.
    const std::pair<double, const char*> expected[] = {{20, "2"}, {90, "5"}, {160, "1"}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(pictures[i]->frame(), CGRectMake(expected[i].first, 10, 50, 50));
        // The badge is the last subview, which draws it over the picture; its right edge stays on
        // the picture's edge at 50 whatever its own width.
        auto badge = std::dynamic_pointer_cast<VLMessageTipView>(pictures[i]->subviews().back());
        ASSERT_TRUE(badge);
        EXPECT_EQ(badge->messageCountLabel()->text(), expected[i].second);
        EXPECT_EQ(badge->frame().origin.x + badge->frame().size.width, 50);
    }
    EXPECT_EQ(page->scrollView()->contentSize(), CGSizeMake(230, 50));
    // The pictures must be in their files before the page is left, otherwise the second visit
    // could ask the server again and the count of one would fail.
    settle(
        [&] {
            return VLGiftManager::isGiftExist(7) && VLGiftManager::isGiftExist(8) &&
                   VLGiftManager::isGiftExist(9);
        },
        5);
    EXPECT_EQ(seenWith("/star/belto/gift/8.png"), 1u);

    nav->popViewControllerAnimated(false);
    wait(0.2);
    auto again = openPage(kCai);
    ASSERT_EQ(again->giftPictures().size(), 3u);
    EXPECT_EQ(seenWith("/star/belto/gift/8.png"), 1u) << "the stored picture is read from its file";
    ASSERT_TRUE(again->giftPictures()[1]->image());
    EXPECT_EQ(again->giftPictures()[1]->image()->pixelWidth(), 32);
}

TEST_F(GiftPageTest, aUserWithoutGiftsOrWithFewFansShowsTheEmptyPlaces) {
    auto page = openPage(kCai);
    EXPECT_EQ(header(page, GiftTableViewController::kGiftSection)->titleLabel()->text(), "礼物清单 0个");
    ASSERT_TRUE(page->giftDefaultLabel());
    EXPECT_EQ(page->giftDefaultLabel()->text(), "快去送他/她礼物，抢占宝座哦！");
    EXPECT_FALSE(page->scrollView());
    EXPECT_EQ(header(page, GiftTableViewController::kWeekSection)->titleLabel()->text(), "周粉丝榜");
    EXPECT_EQ(header(page, GiftTableViewController::kMonthSection)->titleLabel()->text(), "月粉丝榜");

    // Bo's week: Dee gave 300, Lyra 100.
    nav->popViewControllerAnimated(false);
    auto bo = openPage(kWorkOwner);
    auto week = fansRow(bo, GiftTableViewController::kWeekSection);
    ASSERT_TRUE(week);
    EXPECT_EQ(captions(week), (std::vector<std::string>{"Dee", "Lyra", "虚位以待", "虚位以待", "虚位以待"}));
    const size_t depth = nav->viewControllers().size();
    // Only two fans are ranked, so places 2 to 4 are empty. The wait after the taps gives a
    // wrongly pushed screen time to appear in the navigation depth.
    for (long place = 2; place < VLRankTableViewCell::kPlaces; ++place)
        tap(week->avatar(place));
    wait(0.5);
    EXPECT_EQ(nav->viewControllers().size(), depth) << "an empty place opens nothing";

    // Place 1 is the second fan, Lyra, whose uid and name the home page must receive.
    tap(week->avatar(1));
    wait(0.6);
    auto home = std::dynamic_pointer_cast<PersonHomePageViewController>(top());
    ASSERT_TRUE(home) << "a fan opens the fan's home page";
    EXPECT_EQ(home->curUID(), "10001");
    EXPECT_EQ(home->curNickName(), "Lyra");
}

TEST_F(GiftPageTest, moreOnAFansHeaderOpensThatRankingOfTheUser) {
    auto page = openPage(kWorkOwner);
    struct Case {
        long section;
        int32_t rankType;
        const char* title;
    };
    for (const Case& c : {Case{GiftTableViewController::kWeekSection, 0, "周粉丝榜"},
                          Case{GiftTableViewController::kMonthSection, 1, "月粉丝榜"}}) {
        auto more = header(page, c.section);
        ASSERT_TRUE(more && more->moreBtn());
        tap(more->moreBtn());
        wait(0.6);
        auto ranking = std::dynamic_pointer_cast<VLMoreRankViewController>(top());
        ASSERT_TRUE(ranking);
        EXPECT_EQ(ranking->rankType(), c.rankType);
        EXPECT_EQ(ranking->curUserId(), kWorkOwner);
        // Goes back to the gift page so that the next case finds its header on screen and top()
        // cannot return the previous ranking.
        nav->popViewControllerAnimated(false);
        wait(0.3);
    }
}

TEST_F(GiftPageTest, eachAnswerFillsItsOwnSectionAndAFailureLeavesItsSectionAsItWas) {
    recordGifts(kWorkOwner, {{7, 4}});
    const std::string received = "/beltopay/usergift/ug-10002.htm";
    // The gift list is held back while the week's ranking fails inside an ordinary 200 reply, its
    // status being in the body. That leaves the month's ranking as the one section filled at
    // first.
    service().scriptNext("pay", received, ScriptedReply::late(5));
    service().scriptNext("api", "/nvl/mobile/rankingfansweek",
                         ScriptedReply(200, R"({"status":500,"msg":"busy"})"));
    // Opened without the built-in wait, because the checks below look at the page between two
    // answers.
    auto page = openPage(kWorkOwner, false);
    settle([&] { return !page->monthFansList().empty(); }, 10);
    drain(0.2);
    EXPECT_TRUE(page->receiveGiftList().empty()) << "the gifts answer last";
    EXPECT_EQ(captions(fansRow(page, GiftTableViewController::kMonthSection))[0], "Dee");
    EXPECT_EQ(captions(fansRow(page, GiftTableViewController::kWeekSection)),
              std::vector<std::string>(5, "虚位以待"))
        << "the failed week stays empty";
    settle([&] { return !page->receiveGiftList().empty(); }, 10);
    drain(0.3);
    // Four pieces of gift 7 were recorded above; the other three pieces, of two further kinds, are
    // the user's seeded gifts, which gives seven pieces and three pictures.
    EXPECT_EQ(header(page, GiftTableViewController::kGiftSection)->titleLabel()->text(), "礼物清单 7个");
    EXPECT_EQ(page->giftPictures().size(), 3u);
    // The late answer reloads the gifts without disturbing a ranking that was already shown.
    EXPECT_EQ(captions(fansRow(page, GiftTableViewController::kMonthSection))[0], "Dee");
}

} // namespace
