#include "SettingScreensFixture.h"

#include "app/Setting/VLAboutViewController.h"
#include "app/Setting/VLBlackViewController.h"
#include "app/Setting/VLSettingViewController.h"
#include "app/VLShellNotifications.h"
#include "http/chat/VLHTTPChatModel.h"
#include "http/urlutil/VLBaseUrlUtil.h"
#include "platform/ui/UILabel.h"
#include "support/StartedRequests.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using devservice::ScriptedReply;

namespace {

namespace fs = std::filesystem;

// In English: "You are not logged in yet, please log in first!" The account rows show it in place
// of their own screens.
constexpr const char* kLoginAsk = "您还没有登录，请先登录！";

class SettingViewControllerTest : public SettingScreensFixture {
protected:
    // The test mode is a static setting that outlives the screen. A test that stops between the
    // two taps on the switch would otherwise leave the following tests talking to the test
    // environment.
    void TearDown() override {
        VLBaseUrlUtil::setInTestMode(false);
        SettingScreensFixture::TearDown();
    }

    // Made as the side menu makes it, through the neighbours.
    std::shared_ptr<VLSettingViewController> open() {
        VLSettingViewController::installInNeighbours();
        auto screen = std::dynamic_pointer_cast<VLSettingViewController>(
            VLNeighbours::shared().makeSettingViewController());
        EXPECT_TRUE(screen);
        push(screen);
        // The cache row gets its text from a measurement, so the screen counts as ready once that
        // text is no longer empty. No particular size is awaited here; a test that needs one waits
        // for it itself.
        EXPECT_TRUE(waitFor([&] { return detail(screen, {1, 0}) != ""; }));
        return screen;
    }
    // Scrolls first, because a table view hands out cells only for rows in view. The "<no cell>"
    // text keeps a missing cell or label apart from a label that is merely empty.
    std::string detail(const std::shared_ptr<VLSettingViewController>& screen, NSIndexPath path) {
        screen->tableView()->scrollToRowAtIndexPath(path, false);
        auto cell = screen->tableView()->cellForRowAtIndexPath(path);
        return cell && cell->detailTextLabel() ? cell->detailTextLabel()->text() : "<no cell>";
    }
    // Reads the service's own record as text, "1" for followers only and "0" for everybody, so a
    // test can tell a stored change from one that only the row shows.
    std::string restrictedAtTheStandIn(const std::string& uid) {
        return stateValue("SELECT restricted FROM profiles WHERE uid = '" + uid + "'");
    }
    // Chooses a permission from the sheet of the message row.
    void choosePermission(const std::shared_ptr<VLSettingViewController>& screen, long index) {
        // Taken before the sheet opens, so any HUD call above this count was caused by this
        // choice.
        size_t answered = hud->calls.size();
        tapRow(screen->tableView(), {0, 1});
        auto sheet = screen->permissionSheet();
        // A failed ASSERT leaves only this helper; the calling test goes on with its next line.
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->buttonTitleAtIndex(0), VLSettingViewController::kAllCanChat);
        EXPECT_EQ(sheet->buttonTitleAtIndex(1), VLSettingViewController::kFollowersCanChat);
        EXPECT_EQ(sheet->buttonTitleAtIndex(2), "取消");
        answerSheet(sheet, index);
        // A change shows the loading HUD; its answer shows or hides something more.
        if (hud->calls.size() > answered) {
            // With 4 calls before the choice, the loading HUD makes 5 and the answer makes 6,
            // which ends the wait. Cancelling, or choosing what is in force, adds no call and
            // skips this block.
            EXPECT_TRUE(waitFor([&] { return hud->calls.size() > answered + 1; }));
        }
        wait(0.3);
    }
    static void fillPictureCache(const std::vector<size_t>& sizes) {
        auto folder = platform::WebImageCache::sharedImageCache().diskCachePath();
        fs::create_directories(folder);
        int next = 0;
        for (size_t size : sizes) {
            // Takes the next free name, so a second call adds to the folder instead of
            // overwriting: with file0 to file2 present, it writes file3.
            while (fs::exists(folder + "/file" + std::to_string(next)))
                ++next;
            std::ofstream(folder + "/file" + std::to_string(next), std::ios::binary)
                << std::string(size, 'c');
        }
    }
    // The error_code forms do not throw, so a folder that does not exist counts as 0 files.
    // Emptying the folder and removing it both satisfy a test that expects none.
    static size_t filesInPictureCache() {
        std::error_code error;
        auto folder = platform::WebImageCache::sharedImageCache().diskCachePath();
        size_t count = 0;
        for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
            ++count;
        return count;
    }
    // The pop itself is immediate; the wait lets the work it leaves behind finish, such as the
    // measurement on return or the release of the popped screen.
    void goBack() {
        nav->popViewControllerAnimated(false);
        wait(0.5);
    }
};

