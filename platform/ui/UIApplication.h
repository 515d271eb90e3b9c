#pragma once

#include "platform/foundation/NSError.h"
#include "platform/graphics/CGGeometry.h"
#include "platform/ui/UIResponder.h"

#include <nlohmann/json_fwd.hpp>

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class UIApplication;
class UIWindow;
enum class UIEventSubtype;

using UIApplicationLaunchOptions = std::map<std::string, std::any>;
extern const char* const UIApplicationLaunchOptionsRemoteNotificationKey;
extern const char* const UIApplicationLaunchOptionsURLKey;

extern const char* const UIApplicationDidFinishLaunchingNotification;
extern const char* const UIApplicationWillResignActiveNotification;
extern const char* const UIApplicationDidEnterBackgroundNotification;
extern const char* const UIApplicationWillEnterForegroundNotification;
extern const char* const UIApplicationDidBecomeActiveNotification;
extern const char* const UIApplicationWillTerminateNotification;
extern const char* const UIApplicationDidReceiveMemoryWarningNotification;
extern const char* const UIApplicationDidChangeStatusBarFrameNotification;

enum class UIApplicationState { Active, Inactive, Background };
enum class UIStatusBarStyle { Default, LightContent };
enum class UIStatusBarAnimation { None, Fade, Slide };

using UIBackgroundTaskIdentifier = unsigned long;
inline constexpr UIBackgroundTaskIdentifier UIBackgroundTaskInvalid = 0;

// What the application tells its delegate. The delegate that should also be
// the last responder (remote-control events) derives from UIResponder too.
class UIApplicationDelegate {
public:
    virtual ~UIApplicationDelegate() = default;
    virtual bool didFinishLaunchingWithOptions(UIApplication&, const UIApplicationLaunchOptions&) {
        return true;
    }
    virtual void applicationWillResignActive(UIApplication&) {}
    virtual void applicationDidEnterBackground(UIApplication&) {}
    virtual void applicationWillEnterForeground(UIApplication&) {}
    virtual void applicationDidBecomeActive(UIApplication&) {}
    virtual void applicationWillTerminate(UIApplication&) {}
    virtual void applicationDidReceiveMemoryWarning(UIApplication&) {}
    // An address handed to the app from outside; true when it was handled.
    virtual bool openURL(UIApplication&, const std::string& /*url*/,
                         const std::string& /*sourceApplication*/) {
        return false;
    }
    // The older entry for an address handed to the app, without its source.
    virtual bool handleOpenURL(UIApplication&, const std::string& /*url*/) { return false; }
    // The answers to a registration for remote notifications: the device's
    // token, or why there is none.
    virtual void didRegisterForRemoteNotificationsWithDeviceToken(UIApplication&,
                                                                  const std::vector<uint8_t>& /*token*/) {}
    virtual void didFailToRegisterForRemoteNotificationsWithError(UIApplication&, const NSError&) {}
    // A remote notification's payload. The app is inactive while a tap on the
    // notification brings it forward, active or in the background otherwise.
    virtual void didReceiveRemoteNotification(UIApplication&, const nlohmann::json& /*userInfo*/) {}
};

// The running app: its delegate and life-cycle state, windows, status bar,
// icon badge, idle timer, background tasks and the opening of addresses.
// Main thread.
class UIApplication : public UIResponder {
public:
    static UIApplication& sharedApplication();

