// Remote notifications of the started app: the device token's road to the
// push service and the message server, and where a payload leads when it is
// tapped, received while the app runs, or starts the app.
#include "AppStartFixture.h"

#include "app/Root/VLBaseNavigationController.h"
#include "app/Web/VLGameListWebViewController.h"
#include "app/Web/VLWebView.h"
#include "app/neighbours/INowPlayingSongViewController.h"
#include "app/neighbours/IVLChatManager.h"
#include "app/neighbours/IVLMusicResultViewController.h"
#include "app/neighbours/IVLSingViewController.h"
#include "base/Tools/VLUmengManager.h"
#include "platform/system/DeviceInfo.h"
#include "platform/system/PushSimulator.h"
#include "platform/ui/UINavigationItem.h"
#include "ui/songs/VLMusicInfoViewController.h"

#include <nlohmann/json.hpp>

#include <cstdlib>

namespace {

// Implementing the sing interface is what makes a navigation holding this screen count as a take.
// Nothing is recorded when it closes, because the test using it checks only the stacks.
class LoneSingScreen : public UIViewController, public IVLSingViewController {
public:
    void closeView() override {}
};

class RemoteNotificationTest : public AppStartFixture {
protected:
    // The environment belongs to the whole process, so a value left set would decide how the next
    // test's registration goes.
    void TearDown() override {
        unsetenv("LYRANO_PUSH");
        AppStartFixture::TearDown();
    }
    void startLoggedInToday() {
        startLoggedIn();
        // Logged in today: coming back from the background keeps the session.
        ConfigDBManager::sharedManager()->setLastLoginDate(NSDate());
    }
    // The stack must not be empty: back() has no defined result on an empty one. The tests call
    // this only after the app has started.
    std::shared_ptr<UIViewController> topOfRoot() {
        return VLAppDelegate::rootNavController()->viewControllers().back();
    }
    // Counts since the start of the test, so callers compare it with an earlier reading and not
    // with a fixed number.
    size_t chatFetches() { return requests("", "act=list").size(); }
    // Empty when there is no play centre yet as well as when it holds no work, so an empty answer
    // means that nothing was opened for playing.
    std::string playing() {
        auto playCenter = std::dynamic_pointer_cast<INowPlayingSongViewController>(
            VLNeighbours::shared().defaultPlayCenterViewCtrl());
        return playCenter ? playCenter->getCurrentWid() : "";
    }
    // The window is minimised first so that the tap finds the app in the background. Coming back
    // also triggers a chat fetch of its own, which tests that count fetches must add.
    void tapFromBackground(const nlohmann::json& payload) {
        UIApplication::sharedApplication().windowMinimized();
        platform::PushSimulator::tap(payload);
        settle(1);
    }
};

TEST_F(RemoteNotificationTest, theDeviceTokenReachesThePushServiceAndTheMessageServer) {
    // Set before the start, because the app registers for notifications while it starts.
    setenv("LYRANO_PUSH", "on", 1);
    startLoggedInToday();
    auto token = platform::PushService::deviceToken();
    ASSERT_EQ(token.size(), 32u);
    std::string hex;
    for (uint8_t byte : token) {
        static const char digits[] = "0123456789abcdef";
        // The high half of the byte comes first, in lower case: 0xA3 gives 10 and 3, so "a3". The
        // 32 bytes make 64 digits.
        hex += {digits[byte >> 4], digits[byte & 15]};
    }
    ASSERT_TRUE(waitFor([&] { return requests("", "act=reg").size() == 1; }));
    // The "&" on both sides makes this a match of the whole token, so a shortened or lengthened
    // one would not pass.
    EXPECT_NE(requests("", "act=reg")[0].target.find("&token=" + hex + "&"), std::string::npos);
    bool registered = false;
    // The service records other calls too, so one entry with the right name and the same bytes is
    // enough.
    for (const auto& call : platform::PushService::shared().calls())
        registered |= call.name == "deviceToken" && call.deviceToken == token;
    EXPECT_TRUE(registered);
    EXPECT_TRUE(VLNeighbours::shared().getChatManager()->isCanNotification());
}

TEST_F(RemoteNotificationTest, aFailedRegistrationLeavesNotificationsOff) {
    setenv("LYRANO_PUSH", "off", 1);
    startLoggedInToday();
    // There is no event to wait for when registration fails, so the test gives a late request time
    // to appear before it checks that none was sent.
    settle(2);
    EXPECT_TRUE(requests("", "act=reg").empty());
    for (const auto& call : platform::PushService::shared().calls())
        EXPECT_NE(call.name, "deviceToken");
    EXPECT_FALSE(VLNeighbours::shared().getChatManager()->isCanNotification());
}

// The four kinds run one after another in the same app, each opening above what the last one left.
// The kind and the target are sent as numbers in some payloads and as text in others, and both
// forms must work.
TEST_F(RemoteNotificationTest, aTappedPayloadOpensWhatItsKindNames) {
    startLoggedInToday();
    tapFromBackground({{"t", 1}, {"c", 5001}});
    // The number 5001 from the payload reaches the play centre as text.
    EXPECT_EQ(playing(), "5001");
    EXPECT_EQ(VLUmengManager::playUmengType(), 14);

    tapFromBackground({{"t", "2"}, {"c", "http://event.invalid/m?id=3"}, {"title", "赛事"}});
    auto page = std::dynamic_pointer_cast<VLGameListWebViewController>(topOfRoot());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->webView()->pRequest(), "http://event.invalid/m?id=3");
    EXPECT_EQ(page->navItem()->title(), "赛事");

