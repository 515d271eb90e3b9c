#include "FamilyRowsFixture.h"

#include "base/model/OpusInfo.h"
#include "base/model/VLFamilyHomeDynamicInfo.h"
#include "base/model/VLFamilyInfo.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UITableView.h"
#include "ui/Common/Views/VLErrorView.h"
#include "ui/family/VLFamilyHomeHeaderViewCell.h"
#include "ui/family/VLFamilyHomeOpusTableViewCell.h"
#include "ui/family/VLFamilyHomeViewController.h"

namespace {

// Adds helpers for opening the home, switching segments and reading its rows. Section 0 of the
// table holds the family card, and section 1 holds the rows of the selected segment.
class FamilyHomeScreenTest : public FamilyRowsFixture {
protected:
    bool usesStandIn() const override { return true; }

    // The home of a family as a badge opens it, once its record has come.
    std::shared_ptr<VLFamilyHomeViewController> openHome(int64_t fid) {
        // The factory hands back a more general type, so the cast also checks that a family id
        // really leads to this screen. The check is an EXPECT because a fatal assertion cannot be
        // used in a function that returns a value.
        auto home = std::dynamic_pointer_cast<VLFamilyHomeViewController>(
            VLNeighbours::shared().makeFamilyHomeViewController(fid));
        EXPECT_TRUE(home);
        nav->pushViewController(home, false);
        // The record's arrival says nothing about the first list, which is a request of its own.
        // Tests that read the posts therefore wait for settledList as well.
        EXPECT_TRUE(until([&] { return home->familyInfo() != nullptr; }));
        settle();
        home->tableView()->layoutIfNeeded();
        return home;
    }
    // Chooses a segment with a tap on its title, and waits for its list.
    void choose(VLFamilyHomeViewController& home, long segment) {
        // The tap goes through the label and not through a setter, so the segment's own touch
        // handling is covered too.
        tap(*home.seg()->labelArr()[static_cast<size_t>(segment)]);
        // A fatal assertion here ends only this helper; the calling test goes on and fails at its
        // own checks.
        ASSERT_TRUE(until([&] { return settledList(home); }));
        settle();
    }
    // Tells whether the list of the selected segment has stopped loading. A failed list counts as
    // settled just like a loaded one, so tests that expect a failure can wait on it too.
    static bool settledList(VLFamilyHomeViewController& home) {
        switch (home.seg()->selectedSegmentIndex()) {
        case VLFamilyHomeViewController::Members:
            return home.members().status != VLFamilyHomeViewController::Loading;
        case VLFamilyHomeViewController::Works:
            return home.works().status != VLFamilyHomeViewController::Loading;
        case VLFamilyHomeViewController::Posts:
            return home.posts().status != VLFamilyHomeViewController::Loading;
        // The remaining segments have no status to wait for, so they count as settled at once.
        default:
            return true;
        }
    }
    // The rows the screen gives its table now, before the table asks.
    long rows(VLFamilyHomeViewController& home) { return home.numberOfRowsInSection(*home.tableView(), 1); }
    // The text of the single empty-or-failed row, "" when the list shows rows.
    std::string errorRowTitle(VLFamilyHomeViewController& home) {
        // The layout pass makes the table build its visible cells; without it the lookup below
        // could find no cell for a row that has just changed.
        home.tableView()->layoutIfNeeded();
        auto cell = home.tableView()->cellForRowAtIndexPath(NSIndexPath{1, 0});
        auto error = cell ? std::dynamic_pointer_cast<VLErrorView>(
                                cell->contentView()->viewWithTag(VLFamilyHomeViewController::kErrorViewTag))
                          : nullptr;
        return error ? error->titleLabel()->text() : "";
    }
    // n text posts of family 1 by its member 10001, newest last.
    void seedPosts(int n) {
        // Each post is one second newer than the one before: with n = 18, p0 is 100 seconds old
        // and p17 is 83. The distinct times give the posts a definite order.
        for (int i = 0; i < n; ++i)
            seed("INSERT INTO family_posts (fid, uid, msg, created) VALUES (1, '10001', 'p" +
                 std::to_string(i) + "', strftime('%s', 'now') - 100 + " + std::to_string(i) + ")");
    }
    // The cell is null when the card is not among the table's built cells, so callers lay the
    // table out first and should check the result.
    static std::shared_ptr<VLFamilyHomeHeaderViewCell> card(VLFamilyHomeViewController& home) {
        return std::dynamic_pointer_cast<VLFamilyHomeHeaderViewCell>(
            home.tableView()->cellForRowAtIndexPath(NSIndexPath{0, 0}));
    }
};

// Runs the same checks for four viewers of one family. The rights fall into two groups:
// recommending and group sending go with leader and deputy, while both dividend rights and the
// edit button go with the leader alone. The fourth viewer leads another family and gets nothing
// here, so an office counts only in the family it belongs to.
TEST_F(FamilyHomeScreenTest, theViewersOfficeGivesTheRightsAndTheLeaderAloneTheEditButton) {
    const struct {
        const char* uid;
        bool leader, admin, recommend;
    } cases[] = {
        {"20001", true, true, true},    // the leader
        {"20002", false, true, true},   // the deputy
        {"10001", false, false, false}, // a member
        {"20004", false, false, false}, // the leader of another family
    };
    for (const auto& c : cases) {
        logIn(c.uid);
        auto home = openHome(kStarRiver);
        const std::string who = c.uid;
        EXPECT_EQ(home->isLeaderInThisFamily(), c.leader) << who;
        EXPECT_EQ(home->isAdminInThisFamily(), c.admin) << who;
        EXPECT_EQ(home->canRecHomeOpus(), c.recommend) << who;
        EXPECT_EQ(home->canGroupSending(), c.recommend) << who;
        EXPECT_EQ(home->canReadDividendRecord(), c.leader) << who;
        EXPECT_EQ(home->canReadDividendRemaining(), c.leader) << who;
        auto row = card(*home);
        ASSERT_TRUE(row) << who;
        EXPECT_EQ(row->familyNameLabel()->text(), "星河") << who;
        EXPECT_EQ(row->familyEditBtn()->isHidden(), !c.leader) << who;
        EXPECT_EQ(home->tableView()->rectForRowAtIndexPath(NSIndexPath{0, 0}).size.height, 180) << who;
        // Each case starts again from the root, so no home opened for an earlier viewer stays on
        // the stack.
        nav->popToRootViewControllerAnimated(false);
        settle();
    }
}

// openHome cannot be used here, because it waits for a record that never comes. The test waits for
// the request to be logged instead, then gives the failed answer time to be handled.
TEST_F(FamilyHomeScreenTest, aFailedLoadKeepsThePlaceholderCard) {
    scriptApi("/GetFamilyInfo", 500, "oops");
    auto home = std::dynamic_pointer_cast<VLFamilyHomeViewController>(
        VLNeighbours::shared().makeFamilyHomeViewController(kStarRiver));
    nav->pushViewController(home, false);
    ASSERT_TRUE(until([&] { return !requestsTo("/GetFamilyInfo").empty(); }));
    settle(0.5);
    home->tableView()->layoutIfNeeded();
    EXPECT_FALSE(home->familyInfo());
    // The card row exists without a record. It shows its default name, and the edit button stays
    // hidden because no office is known yet.
    auto row = card(*home);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->familyNameLabel()->text(), "家族名称");
    EXPECT_TRUE(row->familyEditBtn()->isHidden());
}

