/*
 * Drives the shared application object through launch, minimise and restore, memory warnings,
 * status bar changes, background tasks, URL opening, shakes and media keys, and checks what comes
 * out. In ApplicationTest the delegate and a set of notification observers write to one list, so
 * comparing that list checks both the calls and their order. RemoteEventTest instead uses a
 * delegate that is itself a responder, to see where events end when they climb the responder
 * chain. The application object outlives a single test, so both fixtures reset it before and after
 * each one.
 */
#include "ControllerTest.h"

#include "platform/foundation/NSNotificationCenter.h"
#include "platform/graphics/GraphicsLog.h"
#include "platform/system/IdleTimer.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UITouch.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

using Calls = std::vector<std::string>;

// Records every delegate call and, after it, the notification that follows.
class RecordingAppDelegate : public UIApplicationDelegate {
public:
    bool didFinishLaunchingWithOptions(UIApplication&, const UIApplicationLaunchOptions&) override {
        calls.push_back("launch");
        return true;
    }
    void applicationWillResignActive(UIApplication&) override { calls.push_back("resign"); }
    void applicationDidEnterBackground(UIApplication&) override { calls.push_back("background"); }
    void applicationWillEnterForeground(UIApplication&) override { calls.push_back("foreground"); }
    void applicationDidBecomeActive(UIApplication&) override { calls.push_back("active"); }
    void applicationDidReceiveMemoryWarning(UIApplication&) override { calls.push_back("memory"); }
    // The fixture's observers append here too, so a delegate call and its notification land next
    // to each other in the order they happened.
    Calls calls;
};

class ApplicationTest : public ControllerTest {
protected:
    void SetUp() override {
        ControllerTest::SetUp();
        app().resetForTesting();
        // The observers look up the delegate when a notification arrives, not now. They capture
        // the fixture itself, so TearDown has to remove them before it is destroyed.
        for (const char* name :
             {UIApplicationWillResignActiveNotification, UIApplicationDidEnterBackgroundNotification,
              UIApplicationWillEnterForegroundNotification, UIApplicationDidBecomeActiveNotification,
              UIApplicationDidChangeStatusBarFrameNotification, UIApplicationDidFinishLaunchingNotification})
            NSNotificationCenter::defaultCenter().addObserver(
                this, name, [this, name](const NSNotification&) { delegate->calls.push_back(name); });
    }
    void TearDown() override {
        // Observers go first, so that a notification posted during the reset could no longer reach
        // this fixture.
        NSNotificationCenter::defaultCenter().removeObserver(this);
        app().resetForTesting();
        ControllerTest::TearDown();
    }
    static UIApplication& app() { return UIApplication::sharedApplication(); }

    std::shared_ptr<RecordingAppDelegate> delegate = std::make_shared<RecordingAppDelegate>();
};

TEST_F(ApplicationTest, minimiseAndRestoreGiveTheLifeCycleInOrder) {
    app().launch(delegate);
    // Launching goes straight to active: a first start has no foreground pair, which belongs to a
    // return from the background.
    EXPECT_EQ(delegate->calls, (Calls{"launch", UIApplicationDidFinishLaunchingNotification, "active",
                                      UIApplicationDidBecomeActiveNotification}));
    // Drops the four launch entries, so the comparison at the end covers the round trip alone.
    delegate->calls.clear();
    app().windowMinimized();
    EXPECT_EQ(app().applicationState(), UIApplicationState::Background);
    app().windowMinimized(); // a second minimise is no new departure
    app().windowRestored();
    app().windowRestored();
    EXPECT_EQ(app().applicationState(), UIApplicationState::Active);
    // Four window calls give eight entries, one delegate call and one notification for each of
    // four steps. Had the repeated minimise or restore counted, the list would be longer.
    EXPECT_EQ(delegate->calls, (Calls{"resign", UIApplicationWillResignActiveNotification, "background",
                                      UIApplicationDidEnterBackgroundNotification, "foreground",
                                      UIApplicationWillEnterForegroundNotification, "active",
                                      UIApplicationDidBecomeActiveNotification}));
}

