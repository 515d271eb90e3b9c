// The started app through the desktop's life cycle, phone calls and media keys.
#include "AppStartFixture.h"

#include "app/VLShellNotifications.h"
#include "platform/system/CTCallCenter.h"
#include "platform/ui/UITouch.h"

#include <fstream>
#include <sstream>
#include <thread>

namespace {

// Takes the started app through minimizing, restoring, a media key, phone calls and quitting, and
// checks what it posts, logs, counts and saves. Most results arrive through the notification
// centre: a watcher counts the posts of one name and keeps the last object, from its making to the
// end of its scope, so it must stand before the action it measures. It registers under its own
// address and must not be copied. Analytics counts run on through a test and are compared with a
// value read beforehand, while the request log is cleared instead.
struct PostWatcher {
    explicit PostWatcher(const std::string& name) {
        NSNotificationCenter::defaultCenter().addObserver(this, name,
                                                          [this](const NSNotification& notification) {
                                                              ++posts;
                                                              object = notification.object;
                                                          });
    }
    ~PostWatcher() { NSNotificationCenter::defaultCenter().removeObserver(this); }
    int posts = 0;
    std::shared_ptr<void> object;
};

class LifeCycleTest : public AppStartFixture {
protected:
    // The analytics events of that name counted so far.
    static size_t events(const std::string& name) {
        auto all = platform::AnalyticsService::shared().events();
        return static_cast<size_t>(
            std::count_if(all.begin(), all.end(), [&](const auto& event) { return event.event == name; }));
    }
    // Every line the app's log file holds.
    static std::string logText() {
        // Opened anew at each call, so it shows the lines written up to then; a file that cannot
        // be opened gives an empty string.
        std::ifstream file(VLLog::getLogFilePath());
        std::stringstream lines;
        lines << file.rdbuf();
        return lines.str();
    }
};

TEST_F(LifeCycleTest, backgroundAndForegroundReportAndRefetch) {
    start();
    auto& app = UIApplication::sharedApplication();
    // A badge other than zero, so that the zero read after minimizing shows the app cleared it.
    app.setApplicationIconBadgeNumber(5);
    // The start may have counted events already, so the checks below look for one more than these.
    size_t exits = events("VL_EXIT"), starts = events("VL_START");
    app.windowMinimized();
    EXPECT_EQ(app.applicationIconBadgeNumber(), 0);
    EXPECT_EQ(app.backgroundTaskCount(), 1u);
    EXPECT_NE(VLAppDelegate::backgroundTaskIdentifier(), UIBackgroundTaskInvalid);
    EXPECT_EQ(events("VL_EXIT"), exits + 1);
    // The task ends only when the system's allowance runs out.
    app.expireBackgroundTasksForTesting();
    EXPECT_EQ(app.backgroundTaskCount(), 0u);
    // The system's count and the app's own identifier must both be back: a stale identifier would
    // name a task that has ended.
    EXPECT_EQ(VLAppDelegate::backgroundTaskIdentifier(), UIBackgroundTaskInvalid);

    // Drops the requests of the start, so that the single one counted at the end belongs to the
    // return to the foreground.
    standIn.service().requests().clear();
    PostWatcher updated(VLShellNotifications::kConfigInfoUpdated);
    app.windowRestored();
    EXPECT_EQ(events("VL_START"), starts + 1);
    ASSERT_TRUE(waitFor([&] { return updated.posts == 1; }));
    EXPECT_EQ(requests("config", "/uc/s").size(), 1u);
}

TEST_F(LifeCycleTest, refusedBackgroundTaskIsLogged) {
    start();
    VLLog::setShouldWriteLog(true);
    auto& app = UIApplication::sharedApplication();
    // Refused only now, after the start, so the refusal meets the task asked for on minimizing.
    app.setRefusesBackgroundTasksForTesting(true);
    app.windowMinimized();
    settle(0.1);
    EXPECT_EQ(VLAppDelegate::backgroundTaskIdentifier(), UIBackgroundTaskInvalid);
    EXPECT_NE(logText().find("Failed to start background task! interval:"), std::string::npos);
}

TEST_F(LifeCycleTest, mediaKeyIsPostedWithItsEvent) {
    start();
    PostWatcher keys("vlNotificationReceiveLineControlEvent");
    auto& app = UIApplication::sharedApplication();
    app.beginReceivingRemoteControlEvents();
    // Asserted so that a missing post below cannot be blamed on a key that was never accepted.
    ASSERT_TRUE(app.sendRemoteControlEvent(UIEventSubtype::RemoteControlTogglePlayPause));
    ASSERT_EQ(keys.posts, 1);
    // The object is held as a void pointer and this cast checks nothing; it is right only while
    // the app posts the UIEvent itself.
    auto event = std::static_pointer_cast<UIEvent>(keys.object);
    ASSERT_TRUE(event);
    EXPECT_EQ(event->subtype(), UIEventSubtype::RemoteControlTogglePlayPause);
}

TEST_F(LifeCycleTest, callEventsFromTheTelephonyThreadArePostedOnTheMainThread) {
    start();
    PostWatcher calls("vlNotificationCallStatusChanged");
    // Once false it stays false, so one post off the main thread is enough to fail. It would stay
    // true with no posts at all, which the count of four rules out.
    bool onMain = true;
    NSNotificationCenter::defaultCenter().addObserver(
        this, "vlNotificationCallStatusChanged",
        [&](const NSNotification&) { onMain = onMain && platform::RunLoop::main().isMainThread(); });
    // Five states go in and four posts are expected: the last, a literal and not one of the
    // constants, must post nothing.
    std::thread telephony([] {
        for (const char* state : {CTCallStateIncoming, CTCallStateConnected, CTCallStateDisconnected,
                                  CTCallStateDialing, "CTCallStateOnHold"})
            CTCallCenter::deliverCallEventForTesting({"call-1", state});
    });
    // After the join all five deliveries are done, while the main loop has not run since, so a
    // count of zero means they are waiting there. The settle below lets them through.
    telephony.join();
    // Nothing is posted from the telephony thread itself.
    EXPECT_EQ(calls.posts, 0);
    settle(0.1);
    EXPECT_EQ(calls.posts, 4);
    EXPECT_TRUE(onMain);
    NSNotificationCenter::defaultCenter().removeObserver(this);
}

// Quitting (the window closed, Ctrl-C, SIGTERM) goes through the background,
// so what is saved there is saved: here the login record.
TEST_F(LifeCycleTest, quittingLeavesThroughTheBackgroundAndSaves) {
    start();
    std::vector<std::string> calls;
    for (const char* name :
         {UIApplicationWillResignActiveNotification, UIApplicationDidEnterBackgroundNotification,
          UIApplicationWillTerminateNotification})
        NSNotificationCenter::defaultCenter().addObserver(
            this, name, [&calls, name](const NSNotification&) { calls.push_back(name); });
    // Changed in memory only and not saved here, so the record can reach the database only on the
    // way out.
    auto& info = LoginManager::defaultManager().loginDataInfo();
    info.uid = "10001";
    info.sid = "session-10001";
    UIApplication::sharedApplication().terminate();
    NSNotificationCenter::defaultCenter().removeObserver(this);
    EXPECT_EQ(calls, (std::vector<std::string>{UIApplicationWillResignActiveNotification,
                                               UIApplicationDidEnterBackgroundNotification,
                                               UIApplicationWillTerminateNotification}));
    // Empties the manager's memory first, so that the user id read below has to come from the
    // database.
    LoginManager::defaultManager().resetForTesting();
    LoginManager::defaultManager().loadLoginInfoFromDB();
    EXPECT_EQ(LoginManager::defaultManager().getUID(), "10001");
}

} // namespace