// Each segment's list has its own address, so the request counts show which list was fetched:
// /FamilyActEvent for posts, /FMUserInfo for members and /FamilyWork for works.
TEST_F(FamilyHomeScreenTest, opensOnThePostsAndLoadsEachListOnceUntilRefreshed) {
    logIn("20001");
    auto home = openHome(kStarRiver);
    ASSERT_TRUE(until([&] { return settledList(*home); }));
    EXPECT_EQ(home->seg()->selectedSegmentIndex(), VLFamilyHomeViewController::Posts);
    // Fatal on purpose, since the next line indexes the first request.
    ASSERT_EQ(requestsTo("/FamilyActEvent").size(), 1u);
    EXPECT_NE(requestsTo("/FamilyActEvent")[0].query().find("page=1"), std::string::npos);
    EXPECT_TRUE(requestsTo("/FMUserInfo").empty()) << "members wait for their segment";
    EXPECT_TRUE(requestsTo("/FamilyWork").empty());

    choose(*home, VLFamilyHomeViewController::Members);
    EXPECT_EQ(home->members().items.size(), 4u);
    EXPECT_EQ(rows(*home), 4);
    // Leaving the members and coming back shows the list kept in memory, so the count below must
    // still be 1.
    choose(*home, VLFamilyHomeViewController::Posts);
    choose(*home, VLFamilyHomeViewController::Members);
    EXPECT_EQ(requestsTo("/FMUserInfo").size(), 1u) << "a loaded list is not fetched again";

    // The new member changes the first page from 4 to 5 records. A refresh that appended would
    // give 9 and one that fetched nothing would stay at 4, so 5 proves the replacement.
    seed("INSERT INTO family_members VALUES (1, '20005', 'member')");
    home->refreshData();
    ASSERT_TRUE(until([&] { return settledList(*home); }));
    EXPECT_EQ(requestsTo("/FMUserInfo").size(), 2u);
    EXPECT_NE(requestsTo("/FMUserInfo")[1].query().find("page=1"), std::string::npos);
    EXPECT_EQ(home->members().items.size(), 5u) << "the first page replaces the list";
    EXPECT_EQ(home->members().page, 1);
}