TEST_F(SettingViewControllerTest, loggedOutTheAccountRowsAskForALoginAndTheRestWorks) {
    auto screen = open();
    EXPECT_FALSE(screen->signOutBtn()->superview()) << "no sign-out footer while logged out";
    EXPECT_FALSE(screen->switchTestModeBtn());
    for (long row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        tapRow(screen->tableView(), {0, row});
        ASSERT_TRUE(shownAlert());
        EXPECT_EQ(shownAlert()->message(), kLoginAsk);
        EXPECT_EQ(top(), screen) << "nothing opens before the answer";
        // Button 0 dismisses the alert and stays on the settings, which row 0 covers. Button 1
        // goes to the login screen, which rows 1 and 2 cover.
        answerAlert(row == 0 ? 0 : 1);
        if (row == 0) {
            EXPECT_EQ(top(), screen);
            continue;
        }
        EXPECT_EQ(topPlaceholderName(), "VLLoginViewController");
        goBack();
    }

    tapRow(screen->tableView(), {1, 0});
    EXPECT_EQ(hudCalls("text:清理成功"), 1u);
    EXPECT_EQ(detail(screen, {1, 0}), "0.00M");
    tapRow(screen->tableView(), {2, 0});
    EXPECT_TRUE(std::dynamic_pointer_cast<VLAboutViewController>(top()));
    // Logged out there is no account to ask about, so opening the screen must not have fetched the
    // permission.
    EXPECT_EQ(seenWith("act=getpermission"), 0u);
}

TEST_F(SettingViewControllerTest, loggedInTheRowsShowTheAccountAndOpenTheirScreens) {
    logInAs(kLyra, "Lyra");
    auto screen = open();
    EXPECT_EQ(detail(screen, {0, 0}), "Lyra");
    ASSERT_TRUE(screen->signOutBtn()->superview());
    EXPECT_EQ(screen->signOutBtn()->frame().size, CGSizeMake(300, 40));
    EXPECT_EQ(screen->signOutBtn()->titleForState(UIControlStateNormal), "退出登录");

    tapRow(screen->tableView(), {0, 0});
    EXPECT_EQ(topPlaceholderName(), "VLAccountSettingViewController");
    goBack();
    // Row {0, 1} is left out here because it opens a permission sheet rather than a screen;
    // choosePermission() covers it.
    tapRow(screen->tableView(), {0, 2});
    EXPECT_TRUE(std::dynamic_pointer_cast<VLBlackViewController>(top()));
}

