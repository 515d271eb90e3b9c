/*
 * Runs the nearby screen through its whole path: a position is asked of the device, a page is
 * requested with it, and the reply ends as rows or as a hint. Tests script device outcomes and
 * replies, then read the lists, page numbers, hint text and the addresses requested. Works and
 * people have separate lists, page numbers and pull-up switches behind one table, and several
 * tests check that one side leaves the other alone. A page number stands for the last page taken
 * in, so a failed request must not move it.
 */
#include "NearbyScreenFixture.h"

#include "base/model/VLPeopleNearbyInfo.h"
#include "base/model/VLWorkNearbyInfo.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSNumber.h"
#include "platform/ui/UILabel.h"
#include "ui/Common/Views/VLErrorView.h"
#include "ui/square/PersonHomePageViewController.h"

#include <algorithm>
#include <vector>

namespace {

using platform::LocationOutcome;

class NearbyScreenTest : public NearbyScreenFixture {
protected:
    // An error view that is hidden or outside the view tree counts as no hint, whatever text it
    // still holds.
    static std::string hint(const std::shared_ptr<VLNearbyViewController>& screen) {
        auto error = screen->errorView();
        return error->isHidden() || !error->superview() ? "" : error->titleLabel()->text();
    }
    // Both parts are needed: a table that is not hidden could still have a hint standing with it.
    static bool showsTable(const std::shared_ptr<VLNearbyViewController>& screen) {
        return !screen->tableView()->isHidden() && hint(screen).empty();
    }
    // Only announces a change of login to those who listen; the login itself is made with logIn().
    static void postLogin(bool login) {
        NSNotificationCenter::defaultCenter().postNotificationName("vlNotificationLoginStateChanged",
                                                                   NSNumber::numberWithBool(login));
    }
    // Takes the text between the marker, which is six characters long, and the next ampersand:
    // "&page=12&x=1" gives "12". When page is the last parameter, find() returns npos, the count
    // becomes huge and substr() stops at the end of the string.
    static std::string pageOf(const std::string& target) {
        size_t at = target.find("&page=");
        return at == std::string::npos ? "" : target.substr(at + 6, target.find('&', at + 6) - at - 6);
    }
};

TEST_F(NearbyScreenTest, theFirstOpeningAsksOnePositionThenTheFirstPageOfWorks) {
    // Built by hand and not with open(), which would wait for the list and so miss the state
    // before the device has answered.
    auto screen = std::make_shared<VLNearbyViewController>();
    nav->pushViewController(screen, false);
    // Asking for the view loads it, and the screen queues its position request at that point.
    screen->view();
    EXPECT_EQ(location()->requestList(), (std::vector<int64_t>{IVLLocationManager::kRequestTypeNearbyWorks}));
    EXPECT_TRUE(screen->tableView()->isHidden()) << "the loading page stands first";
    quiet(screen);
    EXPECT_EQ(simulator().startCount(), 1);
    ASSERT_EQ(asked("/WorkLbs"), 1u);
    std::string target = lastTarget("/WorkLbs");
    EXPECT_NE(target.find("lat=31.230400&lon=121.473700&act=list&page=1"), std::string::npos) << target;
    ASSERT_EQ(screen->opusArray().size(), 13u);
    EXPECT_EQ(screen->opusArray()[0]->wid, "5001");
    EXPECT_TRUE(showsTable(screen));
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 13);
    // Thirteen is less than a full page of 20, so there is nothing more to pull up.
    EXPECT_FALSE(screen->enableFooterRefresh()) << "13 works are the whole list";
    EXPECT_EQ(asked("/UserLbs"), 0u);
}