// Walks the posts through a full page, a short page and an empty one. A page holds 20 items: 21
// give 20 with more to come, then 1, which turns the footer off.
TEST_F(FamilyHomeScreenTest, aFullPageOffersTheFooterAndAnEmptyNextPageEndsIt) {
    seedPosts(18); // with the two seeded posts and the shared work, 21 items
    logIn("20001");
    auto home = openHome(kStarRiver);
    ASSERT_TRUE(until([&] { return settledList(*home); }));
    EXPECT_EQ(home->posts().items.size(), 20u);
    EXPECT_TRUE(home->posts().loadMore);
    EXPECT_TRUE(home->enableFooterRefresh());

    // The row count is read straight after the call, before anything can answer, so it sees the
    // loading state.
    home->beginToPullUpRefresh();
    EXPECT_EQ(rows(*home), 0) << "rows read 0 while a page loads";
    ASSERT_TRUE(until([&] { return settledList(*home); }));
    EXPECT_EQ(home->posts().items.size(), 21u);
    EXPECT_FALSE(home->enableFooterRefresh());

    seed("DELETE FROM family_works");
    seed("DELETE FROM family_posts WHERE msg = 'p17'");
    // The footer is off by now, but calling the method directly still asks for the next page. That
    // makes it possible to test an empty page 3.
    home->beginToPullUpRefresh();
    ASSERT_TRUE(until([&] { return settledList(*home); }));
    EXPECT_NE(requestsTo("/FamilyActEvent").back().query().find("page=3"), std::string::npos);
    EXPECT_EQ(home->posts().items.size(), 21u) << "an empty page keeps the list";
    EXPECT_EQ(home->posts().page, 3) << "and still counts";

    // With 25 more posts the first page is full again, so the refresh brings the footer back after
    // it had been turned off.
    seedPosts(25);
    home->refreshData();
    ASSERT_TRUE(until([&] { return settledList(*home); }));
    EXPECT_TRUE(home->enableFooterRefresh());
    // These two segments show a single row and never page. The footer has to follow the selected
    // segment, and the posts must get theirs back without being loaded again.
    for (long segment :
         {VLFamilyHomeViewController::Achievements, VLFamilyHomeViewController::Contributions}) {
        choose(*home, segment);
        EXPECT_FALSE(home->enableFooterRefresh()) << segment;
        EXPECT_EQ(rows(*home), 1) << segment;
        choose(*home, VLFamilyHomeViewController::Posts);
        EXPECT_TRUE(home->enableFooterRefresh()) << "back on the posts";
    }
}