TEST_F(ApplicationTest, memoryWarningReachesTheDelegateAndLoadedScreens) {
    app().launch(delegate);
    auto a = screen("A");
    window->setRootViewController(a);
    // This screen is never given to the window, so it must stay out of the log checked below.
    auto unloaded = screen("U");
    delegate->calls.clear();
    // The comparison below is exact, so whatever showing the first screen logged has to go.
    log.clear();
    app().didReceiveMemoryWarning();
    EXPECT_EQ(delegate->calls, Calls{"memory"});
    EXPECT_EQ(log, Calls{"A:memoryWarning"});
}

TEST_F(ApplicationTest, inCallBarChangesTheFrameWithANotification) {
    // The delegate is set without a launch, so the list holds no launch entries when the frame
    // change is checked.
    app().setDelegate(delegate);
    EXPECT_EQ(app().statusBarFrame().size.height, 20);
    app().setInCallStatusBarForTesting(true);
    EXPECT_EQ(app().statusBarFrame().size.height, 40);
    EXPECT_EQ(delegate->calls, Calls{UIApplicationDidChangeStatusBarFrameNotification});
    // The in-call state is still on here, yet hiding wins: the height goes from 40 to 0, and at
    // once, although a fade was asked for.
    app().setStatusBarHidden(true, UIStatusBarAnimation::Fade);
    EXPECT_EQ(app().statusBarFrame().size.height, 0);
}

TEST_F(ApplicationTest, idleTimerIsTheProcessWideFlag) {
    // Set through the application and read from the timer, then the other way round, which shows
    // that the two share one flag and no copy can go stale.
    app().setIdleTimerDisabled(true);
    EXPECT_TRUE(platform::IdleTimer::isDisabled());
    platform::IdleTimer::setDisabled(false);
    EXPECT_FALSE(app().isIdleTimerDisabled());
}

TEST_F(ApplicationTest, backgroundTasksExpireOnlyThroughTheTestHook) {
    int expired = 0;
    auto first = app().beginBackgroundTaskWithExpirationHandler([&] { ++expired; });
    // Declared before the call because the handler captures it by reference: the identifier is
    // known only after the call returns, and the handler reads it later, when it runs.
    UIBackgroundTaskIdentifier second = UIBackgroundTaskInvalid;
    second = app().beginBackgroundTaskWithExpirationHandler([&] {
        ++expired;
        app().endBackgroundTask(second);
    });
    EXPECT_NE(first, UIBackgroundTaskInvalid);
    EXPECT_NE(first, second);
    // An ended task must not expire any more, so the first handler should never run.
    app().endBackgroundTask(first);
    // A long stretch of the test's clock alone expires nothing.
    advance(600);
    EXPECT_EQ(expired, 0);
    // Only the second task is left, so the counter goes to 1 and not 2. Its handler ends the task
    // itself, which brings the count of tasks to zero.
    app().expireBackgroundTasksForTesting();
    EXPECT_EQ(expired, 1);
    EXPECT_EQ(app().backgroundTaskCount(), 0u);
}

