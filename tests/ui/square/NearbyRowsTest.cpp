#include "NearbyScreenFixture.h"

#include "base/model/VLPeopleNearbyInfo.h"
#include "base/model/VLWorkNearbyInfo.h"
#include "platform/graphics/UIImage.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/AlertStack.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UISegmentedControl.h"
#include "ui/Common/Views/VLWebImageView.h"
#include "ui/square/VLNearbyFriendsTableViewCell.h"
#include "ui/square/VLNearbyTableViewHeaderView.h"
#include "ui/square/VLNearbyWorkTableViewCell.h"

namespace {

class NearbyRowsTest : public NearbyScreenFixture {
protected:
    // Alerts sit in a shared stack that outlives a single test, so it is emptied here. Otherwise
    // shownAlert() in the next test could find a panel left by this one.
    void TearDown() override {
        platform::AlertStack::shared().reset();
        NearbyScreenFixture::TearDown();
    }
    // Null both when no panel is up and when the top panel is something other than an alert, so
    // callers assert on it before reading the message.
    std::shared_ptr<UIAlertView> shownAlert() {
        return std::dynamic_pointer_cast<UIAlertView>(platform::AlertStack::shared().topPanel());
    }
    // In the login question, index 0 stays on the screen and index 1 goes on to the login screen.
    // A failed assertion in here leaves only this helper; the calling test runs on.
    void answerAlert(long index) {
        settle();
        auto alert = shownAlert();
        ASSERT_TRUE(alert);
        frame();
        touch.tap(*alert->buttonAtIndex(index));
        settle(0.5);
    }
    // Scrolls first, because a table hands out cells only for rows on screen. The result is null
    // when there is no such cell or it is of another type. Fetch the row again after scrolling,
    // since the table may show it with a different cell.
    std::shared_ptr<VLNearbyFriendsTableViewCell>
    personRow(const std::shared_ptr<VLNearbyViewController>& screen, long row) {
        screen->tableView()->scrollToRowAtIndexPath(NSIndexPath{0, row}, UITableViewScrollPosition::Middle,
                                                    false);
        frame();
        return std::dynamic_pointer_cast<VLNearbyFriendsTableViewCell>(
            screen->tableView()->cellForRowAtIndexPath(NSIndexPath{0, row}));
    }
    // Twenty people near by: Dee first, then others the stand-in knows.
    std::shared_ptr<VLNearbyViewController> openPeople() {
        // Five uids repeat over twenty rows, so rows 0, 5, 10 and 15 are all 10004, and row 19 is
        // 10006 at 5700 metres. Only 10002 starts as followed, which leaves row 0 open for a fresh
        // follow.
        nlohmann::json list = nlohmann::json::array();
        const int uids[] = {10004, 10002, 10003, 10005, 10006};
        for (int i = 0; i < 20; ++i)
            list.push_back({{"uid", uids[i % 5]},
                            {"nick", "N" + std::to_string(i)},
                            {"distance", i * 300},
                            {"attType", uids[i % 5] == 10002 ? 1 : 0}});
        auto screen = open();
        // Has to be scripted before switchTo(), which is what sends the request for people.
        scriptApi("/UserLbs", 200, nlohmann::json{{"status", 0}, {"list", list}}.dump());
        switchTo(screen, 1);
        return screen;
    }
    // Counts the stored follows from Lyra to the target, 1 when following and 0 when not. The
    // follower is fixed, so a test using this logs in as Lyra.
    int64_t follows(const std::string& target) {
        return store().count("SELECT COUNT(*) FROM follows WHERE uid = ? AND attuid = ?", {kLyra, target});
    }
    // The distance is the same for everyone built here: 15500 metres, which a row shows as 15km.
    static std::shared_ptr<VLPeopleNearbyInfo> person(const std::string& uid, const std::string& nick,
                                                      int64_t gender) {
        auto info = std::make_shared<VLPeopleNearbyInfo>();
        info->uid = uid;
        info->nick = nick;
        info->gender = gender;
        info->distance = 15500;
        return info;
    }
};

// Kilometres are cut, not rounded: 1999 metres give 1km, and 123456789 give 123456km although
// 123457 would be nearer. The change of unit falls between 999 and 1000.
TEST(NearbyDistance, metresUpTo999ThenWholeKilometres) {
    const std::pair<int64_t, const char*> cases[] = {{0, "0m"},     {999, "999m"},   {1000, "1km"},
                                                     {1999, "1km"}, {15500, "15km"}, {123456789, "123456km"}};
    for (const auto& [metres, text] : cases)
        EXPECT_EQ(VLNearbyTableViewCell::distanceStrWithmeters(metres), text) << metres;
}

// One cell is filled twice, as a table does when it reuses a row. The second fill has to bring
// back the button that the first one hid. The login comes first because the row is judged against
// the user who is logged in.
TEST_F(NearbyRowsTest, theOwnRowHasNoFollowButton) {
    logIn(kLyra, "Lyra");
    VLNearbyFriendsTableViewCell cell(UITableViewCellStyle::Value1, "row");
    cell.updateCellWithData(person(kLyra, "Lyra", 2));
    EXPECT_TRUE(cell.followBtn()->isHidden());
    cell.updateCellWithData(person(kBo, "Bo", 1));
    EXPECT_FALSE(cell.followBtn()->isHidden());
    EXPECT_EQ(cell.distanceLabel()->text(), "15km");
}

// Takes both answers to the question in turn. Declining leaves the nearby screen on top, agreeing
// brings the login screen, and in neither case may a follow request go out.
TEST_F(NearbyRowsTest, aLoggedOutFollowOnlyAsksToLogIn) {
    auto screen = openPeople();
    auto row = personRow(screen, 0);
    ASSERT_TRUE(row);
    tap(*row->followBtn());
    ASSERT_TRUE(shownAlert());
    EXPECT_EQ(shownAlert()->message(), VLNearbyFriendsTableViewCell::kLoginQuestion);
    answerAlert(0);
    EXPECT_EQ(top(), screen);
    EXPECT_EQ(requestsTo("/payatt").size(), 0u);

    tap(*row->followBtn());
    answerAlert(1);
    // The login screen is only a placeholder here, so it can be told by its class name alone.
    auto login = std::dynamic_pointer_cast<VLPlaceholderScreen>(top());
    ASSERT_TRUE(login);
    EXPECT_EQ(login->className(), "VLLoginViewController");
    EXPECT_EQ(requestsTo("/payatt").size(), 0u);
}

// Follows, unfollows and then has a follow refused, all on row 0. After the first two steps the
// row is scrolled away and back, so that what it shows must come from friendsArray and not from
// what the old cell remembered.
TEST_F(NearbyRowsTest, followAndUnfollowOutliveScrollingAndReachTheGraph) {
    logIn(kLyra, "Lyra");
    auto screen = openPeople();
    auto row = personRow(screen, 0);
    ASSERT_TRUE(row);
    ASSERT_EQ(row->followBtn()->titleForState(UIControlStateNormal), "关注");
    tap(*row->followBtn());
    // The reply comes later than the tap, so the test waits for the model to change before it
    // looks at the store.
    ASSERT_TRUE(until([&] { return screen->friendsArray()[0]->attType == 1; }));
    EXPECT_TRUE(std::find(hud->calls.begin(), hud->calls.end(), "loading:关注中") != hud->calls.end());
    EXPECT_EQ(follows("10004"), 1);

    // Row 19 is far enough down to push row 0 off the screen. Coming back makes the table fill row
    // 0 afresh, and the pointer is fetched anew because the old cell may now serve another row.
    personRow(screen, 19);
    row = personRow(screen, 0);
    EXPECT_EQ(row->followBtn()->titleForState(UIControlStateNormal), "已关注");
    EXPECT_EQ(row->followImageName(), "nowplaying_payatt_yes");

    tap(*row->followBtn());
    ASSERT_TRUE(until([&] { return screen->friendsArray()[0]->attType == 0; }));
    EXPECT_EQ(follows("10004"), 0);
    personRow(screen, 19);
    row = personRow(screen, 0);
    EXPECT_EQ(row->followBtn()->titleForState(UIControlStateNormal), "关注");
    EXPECT_FALSE(row->alreadyPayAttention());

    // The refusal stands in the body: the HTTP status is still 200, so the screen has to read the
    // status field to notice it.
    scriptApi("/payatt", 200, R"({"status":500})");
    tap(*row->followBtn());
    // A plain wait, because nothing is expected to change and there is no condition to poll for.
    settle(1.0);
    EXPECT_EQ(screen->friendsArray()[0]->attType, 0) << "a refused follow changes nothing";
    EXPECT_EQ(row->followBtn()->titleForState(UIControlStateNormal), "关注");
}

// The stand-in names pictures by their whole address, as the rows load them.
TEST_F(NearbyRowsTest, workAndPersonRowsShowTheirPictures) {
    auto screen = open();
    frame();
    auto work = std::dynamic_pointer_cast<VLNearbyWorkTableViewCell>(
        screen->tableView()->cellForRowAtIndexPath(NSIndexPath{0, 0}));
    ASSERT_TRUE(work);
    // Pictures load after the row has appeared, so the test polls for the image.
    EXPECT_TRUE(until([&] { return work->headImageView()->imageView()->image() != nullptr; }))
        << "the work's picture";

    switchTo(screen, 1);
    // Without people there would be no row 0 to fetch, so an empty list stops the test here with a
    // clearer message.
    ASSERT_FALSE(screen->friendsArray().empty());
    auto person = personRow(screen, 0);
    ASSERT_TRUE(person);
    EXPECT_TRUE(until([&] { return person->headImageView()->imageView()->image() != nullptr; }))
        << "the person's picture";
}

// Gender 1 gives the man icon and 2 the woman icon. A 3 leaves the image alone, so a reused row
// keeps the icon of the person it showed before. The images are compared as pointers, which relies
// on imageNamed handing back the same object for the same name.
TEST_F(NearbyRowsTest, anUnknownGenderKeepsTheIconTheRowShowed) {
    VLNearbyFriendsTableViewCell cell(UITableViewCellStyle::Value1, "row");
    cell.updateCellWithData(person(kBo, "Bo", 1));
    auto man = cell.genderImageView()->image();
    ASSERT_TRUE(man);
    EXPECT_EQ(man, UIImage::imageNamed("s_gender_man"));
    cell.updateCellWithData(person("10003", "Cai", 3));
    EXPECT_EQ(cell.genderImageView()->image(), man);
    cell.updateCellWithData(person("10003", "Cai", 2));
    EXPECT_EQ(cell.genderImageView()->image(), UIImage::imageNamed("s_gender_woman"));
}

// Far from every seeded work and person the distances run to thousands of
// kilometres: each row still shows its whole distance, inside the row.
TEST_F(NearbyRowsTest, distancesOfThousandsOfKilometresShowWhole) {
    // Set before the screen opens, since the first fetch already carries the position.
    simulator().setTestPosition(CLLocationCoordinate2D{45.75, 126.65});
    // Six characters is the length of 1000km, so a shorter text means the distance is not in the
    // thousands. The width check shows that the text is not cut, and the last one that the label
    // ends before the given right edge.
    auto wholeIn = [](const UILabel& label, double right) {
        const std::string& text = label.text();
        EXPECT_GE(text.size(), 6u) << text;
        EXPECT_LE(label.sizeThatFits(CGSizeMake(0, label.frame().size.height)).width, label.frame().size.width)
            << text;
        EXPECT_LE(CGRectGetMaxX(label.frame()), right) << text;
    };
    auto screen = open();
    frame();
    // An empty table would let the loop below pass without checking a single row.
    ASSERT_FALSE(screen->tableView()->visibleCells().empty());
    for (const auto& cell : screen->tableView()->visibleCells()) {
        auto work = std::dynamic_pointer_cast<VLNearbyWorkTableViewCell>(cell);
        ASSERT_TRUE(work);
        // A work row has no follow button to keep clear of, so its distance may run up to the edge
        // of the row.
        wholeIn(*work->distanceLabel(), work->frame().size.width);
    }

    CGRect control =
        screen->segmentControl()->convertRectToView(screen->segmentControl()->bounds(), window.get());
    // Three quarters of the way across lies in the second of two segments, so a real touch
    // switches to people here, where other tests use switchTo().
    touch.tap(CGPointMake(control.origin.x + control.size.width * 0.75, CGRectGetMidY(control)));
    settle(0.2);
    quiet(screen);
    frame();
    ASSERT_FALSE(screen->friendsArray().empty());
    for (const auto& cell : screen->tableView()->visibleCells()) {
        auto person = std::dynamic_pointer_cast<VLNearbyFriendsTableViewCell>(cell);
        ASSERT_TRUE(person);
        // In a person row the distance has to end where the follow button begins.
        wholeIn(*person->distanceLabel(), person->followBtn()->frame().origin.x);
    }
}

// A forty-character name gives way so that icon and distance stay in the row.
TEST_F(NearbyRowsTest, aLongNameIsCutBeforeTheButtonOrTheEdge) {
    const std::string longName(40, 'W');
    for (double width : {320.0, 375.0}) {
        SCOPED_TRACE(width);
        // The profile is set before the cells are built because they take their width from the
        // main screen, as the check on the work row's frame shows.
        UIScreen::mainScreen().setProfile({{width, 568}, 2});
        VLNearbyFriendsTableViewCell person(UITableViewCellStyle::Value1, "row");
        // The local cell is also called person and hides the helper, hence the qualified name.
        person.updateCellWithData(NearbyRowsTest::person(kBo, longName, 1));
        person.layoutIfNeeded();
        EXPECT_LE(CGRectGetMaxX(person.distanceLabel()->frame()), person.followBtn()->frame().origin.x);
        EXPECT_GT(person.genderImageView()->frame().origin.x, person.titleLabel()->frame().origin.x);
        // The name has to give way, but not vanish: more than 50 points must be left for it even
        // on the 320 point screen.
        EXPECT_GT(person.titleLabel()->frame().size.width, 50);

        VLNearbyWorkTableViewCell work(UITableViewCellStyle::Value1, "row");
        auto info = std::make_shared<VLWorkNearbyInfo>();
        info->wname = "Song";
        info->uname = longName;
        work.updateCellWithData(info);
        work.layoutIfNeeded();
        EXPECT_LE(CGRectGetMaxX(work.distanceLabel()->frame()), width);
        EXPECT_GT(work.genderImageView()->frame().origin.x, work.nameLabel()->frame().origin.x);
        EXPECT_EQ(work.frame().size.width, width);
        EXPECT_EQ(work.frame().size.height, 86);
    }
}

} // namespace