TEST_F(SettingViewControllerTest, theFetchedPermissionIsShownAndStored) {
    struct Case {
        const char* name;
        std::string reply;
        const char* shown;
        bool stored;
    };
    // A permission of 1 restricts writing to followers, also when it comes as the text "1". A 0, a
    // missing key and a value that is no number all mean everybody. The last column is the
    // expected allowAllChat().
    const Case cases[] = {
        {"only followers", R"({"status":0,"permission":1})", VLSettingViewController::kFollowersCanChat,
         false},
        {"everybody", R"({"status":0,"permission":0})", VLSettingViewController::kAllCanChat, true},
        {"no key", R"({"status":0})", VLSettingViewController::kAllCanChat, true},
        {"a text", R"({"status":0,"permission":"1"})", VLSettingViewController::kFollowersCanChat, false},
        {"an object", R"({"status":0,"permission":{}})", VLSettingViewController::kAllCanChat, true},
    };
    logInAs(kLyra, "Lyra");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The stored value is the opposite, so only the fetch can show the expected text.
        ConfigDBManager::sharedManager()->setAllowAllChat(!c.stored);
        // Has to be scripted before open(), as the screen asks for the permission when it appears.
        service().scriptNext("api", kMessagePath, ScriptedReply(200, c.reply));
        // Earlier rounds of the loop have already sent this request, so each round checks for one
        // more than before instead of a fixed total.
        size_t fetched = seenWith("act=getpermission");
        auto screen = open();
        EXPECT_TRUE(waitFor([&] { return detail(screen, {0, 1}) == c.shown; }));
        EXPECT_EQ(seenWith("act=getpermission"), fetched + 1);
        EXPECT_EQ(ConfigDBManager::sharedManager()->allowAllChat(), c.stored);
        goBack();
    }
}

TEST_F(SettingViewControllerTest, changingThePermissionAsksTheServiceOnlyForAChange) {
    logInAs(kLyra, "Lyra");
    auto screen = open();
    // The first fetch has to be over before anything is chosen; an answer arriving later could
    // overwrite the row and the stored value that the choices below are checked against.
    ASSERT_TRUE(waitFor([&] { return seenWith("act=getpermission") == 1; }));
    wait(0.3);
    EXPECT_EQ(detail(screen, {0, 1}), VLSettingViewController::kAllCanChat);

    // Index 0 is already in force and index 2 is the cancel button, so neither may send a request.
    choosePermission(screen, 0);
    choosePermission(screen, 2);
    EXPECT_EQ(seenWith("setpermission") + seenWith("cancelpermission"), 0u)
        << "what is in force sends nothing";

    choosePermission(screen, 1);
    EXPECT_EQ(hudCalls("loading:修改中"), 1u);
    EXPECT_EQ(hudCalls("text:修改成功"), 1u);
    EXPECT_EQ(restrictedAtTheStandIn(kLyra), "1");
    EXPECT_EQ(detail(screen, {0, 1}), VLSettingViewController::kFollowersCanChat);
    EXPECT_FALSE(ConfigDBManager::sharedManager()->allowAllChat());

    // The service already lets everybody write: its 301 counts as done.
    stateRun("UPDATE profiles SET restricted = 0 WHERE uid = '10001'");
    choosePermission(screen, 0);
    EXPECT_EQ(hudCalls("text:修改成功"), 2u);
    EXPECT_EQ(detail(screen, {0, 1}), VLSettingViewController::kAllCanChat);
    EXPECT_TRUE(ConfigDBManager::sharedManager()->allowAllChat());

    // Any other failure keeps the row; the request layer's message takes the HUD's place and stays.
    service().scriptNext("api", kMessagePath, ScriptedReply(200, R"({"status":1001,"msg":"busy"})"));
    choosePermission(screen, 1);
    EXPECT_EQ(hudCalls("text:系统错误，请稍后再试"), 1u);
    // Being the last call shows that nothing hid the message afterwards, as a late removal of the
    // loading HUD would.
    EXPECT_EQ(hud->calls.back(), "text:系统错误，请稍后再试");
    EXPECT_EQ(hudCalls("text:修改成功"), 2u);
    EXPECT_EQ(detail(screen, {0, 1}), VLSettingViewController::kAllCanChat);
    EXPECT_EQ(restrictedAtTheStandIn(kLyra), "0");
}