TEST_F(FamilyHomeScreenTest, aFailedLoadShowsItsRowOnlyWhileTheListIsEmpty) {
    logIn("20001");
    // The transport succeeds and only the status inside the body reports the error, so the screen
    // has to judge by the body. The scripted answer serves one request: the first refresh below
    // gets real members again.
    scriptApi("/FMUserInfo", 200, R"({"status":500,"msg":"x"})");
    auto home = openHome(kStarRiver);
    choose(*home, VLFamilyHomeViewController::Members);
    EXPECT_EQ(home->members().status, VLFamilyHomeViewController::Failed);
    // The one row here is the error row, not a member.
    EXPECT_EQ(rows(*home), 1);
    EXPECT_EQ(errorRowTitle(*home), "数据加载失败");
    // The background and the segment bar end at 220 points, so the error row fills the rest of the
    // screen: 447 points on a screen 667 high.
    EXPECT_EQ(home->tableView()->rectForRowAtIndexPath(NSIndexPath{1, 0}).size.height,
              UIScreen::mainScreen().bounds().size.height - 220);

    home->refreshData();
    ASSERT_TRUE(until([&] { return settledList(*home); }));
    EXPECT_EQ(rows(*home), 4);
    // Scripted a second time so that the failure now meets a list of four members.
    scriptApi("/FMUserInfo", 200, R"({"status":500,"msg":"x"})");
    home->refreshData();
    ASSERT_TRUE(until([&] { return settledList(*home); }));
    EXPECT_EQ(rows(*home), 4) << "a failed reload keeps what was shown";
    EXPECT_EQ(errorRowTitle(*home), "");

    // The posts segment draws on more than one table, so all three are cleared to make it truly
    // empty. An empty answer is a success and has its own text, different from the failure's.
    seed("DELETE FROM family_posts");
    seed("DELETE FROM family_works");
    seed("DELETE FROM family_events");
    choose(*home, VLFamilyHomeViewController::Posts);
    home->refreshData();
    ASSERT_TRUE(until([&] { return settledList(*home); }));
    EXPECT_EQ(errorRowTitle(*home), "数据为空");
}