// Tests both sides of the limit. A page of 20 may have another behind it, so pull-up stays on; 19
// entries mean that the list has ended.
TEST_F(NearbyScreenTest, aFullPageKeepsPullUpOnAndAShortOneTurnsItOff) {
    for (int count : {20, 19}) {
        SCOPED_TRACE(count);
        scriptApi("/WorkLbs", 200, worksReply(count));
        auto screen = open();
        EXPECT_EQ(screen->opusArray().size(), static_cast<size_t>(count));
        EXPECT_EQ(screen->isWorkEnableFooterRefresh(), count == 20);
        EXPECT_EQ(screen->enableFooterRefresh(), count == 20);
        // Takes the first screen off the stack, so that the second round does not run on top of
        // it.
        nav->popViewControllerAnimated(false);
        settle();
    }
}

TEST_F(NearbyScreenTest, pullUpAppendsTheNextPageAndAFailedOneLeavesListAndPage) {
    scriptApi("/WorkLbs", 200, worksReply(20));
    auto screen = open();
    // The second page starts at wid 8000, clear of the first page's 7000 to 7019, and is added to
    // it: 20 and 20 make 40.
    scriptApi("/WorkLbs", 200, worksReply(20, 8000));
    pullUp(screen);
    ASSERT_EQ(screen->opusArray().size(), 40u);
    EXPECT_EQ(screen->workPageNumber(), 2);
    EXPECT_EQ(pageOf(lastTarget("/WorkLbs")), "2");

    scriptApi("/WorkLbs", 500, "down");
    pullUp(screen);
    // The request did go out for page 3, but after the failure the number is back at 2, so the
    // next pull-up asks for page 3 again and skips nothing.
    EXPECT_EQ(pageOf(lastTarget("/WorkLbs")), "3");
    EXPECT_EQ(screen->opusArray().size(), 40u);
    EXPECT_EQ(screen->workPageNumber(), 2);
    EXPECT_TRUE(showsTable(screen)) << "a list that has rows stays on screen";

    // A pull-up whose position fails takes its page number back too.
    simulator().enqueue(LocationOutcome::failure(kCLErrorNetwork));
    pullUp(screen);
    EXPECT_EQ(screen->workPageNumber(), 2);
    // Unlike a failed page, a failed position shows its hint even though 40 rows are held.
    EXPECT_EQ(hint(screen), VLNearbyViewController::kPositionFailedHint);
    scriptApi("/WorkLbs", 200, worksReply(5, 9000));
    // Called directly because the hint is standing now and there is no plain table to drag. The 5
    // works that arrive make 45, and being fewer than 20 they turn pull-up off.
    screen->beginToPullUpRefresh();
    quiet(screen);
    EXPECT_EQ(pageOf(lastTarget("/WorkLbs")), "3");
    EXPECT_EQ(screen->opusArray().size(), 45u);
    EXPECT_FALSE(screen->isWorkEnableFooterRefresh());
}

TEST_F(NearbyScreenTest, aFailedFirstPageIsAskedAgainByThePullUpAndReplacesTheList) {
    scriptApi("/WorkLbs", 500, "down");
    auto screen = open();
    // Zero means that no page is in yet. The pull-up asks for the number after it, which is page
    // 1, and a first page replaces the list where later ones are added.
    EXPECT_EQ(screen->workPageNumber(), 0);
    EXPECT_EQ(hint(screen), VLNearbyViewController::kLoadFailedHint);
    scriptApi("/WorkLbs", 200, worksReply(3));
    screen->beginToPullUpRefresh();
    quiet(screen);
    EXPECT_EQ(pageOf(lastTarget("/WorkLbs")), "1");
    EXPECT_EQ(screen->opusArray().size(), 3u);
    EXPECT_TRUE(showsTable(screen));
}