TEST_F(SettingViewControllerTest, theCacheRowMeasuresOnEveryAppearanceAndEmptiesTheFolder) {
    // 2097152 + 1048576 + 524288 = 3670016 bytes. Divided by 1048576 that is 3.5, which the row
    // shows as "3.50M".
    fillPictureCache({2097152, 1048576, 524288});
    auto screen = open();
    EXPECT_TRUE(waitFor([&] { return detail(screen, {1, 0}) == "3.50M"; }));
    EXPECT_EQ(screen->cacheSize(), 3670016);

    tapRow(screen->tableView(), {2, 0});
    ASSERT_TRUE(std::dynamic_pointer_cast<VLAboutViewController>(top()));
    // Added while the about screen covers the settings, so only a new measurement can show it:
    // 4718592 bytes, or "4.50M".
    fillPictureCache({1048576});
    goBack();
    EXPECT_TRUE(waitFor([&] { return detail(screen, {1, 0}) == "4.50M"; })) << "measured again on return";

    tapRow(screen->tableView(), {1, 0});
    EXPECT_EQ(filesInPictureCache(), 0u);
    // Checked without waiting: the row has to read zero by the time the tap has been handled, not
    // after a later measurement.
    EXPECT_EQ(detail(screen, {1, 0}), "0.00M");
    EXPECT_EQ(hudCalls("text:清理成功"), 1u);
}

TEST_F(SettingViewControllerTest, signingOutCancelsEveryTransferEndsTheSessionAndLeaves) {
    logInAs(kLyra, "Lyra");
    // Kept from before the sign-out, to ask the service about this very session once the app has
    // logged out.
    auto sid = LoginManager::defaultManager().getSID();
    auto screen = open();
    for (const char* path : {"/slow-a", "/slow-b"})
        service().scriptNext("space", path, ScriptedReply::trickle(1, 0.05, std::string(2000, 't')));
    // Counts success and failure blocks alike. A cancelled transfer must call neither, so the
    // count has to stay 0.
    int blocks = 0;
    for (const char* path : {"/slow-a", "/slow-b"})
        VLHTTPManager::defaultManager().GetRequest(
            service().baseUrl("space") + path, [&](const std::string&) { ++blocks; },
            [&](const NSErrorPtr&) { ++blocks; });
    ASSERT_TRUE(waitFor([&] { return seenWith("/slow-a") + seenWith("/slow-b") == 2; }));

    PostedNotifications posts(VLShellNotifications::kLoginStateChanged);
    tap(screen->signOutBtn());
    EXPECT_EQ(hudCalls("loading:退出登录中"), 1u);
    ASSERT_TRUE(waitFor([&] { return !posts.objects.empty(); }));
    EXPECT_TRUE(posts.onceWithNo());
    EXPECT_TRUE(service().requests().waitForDisconnects(2, 20)) << "the stand-in sees both transfers end";
    // Leaves time for a block that should not run; without this pause a late call would go
    // unnoticed.
    wait(1);
    EXPECT_EQ(blocks, 0);
    EXPECT_FALSE(service().state().hasLiveSession(kLyra, sid));
    EXPECT_EQ(top(), root);
}

TEST_F(SettingViewControllerTest, backingOutOfASlowSignOutStillLogsOutWhenTheServiceAnswers) {
    logInAs(kLyra, "Lyra");
    auto sid = LoginManager::defaultManager().getSID();
    // A weak pointer watches the screen without keeping it alive. The block below ends the test's
    // own strong reference, so expiry shows that the pending logout does not hold the screen
    // either.
    std::weak_ptr<VLSettingViewController> gone;
    service().scriptNext("api", "/nvl/mobile/LogOut", ScriptedReply::late(2.0));
    PostedNotifications posts(VLShellNotifications::kLoginStateChanged);
    {
        auto screen = open();
        gone = screen;
        tap(screen->signOutBtn());
        ASSERT_TRUE(waitFor([&] { return seenWith("/LogOut") == 1; }));
        goBack();
    }
    EXPECT_TRUE(gone.expired()) << "the screen is gone before the service answers";
    ASSERT_TRUE(waitFor([&] { return !posts.objects.empty(); }));
    EXPECT_TRUE(posts.onceWithNo());
    EXPECT_FALSE(service().state().hasLiveSession(kLyra, sid));
    EXPECT_EQ(top(), root);
}