// A script that writes each argument it gets on a line of its log.
std::filesystem::path recordingOpener(std::filesystem::path& logFile) {
    // The process id in the name keeps test processes that run at the same time out of each
    // other's files.
    auto dir = std::filesystem::temp_directory_path() / ("opener-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto script = dir / "opener";
    logFile = dir / "opened.log";
    // The script appends, so lines left from an earlier run would be counted by waitForFile.
    std::filesystem::remove(logFile);
    // The stream is a temporary and closes at the end of this statement, so the script is complete
    // before anything runs it. The quoted "$@" keeps arguments whole: an address split in two
    // would show up as two lines.
    std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" << logFile.string()
                          << "'; done\n";
    // A file made by a stream is not executable, so the opener could not be started without this.
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    return script;
}

// Polls for up to 1000 rounds of 10 ms, about ten seconds, because the opener runs as its own
// process. Counting newlines rather than bytes keeps a half-written line from being returned. A
// file that does not exist yet reads as empty and counts as no lines.
std::string waitForFile(const std::filesystem::path& file, size_t lines) {
    for (int i = 0; i < 1000; ++i) {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        std::string s = text.str();
        if (static_cast<size_t>(std::count(s.begin(), s.end(), '\n')) >= lines)
            return s;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Running out of time gives an empty string, which makes the caller's comparison fail.
    return {};
}

TEST_F(ApplicationTest, webAddressesGoToTheOpenerAsOneArgument) {
    std::filesystem::path logFile;
    app().setURLOpener(recordingOpener(logFile).string());
    // Shell characters stay inside the one argument.
    const std::string url = "https://example.com/a?b=1&c=$(touch x);d";
    EXPECT_TRUE(app().canOpenURL(url));
    EXPECT_TRUE(app().openURL(url));
    // Each opener runs on its own, so the second starts only once the first has written.
    EXPECT_EQ(waitForFile(logFile, 1), url + "\n");
    // The scheme is matched without regard to case, but the address is handed on exactly as it was
    // written.
    EXPECT_TRUE(app().openURL("HTTP://example.com/"));
    EXPECT_EQ(waitForFile(logFile, 2), url + "\nHTTP://example.com/\n");
    // An opener that cannot be started has to be reported as false, even for an address that would
    // otherwise be accepted.
    app().setURLOpener("/nonexistent/opener");
    EXPECT_FALSE(app().openURL("http://example.com/"));
}

TEST_F(ApplicationTest, otherSchemesReachTheirHandlerElseNo) {
    std::vector<std::string> opened;
    // The handler holds the local vector by reference, so it must not be called once the test has
    // returned; it is unregistered at the end.
    app().registerURLSchemeHandler("wechat", [&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    // The scheme decides first: "WeChat" finds the handler registered as "wechat", while "mqq" has
    // none. A newline makes an address unusable even though its scheme is registered.
    const struct {
        const char* url;
        bool canOpen;
        bool opens;
    } cases[] = {
        {"wechat://share?x=1", true, true},
        {"WeChat://up", true, true},
        {"mqq://x", false, false},
        {"no scheme here", false, false},
        {"://x", false, false},
        {"wechat://bad\nline", false, false},
        {"", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(app().canOpenURL(c.url), c.canOpen);
        EXPECT_EQ(app().openURL(c.url), c.opens);
    }
    // Two entries, not four: asking canOpenURL must not call the handler. The second keeps its
    // capital letters.
    EXPECT_EQ(opened, (std::vector<std::string>{"wechat://share?x=1", "WeChat://up"}));
    app().unregisterURLSchemeHandler("wechat");
    EXPECT_FALSE(app().openURL("wechat://share"));
}

} // namespace

namespace {

TEST_F(ApplicationTest, statusBarShowsAfterLaunchFadesWhenHiddenAndGrowsGreenInACall) {
    // White under the bar makes its presence or absence readable from single pixels.
    window->addSubview(coloredView(window->bounds(), UIColor::whiteColor()));
    EXPECT_FALSE(platform::StatusBar::shared().isInstalled());
    app().launch(delegate);
    auto bar = platform::StatusBar::shared().window();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->frame(), CGRectMake(0, 0, window->bounds().size.width, 20));
    app().setInCallStatusBarForTesting(true);
    // The point at y 30 is below the usual 20-point bar but inside the 40-point in-call bar, so it
    // is green only during a call.
    RGBA8 green = at(5, 30);
    EXPECT_GT(green.g, 150);
    EXPECT_LT(green.r, 120);
    app().setInCallStatusBarForTesting(false);
    expectColor(at(5, 30), kWhite);
    app().setStatusBarHidden(true, UIStatusBarAnimation::Fade);
    EXPECT_EQ(bar->alpha(), 0); // the model value; the fade runs on the clock
    // Slightly more than the fade's length, so the animation is over when the pixel is read.
    advance(platform::StatusBar::kFadeDuration + 0.05);
    expectColor(at(5, 5), kWhite);
}

} // namespace

namespace {

// The app delegate as the last responder, as the app's own is: it writes down
// each shake and media key that no screen kept.
class ResponderAppDelegate : public UIApplicationDelegate, public UIResponder {
public:
    void remoteControlReceivedWithEvent(UIEvent* event) override {
        // The number tells the keys apart in the expected lists: next track gives "app remote
        // 104", pause gives "app remote 101".
        heard.push_back("app remote " + std::to_string(static_cast<int>(event->subtype())));
        EXPECT_EQ(event->type(), UIEventType::RemoteControl);
    }
    void motionBegan(UIEventSubtype motion, UIEvent*) override {
        heard.push_back("app shake began " + std::to_string(static_cast<int>(motion)));
    }
    void motionEnded(UIEventSubtype motion, UIEvent*) override {
        heard.push_back("app shake ended " + std::to_string(static_cast<int>(motion)));
    }
    std::vector<std::string> heard;
};

// A screen's view that keeps shakes (as the shake screen does) and lets media keys pass.
class ShakeView : public UIView {
public:
    // Keeps a reference, so the list must outlive the view. The test passes the app delegate's own
    // list, which puts both responders' entries in one order.
    explicit ShakeView(std::vector<std::string>& heard) : m_heard(heard) {}
    // Without this the view would refuse becomeFirstResponder and the chain would not start at it.
    bool canBecomeFirstResponder() const override { return true; }
    // Does not pass the event on, so a shake's end stops here. The beginning of a shake and media
    // keys are not overridden and travel on to the next responder.
    void motionEnded(UIEventSubtype motion, UIEvent* event) override {
        EXPECT_EQ(event->type(), UIEventType::Motion);
        m_heard.push_back("view shake " + std::to_string(static_cast<int>(motion)));
    }

private:
    std::vector<std::string>& m_heard;
};

class RemoteEventTest : public ControllerTest {
protected:
    void SetUp() override {
        ControllerTest::SetUp();
        UIApplication::sharedApplication().resetForTesting();
        UIApplication::sharedApplication().setDelegate(appDelegate);
    }
    void TearDown() override {
        UIApplication::sharedApplication().resetForTesting();
        ControllerTest::TearDown();
    }
    std::shared_ptr<ResponderAppDelegate> appDelegate = std::make_shared<ResponderAppDelegate>();
    platform::TouchDriver touch{host};
};

TEST_F(RemoteEventTest, mediaKeysAndShakesStartAtTheFirstResponderAndClimbTheChain) {
    auto& heard = appDelegate->heard;
    // Media keys reach only an app that asked for them.
    touch.remoteControl(static_cast<int>(UIEventSubtype::RemoteControlTogglePlayPause));
    EXPECT_TRUE(heard.empty());
    UIApplication::sharedApplication().beginReceivingRemoteControlEvents();

    // No first responder: the key window starts the chain, which ends at the app delegate.
    touch.shake();
    touch.remoteControl(static_cast<int>(UIEventSubtype::RemoteControlNextTrack));
    EXPECT_EQ(heard, (std::vector<std::string>{"app shake began 1", "app shake ended 1", "app remote 104"}));

    // A first responder keeps the shake's end; the rest goes on up its chain.
    heard.clear();
    auto view = std::make_shared<ShakeView>(heard);
    auto holder = std::make_shared<UIView>(CGRectMake(0, 0, 100, 100));
    // The plain holder adds a link that handles nothing, so events have to pass through it to
    // reach the app delegate.
    holder->addSubview(view);
    window->addSubview(holder);
    ASSERT_TRUE(view->becomeFirstResponder());
    touch.shake();
    touch.remoteControl(static_cast<int>(UIEventSubtype::RemoteControlPause));
    EXPECT_EQ(heard, (std::vector<std::string>{"app shake began 1", "view shake 1", "app remote 101"}));

    heard.clear();
    view->resignFirstResponder();
    // Withdraws the request made above, so the next key must be dropped before it reaches the
    // chain.
    UIApplication::sharedApplication().endReceivingRemoteControlEvents();
    touch.remoteControl(static_cast<int>(UIEventSubtype::RemoteControlPlay));
    EXPECT_TRUE(heard.empty());
}

} // namespace