TEST_F(NearbyScreenTest, peopleLeaveOutTheUserAndAreKeptAcrossSwitches) {
    logIn(kLyra, "Lyra");
    auto screen = open();
    // The 20 entries start with Lyra's own uid. The screen drops her, so 19 rows remain and 10002
    // comes first. Pull-up is still on, because the 20 entries received are counted and not the 19
    // kept.
    std::string body = peopleReply(20, 10001);
    scriptApi("/UserLbs", 200, body);
    switchTo(screen, 1);
    ASSERT_EQ(screen->friendsArray().size(), 19u);
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 19);
    EXPECT_EQ(screen->friendsArray()[0]->uid, "10002");
    EXPECT_TRUE(screen->isPeopleEnableFooterRefresh()) << "the page counts whole";
    EXPECT_TRUE(screen->enableFooterRefresh());

    // Back on works the pull-up state follows the works list, which is short, although people
    // still have more to fetch.
    switchTo(screen, 0);
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 13);
    EXPECT_FALSE(screen->enableFooterRefresh());
    size_t peopleAsked = asked("/UserLbs");
    switchTo(screen, 1);
    EXPECT_EQ(asked("/UserLbs"), peopleAsked) << "people shown again without a login change ask nothing";
    EXPECT_EQ(screen->friendsArray().size(), 19u);

    switchTo(screen, 0);
    // While works are showing, a login change only marks people as out of date. The request waits
    // until their segment is chosen, which also clears the mark.
    postLogin(false);
    quiet(screen);
    EXPECT_TRUE(screen->isPeopleNeedReloading());
    EXPECT_EQ(asked("/UserLbs"), peopleAsked);
    switchTo(screen, 1);
    EXPECT_EQ(asked("/UserLbs"), peopleAsked + 1) << "a login change fetches people afresh";
    EXPECT_FALSE(screen->isPeopleNeedReloading());
}

TEST_F(NearbyScreenTest, aWorksPageArrivingWhilePeopleShowFillsWorksOnly) {
    scriptApi("/WorkLbs", 200, worksReply(20));
    auto screen = open();
    scriptApi("/UserLbs", 200, peopleReply(4, 20000));
    switchTo(screen, 1);
    ASSERT_EQ(screen->friendsArray().size(), 4u);
    EXPECT_FALSE(screen->enableFooterRefresh());

    scriptApi("/WorkLbs", 200, worksReply(3, 9000));
    // Asks the location manager directly for a works position, so that a works page arrives
    // without leaving the people segment.
    location()->pushRequestLocationWithType(IVLLocationManager::kRequestTypeNearbyWorks);
    ASSERT_TRUE(until([&] { return screen->opusArray().size() == 3; }));
    // Waits a little longer and looks again, so that a second page added late would be noticed.
    settle(0.2);
    EXPECT_EQ(screen->opusArray().size(), 3u);
    EXPECT_FALSE(screen->isWorkEnableFooterRefresh());
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 4);
    EXPECT_FALSE(screen->enableFooterRefresh()) << "people keep their own pull-up state";
    EXPECT_TRUE(showsTable(screen));
}

// An empty list with status 0 is a success, so the hint says that there is nothing near by and not
// that loading failed.
TEST_F(NearbyScreenTest, emptyListsShowTheirHints) {
    scriptApi("/WorkLbs", 200, R"({"status":0,"list":[]})");
    auto screen = open();
    EXPECT_EQ(hint(screen), VLNearbyViewController::kNoWorksHint);
    scriptApi("/UserLbs", 200, R"({"status":0,"list":[]})");
    switchTo(screen, 1);
    EXPECT_EQ(hint(screen), VLNearbyViewController::kNoPeopleHint);
}

TEST_F(NearbyScreenTest, withLocationOffTheHintStandsAndNothingIsQueuedUntilItIsAllowed) {
    simulator().setAuthorizationStatus(kCLAuthorizationStatusDenied);
    // Lets the new status get through before the screen opens and looks at it.
    settle();
    auto screen = open();
    EXPECT_EQ(hint(screen), VLNearbyViewController::kLocationOffHint);
    EXPECT_TRUE(location()->requestList().empty());
    EXPECT_EQ(simulator().startCount(), 0);
    EXPECT_EQ(asked("/WorkLbs"), 0u);

    // Nothing is touched here: the permission alone has to start the refresh.
    simulator().setAuthorizationStatus(kCLAuthorizationStatusAuthorizedWhenInUse);
    ASSERT_TRUE(until([&] { return screen->opusArray().size() == 13; }))
        << "being allowed refreshes the list";
    // Waits for things to calm down before counting, so that a second request for the same change
    // would show.
    quiet(screen);
    EXPECT_EQ(asked("/WorkLbs"), 1u);
    EXPECT_EQ(screen->opusArray().size(), 13u);
    EXPECT_TRUE(showsTable(screen));
}