    tapFromBackground({{"t", 3}, {"c", "7"}, {"title", "新歌榜"}});
    ASSERT_TRUE(std::dynamic_pointer_cast<IVLMusicResultViewController>(topOfRoot()));
    EXPECT_EQ(topOfRoot()->title(), "新歌榜");

    tapFromBackground({{"t", 4}, {"c", 321}, {"name", "月亮"}, {"artist", "歌手"}});
    auto info = std::dynamic_pointer_cast<VLMusicInfoViewController>(topOfRoot());
    // On failure this prints the type of the screen that is really on top.
    ASSERT_TRUE(info) << typeid(*topOfRoot()).name();
    // For this kind the target is the song's rid, while the name and artist come from fields of
    // their own.
    EXPECT_EQ(info->songInfo()->rid, 321);
    EXPECT_EQ(info->songInfo()->name, "月亮");
    EXPECT_EQ(info->songInfo()->artist, "歌手");
    // The taps also brought the minimised app back to the front.
    EXPECT_EQ(UIApplication::sharedApplication().applicationState(), UIApplicationState::Active);
}

TEST_F(RemoteNotificationTest, payloadsThatOpenNothingFetchTheChatMessages) {
    startLoggedInToday();
    auto screens = VLAppDelegate::rootNavController()->viewControllers().size();
    struct Case {
        nlohmann::json payload;
        bool tapped;
    };
    // The tapped payloads have kind 0, an unknown kind, no kind, and an array where an object is
    // expected. The untapped ones name valid targets, and show that a payload received while the
    // app runs opens nothing by itself.
    for (const auto& c : std::vector<Case>{{{{"t", 0}}, true},
                                           {{{"t", 9}, {"c", 1}}, true},
                                           {{{"c", 1}}, true},
                                           {nlohmann::json::array(), true},
                                           {{{"t", 1}, {"c", 5001}}, false},
                                           {{{"t", 2}, {"c", "http://e.invalid/"}}, false},
                                           {{{"t", 3}, {"c", 7}}, false},
                                           {{{"t", 4}, {"c", 321}}, false}}) {
        SCOPED_TRACE(c.payload.dump());
        size_t before = chatFetches();
        if (c.tapped)
            tapFromBackground(c.payload);
        else
            platform::PushSimulator::receive(c.payload);
        // Coming back from the background fetches once on its own.
        size_t expected = before + 1 + (c.tapped ? 1 : 0);
        // With 3 fetches before, a received payload must lead to 4 and a tapped one to 5: one for
        // the payload and one for the return from the background.
        ASSERT_TRUE(waitFor([&] { return chatFetches() == expected; }));
        EXPECT_EQ(VLAppDelegate::rootNavController()->viewControllers().size(), screens);
        EXPECT_EQ(playing(), "");
    }
}

TEST_F(RemoteNotificationTest, aRobotNotificationIsCountedOnlyWhenTapped) {
    startLoggedInToday();
    auto robotClicks = [] {
        size_t count = 0;
        // The comparison adds 1 for a matching event and 0 for any other.
        for (const auto& event : platform::AnalyticsService::shared().events())
            count += event.event == "VL_ROBOT_MSG";
        return count;
    };
    platform::PushSimulator::receive({{"r", 1}});
    EXPECT_EQ(robotClicks(), 0u);
    // The robot mark is counted apart from the kind: kind 0 opens nothing, yet the tap is still
    // recorded. The mark may be text as well as a number.
    tapFromBackground({{"r", "2"}, {"t", 0}});
    EXPECT_EQ(robotClicks(), 1u);
}

TEST_F(RemoteNotificationTest, aTargetIsDroppedOverATakeInProgress) {
    startLoggedInToday();
    auto take = std::make_shared<VLBaseNavigationController>(std::make_shared<LoneSingScreen>());
    VLAppDelegate::rootNavController()->presentViewController(take, false);
    settle(1);
    auto before = topOfRoot();
    // The address is a valid target, so only the take on screen can be the reason that neither the
    // take's stack nor the root's changes.
    tapFromBackground({{"t", 2}, {"c", "http://event.invalid/m"}});
    EXPECT_EQ(take->viewControllers().size(), 1u);
    EXPECT_EQ(topOfRoot(), before);
    // Above a screen that is not a take, the target is pushed on its navigation.
    take->dismissViewControllerAnimated(false);
    settle(1);
    auto other = std::make_shared<VLBaseNavigationController>(std::make_shared<UIViewController>());
    VLAppDelegate::rootNavController()->presentViewController(other, false);
    settle(1);
    tapFromBackground({{"t", 2}, {"c", "http://event.invalid/m"}});
    // The plain screen at the bottom and the page of the target above it.
    EXPECT_EQ(other->viewControllers().size(), 2u);
}

TEST_F(RemoteNotificationTest, aStartFromANotificationOpensItsTarget) {
    setVersion("3.0.0");
    ConfigDBManager::sharedManager()->setIsNotFirstTimeRun();
    // The payload is handed over with the launch options, so no tap follows. The target has to be
    // kept through the start and opened once the app's screens are there.
    start("3.0.0", platform::PushSimulator::launchOptions({{"t", 1}, {"c", 5002}}));
    settle(4);
    EXPECT_EQ(playing(), "5002");
}

} // namespace