TEST_F(SettingViewControllerTest, signingOutWithoutNetworkOrWithAFailedLogout) {
    logInAs(kLyra, "Lyra");
    auto sid = LoginManager::defaultManager().getSID();
    {
        auto screen = open();
        service().scriptNext("api", "/nvl/mobile/LogOut",
                             ScriptedReply(200, R"({"status":1001,"msg":"busy"})"));
        PostedNotifications posts(VLShellNotifications::kLoginStateChanged);
        // Its answer takes the loading HUD down: one still on the way would
        // put its HUD over the next screen's button.
        StartedRequests loggingOut([&] { tap(screen->signOutBtn()); });
        ASSERT_TRUE(waitFor([&] { return loggingOut.answered() && seenWith("/LogOut") == 1; }));
        // Nothing marks the absence of a notification, so the test gives it a second to turn up
        // before checking that the login still stands.
        wait(1);
        EXPECT_TRUE(posts.objects.empty());
        EXPECT_TRUE(service().state().hasLiveSession(kLyra, sid)) << "still logged in";
        EXPECT_EQ(top(), screen);
        goBack();
    }
    setNetwork(platform::Reachability::kNotReachable);
    auto screen = open();
    // Created after the first part's listener has gone out of scope, so onceWithNo() judges the
    // offline sign-out alone.
    PostedNotifications posts(VLShellNotifications::kLoginStateChanged);
    tap(screen->signOutBtn());
    wait(0.6);
    EXPECT_TRUE(posts.onceWithNo());
    // The one request is that of the refused logout above. Without a network the app logs out on
    // its own and returns to the root screen.
    EXPECT_EQ(seenWith("/LogOut"), 1u) << "no request without a network";
    EXPECT_EQ(top(), root);
}

TEST_F(SettingViewControllerTest, onlyStaffSeeTheTestEnvironmentSwitch) {
    struct Case {
        const char* uid;
        const char* userName;
        bool staff;
    };
    for (const Case c : {Case{"", "", false}, Case{kLyra, "lyra", false}, Case{"10009", "ops_lin", true}}) {
        SCOPED_TRACE(c.userName);
        // Ends the login of the round before, so the case with the empty uid really runs logged
        // out.
        LoginManager::defaultManager().resetForTesting();
        if (*c.uid)
            logInAs(c.uid, "", c.userName);
        auto screen = open();
        ASSERT_EQ(static_cast<bool>(screen->switchTestModeBtn()), c.staff);
        goBack();
    }
    // The last case of the loop is the staff member, and that login still holds here, so the
    // switch is present.
    auto screen = open();
    auto button = screen->switchTestModeBtn();
    ASSERT_TRUE(button);
    EXPECT_EQ(button->superview(), screen->bottomBarView());
    EXPECT_EQ(button->titleForState(UIControlStateNormal), "切换到测试环境");
    EXPECT_EQ(button->titleForState(UIControlStateSelected), "切换到正式环境");
    EXPECT_FALSE(button->isSelected());

    tap(button);
    EXPECT_TRUE(button->isSelected());
    EXPECT_TRUE(VLBaseUrlUtil::isInTestMode());
    bool answered = false;
    // The request serves only to see where it is sent. Success and failure both count as an
    // answer, since the test looks at the role of the host that received it.
    VLHTTPChatModel::defaultModel().fetchBlack([&](const auto&) { answered = true; },
                                               [&](const auto&) { answered = true; });
    ASSERT_TRUE(waitFor([&] { return answered; }));
    EXPECT_EQ(seen().back().role, "api_test");
    tap(button);
    EXPECT_FALSE(VLBaseUrlUtil::isInTestMode());
}

} // namespace