TEST_F(NearbyScreenTest, aPositionFailureShowsItsHintAndATapStartsAgain) {
    // One failure is queued and used up by the opening, so the start after the tap gets the
    // Shanghai position.
    simulator().enqueue(LocationOutcome::failure(kCLErrorLocationUnknown));
    auto screen = open();
    EXPECT_EQ(hint(screen), VLNearbyViewController::kPositionFailedHint);
    EXPECT_EQ(asked("/WorkLbs"), 0u);
    tap(*screen->errorView());
    quiet(screen);
    EXPECT_EQ(asked("/WorkLbs"), 1u);
    EXPECT_EQ(screen->opusArray().size(), 13u);
    EXPECT_TRUE(showsTable(screen));
}

// The device may answer without a location; the refresh still ends with a page.
TEST_F(NearbyScreenTest, aPullDownAfterAnAnswerWithoutLocationGivesThePage) {
    simulator().enqueue(LocationOutcome::noLocations());
    auto screen = open();
    EXPECT_EQ(asked("/WorkLbs"), 1u) << "the next answer served the queued kind";
    // The same empty answer again, this time during a pull. The two works replace the 13 from the
    // opening, and the refresh has to be over at the end.
    simulator().enqueue(LocationOutcome::noLocations());
    scriptApi("/WorkLbs", 200, worksReply(2));
    pullDown(screen);
    EXPECT_EQ(asked("/WorkLbs"), 2u);
    EXPECT_EQ(screen->opusArray().size(), 2u);
    EXPECT_FALSE(screen->isRefreshing());
}

TEST_F(NearbyScreenTest, aWorkRowPlaysTheWholeListFromItself) {
    auto screen = open();
    frame();
    tap(*screen->tableView()->cellForRowAtIndexPath(NSIndexPath{0, 2}));
    EXPECT_EQ(VLUmengManager::playUmengType(), 6);
    // All 13 works are handed to the play centre along with the index of the tapped row, so the
    // list starts with 5001 while playing begins at 2.
    ASSERT_EQ(playCenter->played.size(), 13u);
    EXPECT_EQ(playCenter->playedIndex, 2);
    EXPECT_EQ(playCenter->played[0], "5001");
}

// People near by as the stand-in answers them carry the levels their home
// pages show: Lyra's of the live rooms, the profile's level for the others.
TEST_F(NearbyScreenTest, peopleCarryTheLevelsOfTheirHomePages) {
    // Puts Lyra near by too. Nobody is logged in here, so she is not left out as the user's own
    // entry and six people are expected.
    store().execute("INSERT OR REPLACE INTO positions VALUES ('10001', 31.2305, 121.4738, 1418700500)");
    auto screen = open();
    switchTo(screen, 1);
    struct Levels {
        std::string uid;
        int64_t richLevel;
        int64_t hotLevel;
    };
    const std::vector<Levels> seeded{{"10001", 6, 3}, {"10002", 8, 8}, {"10003", 2, 2},
                                     {"10004", 9, 9}, {"10005", 1, 1}, {"10006", 4, 4}};
    ASSERT_EQ(screen->friendsArray().size(), seeded.size());
    for (const auto& person : screen->friendsArray()) {
        // The uid is optional; a missing one becomes empty, matches none of the seeded people and
        // fails at the assertion.
        const std::string uid = person->uid.value_or("");
        auto levels = std::find_if(seeded.begin(), seeded.end(),
                                   [&](const Levels& candidate) { return candidate.uid == uid; });
        // Has to stop the test, since the lines below would otherwise read past the end of the
        // seeded list.
        ASSERT_NE(levels, seeded.end()) << uid;
        EXPECT_EQ(person->richlevel, levels->richLevel) << uid;
        EXPECT_EQ(person->hotlevel, levels->hotLevel) << uid;
    }
}