// First compares the row for three viewers, then follows one recommendation from the button to the
// database, and last lets the work vanish while the confirmation is still open.
TEST_F(FamilyHomeScreenTest, leaderAndDeputyRecommendWorksOnTallerRows) {
    const struct {
        const char* uid;
        bool recommend;
    } cases[] = {{"20001", true}, {"20002", true}, {"10001", false}};
    for (const auto& c : cases) {
        logIn(c.uid);
        auto home = openHome(kStarRiver);
        choose(*home, VLFamilyHomeViewController::Works);
        ASSERT_EQ(home->works().items.size(), 1u) << c.uid;
        const double plain =
            VLFamilyHomeOpusTableViewCell::heightForHomeOpusWithOpusData(*home->works().items[0]);
        // The manage button needs 20 extra points, and the row gets them only when the viewer may
        // recommend. The height without the button comes from the cell's own calculation, so the
        // test does not depend on the work's text.
        EXPECT_EQ(home->tableView()->rectForRowAtIndexPath(NSIndexPath{1, 0}).size.height,
                  plain + (c.recommend ? 20 : 0))
            << c.uid;
        home->tableView()->layoutIfNeeded();
        auto row = std::dynamic_pointer_cast<VLFamilyHomeOpusTableViewCell>(
            home->tableView()->cellForRowAtIndexPath(NSIndexPath{1, 0}));
        ASSERT_TRUE(row);
        EXPECT_EQ(!row->manageButton()->isHidden(), c.recommend) << c.uid;
        nav->popToRootViewControllerAnimated(false);
        settle();
    }

    logIn("20001");
    auto home = openHome(kStarRiver);
    choose(*home, VLFamilyHomeViewController::Works);
    home->tableView()->layoutIfNeeded();
    auto row = std::dynamic_pointer_cast<VLFamilyHomeOpusTableViewCell>(
        home->tableView()->cellForRowAtIndexPath(NSIndexPath{1, 0}));
    tap(*row->manageButton());
    ASSERT_TRUE(shownSheet());
    EXPECT_EQ(shownSheet()->title(), "作品推荐");
    // Choosing in the sheet sends nothing yet; it opens an alert, and that alert's button 1
    // confirms.
    answerSheet(shownSheet()->firstOtherButtonIndex());
    answerAlert(1);
    ASSERT_TRUE(until([&] { return hud->has("text:推荐作品成功"); }));
    // The item in memory is marked as well as the database row, and the button's state below
    // follows from it.
    EXPECT_EQ(home->works().items[0]->status, 1);
    EXPECT_EQ(requestsTo("/RecFamilyWork").size(), 1u);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM family_recommended WHERE fid = 1 AND wid = 5002"), 1);
    settle(0.5);
    home->tableView()->layoutIfNeeded();
    auto marked = std::dynamic_pointer_cast<VLFamilyHomeOpusTableViewCell>(
        home->tableView()->cellForRowAtIndexPath(NSIndexPath{1, 0}));
    ASSERT_TRUE(marked);
    EXPECT_FALSE(marked->manageButton()->isEnabled()) << "a recommended work is not offered again";

    // The row has left the list when the answer comes: only the notice.
    seed("INSERT INTO family_works VALUES (1, 5001, '20002', strftime('%s', 'now'))");
    home->refreshData();
    // Waiting for two items makes sure the new list is the one being read, and not the old one
    // before its refresh.
    ASSERT_TRUE(until([&] { return settledList(*home) && home->works().items.size() == 2; }));
    settle();
    // The newly added work comes first, being the newest. This is checked because the taps below
    // go to row 0.
    ASSERT_EQ(home->works().items[0]->kid, 5001);
    home->tableView()->layoutIfNeeded();
    row = std::dynamic_pointer_cast<VLFamilyHomeOpusTableViewCell>(
        home->tableView()->cellForRowAtIndexPath(NSIndexPath{1, 0}));
    // The first recommendation left the same success text in the log, so without clearing it the
    // wait below would pass at once.
    hud->calls.clear();
    tap(*row->manageButton());
    answerSheet(shownSheet()->firstOtherButtonIndex());
    ASSERT_TRUE(shownAlert());
    // The list is emptied while the alert is open, so the answer finds no item to mark and must
    // not rely on the row's old position.
    seed("DELETE FROM family_works");
    home->refreshData();
    ASSERT_TRUE(until([&] { return settledList(*home); }));
    answerAlert(1);
    ASSERT_TRUE(until([&] { return hud->has("text:推荐作品成功"); }));
    EXPECT_TRUE(home->works().items.empty());
}