namespace {

// Keeps the reported indexes in order. Comparing the whole list with a single 1 shows both which
// segment was told and that it was told once.
class SegmentLog : public VLNearbyTableViewHeaderViewDelegate {
public:
    void segmentedControlClickWithIndex(long index) override { chosen.push_back(index); }
    std::vector<long> chosen;
};

TEST_F(NearbyRowsTest, theTableHeadersSwitchTellsItsDelegateTheSegment) {
    auto header = std::make_shared<VLNearbyTableViewHeaderView>("header");
    header->setFrame(CGRectMake(0, 100, 375, 40));
    window->addSubview(header);
    auto log = std::make_shared<SegmentLog>();
    header->setDelegate(log);
    // The switch starts on segment 0, so the tap on the right half is a real change. The setup
    // itself must not reach the delegate, or the log would hold more than one entry.
    EXPECT_EQ(header->segmentedCtrl()->selectedSegmentIndex(), 0);
    frame();
    // Touches are given in window coordinates, so the control's bounds are converted before the
    // point is worked out.
    CGRect control =
        header->segmentedCtrl()->convertRectToView(header->segmentedCtrl()->bounds(), window.get());
    touch.tap(CGPointMake(control.origin.x + control.size.width * 0.75, CGRectGetMidY(control)));
    settle(0.2);
    EXPECT_EQ(log->chosen, (std::vector<long>{1}));
}

} // namespace