TEST_F(NearbyScreenTest, aPersonRowOpensTheHomePageWithoutANickname) {
    // The uids run from 10002 to 10004, so row 1 is 10003. The reply calls that person P1, yet the
    // home page is opened with an empty nickname.
    scriptApi("/UserLbs", 200, peopleReply(3, 10002));
    auto screen = open();
    switchTo(screen, 1);
    frame();
    tap(*screen->tableView()->cellForRowAtIndexPath(NSIndexPath{0, 1}));
    settle(0.5);
    auto page = std::dynamic_pointer_cast<PersonHomePageViewController>(top());
    ASSERT_TRUE(page) << (top() ? typeid(*top()).name() : "none");
    EXPECT_EQ(page->curUID(), "10003");
    EXPECT_EQ(page->curNickName(), "");
}

TEST_F(NearbyScreenTest, bentRepliesGiveDefaultsOrAFailureAndNoCrash) {
    scriptApi(
        "/WorkLbs", 200,
        R"({"status":0,"list":[{"wid":"x","distance":"far","gender":[1]},7,null,{"wname":5,"play":-3}]})");
    auto screen = open();
    // Of the four entries, 7 and null are no objects and are dropped. The other two stay, and a
    // field of the wrong type falls back to a default: the distance "far" becomes 0.
    ASSERT_EQ(screen->opusArray().size(), 2u);
    EXPECT_EQ(screen->opusArray()[0]->distance, 0);
    frame();
    // An object where the list should be counts as an empty list, while a body that is not JSON
    // counts as a failure. The two therefore end in different hints.
    scriptApi("/UserLbs", 200, R"({"status":0,"list":{"uid":1}})");
    switchTo(screen, 1);
    EXPECT_TRUE(screen->friendsArray().empty());
    EXPECT_EQ(hint(screen), VLNearbyViewController::kNoPeopleHint);
    scriptApi("/UserLbs", 200, "not json");
    // People have no rows yet, so leaving their segment and coming back asks for them again.
    switchTo(screen, 0);
    switchTo(screen, 1);
    EXPECT_EQ(hint(screen), VLNearbyViewController::kLoadFailedHint);
    EXPECT_EQ(screen->friendPageNumber(), 0);
}

// Every login sends the position once, as the service reads it.
TEST_F(NearbyScreenTest, aLoginSendsThePositionOnceAndALogoutNothing) {
    logIn(kLyra, "Lyra");
    // No nearby screen is open in this test; the announcement alone has to send the position.
    postLogin(true);
    until([] { return !location()->locationMgr()->isUpdating(); });
    until([&] { return asked("/UserLbs") == 1; });
    // Waits on after the first request, so that a second one would be counted.
    settle(0.3);
    ASSERT_EQ(asked("/UserLbs"), 1u);
    // The same path serves both purposes: act=locate stores the user's place, whereas the screen's
    // own requests use act=list.
    EXPECT_NE(lastTarget("/UserLbs").find("lat=31.230400&lon=121.473700&act=locate"), std::string::npos);
    // The request is recorded as it arrives, before the stand-in stores the place.
    until([&] { return !store().scalar("SELECT lat FROM positions WHERE uid = ?", {kLyra}).empty(); });
    EXPECT_EQ(store().scalar("SELECT lat FROM positions WHERE uid = ?", {kLyra}), "31.2304");
    postLogin(false);
    settle(0.3);
    EXPECT_EQ(asked("/UserLbs"), 1u);
    EXPECT_TRUE(location()->requestList().empty());
}

} // namespace