// Checks the two formulas on plain numbers first, then the same effects on a live table. Alpha is
// ((y - 180) / 80 + 0.2) * 255, cut to a whole number and kept between 51 and 178: at 190 it is
// 0.325 * 255 = 82.875, so 82. Scale grows only beyond a pull of 20 points: at -120 it is 1 + 100
// / 667.
TEST_F(FamilyHomeScreenTest, theScrollEffectsFollowTheOffset) {
    const struct {
        double y;
        int alpha;
        double scale;
    } cases[] = {
        {-120, 51, 1 + 100 / 667.0}, {-20, 51, 1}, {0, 51, 1}, {190, 82, 1}, {219, 175, 1}, {300, 178, 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(VLFamilyHomeViewController::barAlphaForOffset(c.y), c.alpha) << c.y;
        EXPECT_DOUBLE_EQ(VLFamilyHomeViewController::backgroundScaleForOffset(c.y, 667), c.scale) << c.y;
    }

    logIn("20001");
    seedPosts(20);
    auto home = openHome(kStarRiver);
    ASSERT_TRUE(until([&] { return settledList(*home); }));
    auto table = home->tableView();
    auto& application = UIApplication::sharedApplication();
    // Kept as the measure for the stretched frame further down.
    const CGRect before = home->headerBackgroundView()->frame();
    EXPECT_DOUBLE_EQ(before.origin.y + before.size.height, 220) << "the background ends at the bar's foot";

    table->setContentOffset(CGPointMake(0, 200), false);
    settle();
    EXPECT_TRUE(application.isStatusBarHidden());
    // At 200 the formula gives 20 / 80 + 0.2 = 0.45. The whole-number alpha is 114 of 255, about
    // 0.447, which the tolerance of 0.01 allows for.
    EXPECT_NEAR(home->seg()->backgroundColor()->alpha(), ((200 - 180) / 80.0 + 0.2) * 255 / 255.0, 0.01);
    table->setContentOffset(CGPointMake(0, 400), false);
    settle(1);
    EXPECT_NEAR(home->seg()->backgroundColor()->alpha(), 178 / 255.0, 0.01);
    table->setContentOffset(CGPointMake(0, 0), false);
    settle(1);
    EXPECT_FALSE(application.isStatusBarHidden());
    EXPECT_NEAR(home->seg()->backgroundColor()->alpha(), 51 / 255.0, 0.01);

    table->setContentOffset(CGPointMake(0, -120), false);
    settle();
    // Growing about the bottom edge keeps the foot at 220, so a pull leaves no gap between the
    // background and the bar.
    const CGRect grown = home->headerBackgroundView()->frame();
    EXPECT_NEAR(grown.origin.y + grown.size.height, 220, 0.01) << "scaled about its bottom";
    EXPECT_NEAR(grown.size.width, before.size.width * (1 + 100 / 667.0), 0.01);

    // The card's pages move the background 40 points further left each.
    table->setContentOffset(CGPointMake(0, 0), false);
    settle(0.6);
    auto pager = card(*home)->headerScrollView();
    pager->setContentOffset(CGPointMake(pager->bounds().size.width, 0), false);
    settle(1.2);
    // Read back from the pager and not assumed to be 1, because the pager's width need not equal
    // the screen's. The first page puts the background at -40, and one full screen width puts it
    // at -80.
    const double paged = pager->contentOffset().x / UIScreen::mainScreen().bounds().size.width;
    EXPECT_GT(paged, 0);
    EXPECT_NEAR(home->headerBackgroundView()->frame().origin.x, (-1 - paged) * 40, 0.5);

    table->setContentOffset(CGPointMake(0, 200), false);
    settle();
    // The bar must be hidden before the pop, or the last check would pass without the screen doing
    // anything.
    ASSERT_TRUE(application.isStatusBarHidden());
    nav->popViewControllerAnimated(false);
    settle();
    EXPECT_FALSE(application.isStatusBarHidden()) << "leaving shows the status bar again";
}

// Each case gives the number of extra requests a notification should cause for the record and for
// the selected list, here the posts. A change of the family's record leaves the list alone, a new
// post leaves the record alone, and the other three reload both.
TEST_F(FamilyHomeScreenTest, eachNotificationReloadsWhatItConcerns) {
    logIn("20001");
    auto home = openHome(kStarRiver);
    ASSERT_TRUE(until([&] { return settledList(*home); }));
    const struct {
        const char* name;
        size_t records, posts;
    } cases[] = {
        {"vlNotificationFamilyInfoChanged", 1, 0},          {"vlNotificationFamilyPostMessageSuccess", 0, 1},
        {"vlNotificationLoginStateChanged", 1, 1},          {"vlNotificationFamilyUserRelationChanged", 1, 1},
        {"vlNotificationFamilyMemberCountIncreased", 1, 1},
    };
    for (const auto& c : cases) {
        // Counted afresh for each case, because the request log keeps growing through the loop.
        const size_t records = requestsTo("/GetFamilyInfo").size(),
                     posts = requestsTo("/FamilyActEvent").size();
        NSNotificationCenter::defaultCenter().postNotificationName(c.name);
        ASSERT_TRUE(until([&] {
            return requestsTo("/GetFamilyInfo").size() >= records + c.records &&
                   requestsTo("/FamilyActEvent").size() >= posts + c.posts && settledList(*home);
        })) << c.name;
        // The wait above accepts the expected number or more and may end early. The pause lets a
        // surplus request show up before the exact comparison.
        settle(0.5);
        EXPECT_EQ(requestsTo("/GetFamilyInfo").size(), records + c.records) << c.name;
        EXPECT_EQ(requestsTo("/FamilyActEvent").size(), posts + c.posts) << c.name;
        if (c.posts) {
            EXPECT_NE(requestsTo("/FamilyActEvent").back().query().find("page=1"), std::string::npos)
                << c.name;
        }
    }
}

} // namespace