    std::shared_ptr<UIApplicationDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<UIApplicationDelegate> delegate) { m_delegate = std::move(delegate); }
    UIApplicationState applicationState() const { return m_state; }
    std::shared_ptr<UIWindow> keyWindow() const;
    std::vector<std::shared_ptr<UIWindow>> windows() const;

    // Launches with the delegate: it keeps the delegate, tells it the app
    // finished launching and became active.
    bool launch(std::shared_ptr<UIApplicationDelegate> delegate,
                const UIApplicationLaunchOptions& options = {});
    // The desktop life cycle: minimising leaves for the background, restoring
    // comes back. Losing the focus alone changes nothing.
    void windowMinimized();
    void windowRestored();
    // Ends the app: through the background (when not there yet), then
    // applicationWillTerminate.
    void terminate();
    // A memory warning to the delegate, observers and every loaded screen.
    void didReceiveMemoryWarning();
    // A remote notification handed over by the system. A tap brings the app
    // forward: it is inactive while the delegate receives the payload (coming
    // through the foreground from the background), then active. Otherwise the
    // delegate receives it in the state the app is in.
    void receiveRemoteNotification(const nlohmann::json& userInfo, bool tapped);

    // Status bar.
    bool isStatusBarHidden() const { return m_statusBarHidden; }
    void setStatusBarHidden(bool hidden, UIStatusBarAnimation animation = UIStatusBarAnimation::None);
    UIStatusBarStyle statusBarStyle() const { return m_statusBarStyle; }
    void setStatusBarStyle(UIStatusBarStyle style, bool animated = false);
    CGRect statusBarFrame() const;
    bool isNetworkActivityIndicatorVisible() const { return m_networkActivity; }
    void setNetworkActivityIndicatorVisible(bool visible);
    // A phone call's taller bar (40 points), as tests ask for it.
    void setInCallStatusBarForTesting(bool inCall);

    // The number on the app's icon; shown in the window's title.
    long applicationIconBadgeNumber() const { return m_badge; }
    void setApplicationIconBadgeNumber(long number);

    // Keeps the screen awake (a desktop host holds off the screensaver). The
    // same flag as platform::IdleTimer, which code off the main thread sets.
    bool isIdleTimerDisabled() const;
    void setIdleTimerDisabled(bool disabled);

    UIBackgroundTaskIdentifier beginBackgroundTaskWithExpirationHandler(std::function<void()> handler);
    void endBackgroundTask(UIBackgroundTaskIdentifier identifier);
    size_t backgroundTaskCount() const { return m_backgroundTasks.size(); }
    // Background time is never cut short here; tests run the handlers.
    void expireBackgroundTasksForTesting();
    // The seconds left before the background tasks expire: no limit here.
    double backgroundTimeRemaining() const;
    // Makes every later request for background time fail (tests).
    void setRefusesBackgroundTasksForTesting(bool refuses) { m_refusesBackgroundTasks = refuses; }

    // http and https go to the desktop's opener program, as an argument and
    // never through a shell; other schemes go to handlers registered in the
    // process; anything else cannot be opened.
    bool openURL(const std::string& url);
    bool canOpenURL(const std::string& url) const;
    using URLHandler = std::function<bool(const std::string& url)>;
    void registerURLSchemeHandler(const std::string& scheme, URLHandler handler);
    void unregisterURLSchemeHandler(const std::string& scheme);
    // The program that opens web addresses ("xdg-open").
    void setURLOpener(const std::string& program) { m_opener = program; }

    // Media keys reach the app only between these calls, as the platform
    // gives them only to the app that asked for them.
    void beginReceivingRemoteControlEvents() { m_receivingRemoteControl = true; }
    void endReceivingRemoteControlEvents() { m_receivingRemoteControl = false; }
    bool isReceivingRemoteControlEvents() const { return m_receivingRemoteControl; }
    // A media key or a shake from the host, sent from the first responder (the
    // key window when there is none) along the responder chain. False when
    // the app is not receiving media keys.
    bool sendRemoteControlEvent(UIEventSubtype subtype);
    void sendShake();

    // After the key window, the delegate when it is a responder.
    UIResponder* nextResponder() const override;

    // Everything back to a fresh, active app (tests).
    void resetForTesting();

private:
    UIApplication() = default;
    void post(const char* name);
    void statusBarChanged();
    bool runOpener(const std::string& url) const;
    void sendAlongChain(const std::function<void(UIResponder&)>& send);

    std::weak_ptr<UIApplicationDelegate> m_delegate;
    std::shared_ptr<UIApplicationDelegate> m_launchedDelegate;
    UIApplicationState m_state = UIApplicationState::Active;
    bool m_statusBarHidden = false;
    UIStatusBarStyle m_statusBarStyle = UIStatusBarStyle::Default;
    bool m_networkActivity = false;
    bool m_inCall = false;
    long m_badge = 0;
    std::map<UIBackgroundTaskIdentifier, std::function<void()>> m_backgroundTasks;
    UIBackgroundTaskIdentifier m_nextTask = 1;
    bool m_refusesBackgroundTasks = false;
    std::map<std::string, URLHandler> m_urlHandlers;
    std::string m_opener = "xdg-open";
    bool m_receivingRemoteControl = false;
};

// Runs the app: opens the window host, launches the delegate made by
// makeDelegate and runs the main loop until the window is closed.
int UIApplicationMain(int argc, char** argv,
                      const std::function<std::shared_ptr<UIApplicationDelegate>()>& makeDelegate);
