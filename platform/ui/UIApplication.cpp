/*
 * Drives the app's life cycle and the services tied to it: notifications, status bar, badge,
 * background tasks, opening of addresses and media key events. UIApplicationMain sets the window
 * host, launches the delegate, runs the main loop and then terminates. Life-cycle methods share
 * m_state and follow one pattern: set the state, call the delegate, post the matching
 * notification, so both see the new state. The delegate is locked afresh for each call, so one
 * replaced or released in a callback is not called again. Status bar setters store their value
 * before asking the shared bar to update.
 */
#include "platform/ui/UIApplication.h"

#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/GraphicsLog.h"
#include "platform/graphics/UIScreen.h"
#include "platform/system/IdleTimer.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/UITouch.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/WindowHost.h"
#include "platform/ui/WindowHostFactory.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <limits>
#include <thread>

// The environment of this process, handed on to the opener program so that it runs with the same
// variables.
extern char** environ;

// A const at namespace scope has internal linkage by default; the extern declarations in the
// header are what let other sources link to these names.
const char* const UIApplicationLaunchOptionsRemoteNotificationKey =
    "UIApplicationLaunchOptionsRemoteNotificationKey";
const char* const UIApplicationLaunchOptionsURLKey = "UIApplicationLaunchOptionsURLKey";
const char* const UIApplicationDidFinishLaunchingNotification = "UIApplicationDidFinishLaunchingNotification";
const char* const UIApplicationWillResignActiveNotification = "UIApplicationWillResignActiveNotification";
const char* const UIApplicationDidEnterBackgroundNotification = "UIApplicationDidEnterBackgroundNotification";
const char* const UIApplicationWillEnterForegroundNotification =
    "UIApplicationWillEnterForegroundNotification";
const char* const UIApplicationDidBecomeActiveNotification = "UIApplicationDidBecomeActiveNotification";
const char* const UIApplicationWillTerminateNotification = "UIApplicationWillTerminateNotification";
const char* const UIApplicationDidReceiveMemoryWarningNotification =
    "UIApplicationDidReceiveMemoryWarningNotification";
const char* const UIApplicationDidChangeStatusBarFrameNotification =
    "UIApplicationDidChangeStatusBarFrameNotification";

namespace {

constexpr double kStatusBarHeight = 20;
constexpr double kInCallStatusBarHeight = 40;

// The scheme of an address in lower case, or nothing when the address does
// not start with a well-formed scheme or holds control characters.
std::string schemeOf(const std::string& url) {
    // The whole address is checked, not just the scheme, so a line break or a DEL near the end
    // rejects it too. The unsigned parameter keeps bytes of 0x80 and above from comparing as
    // negative numbers.
    if (std::any_of(url.begin(), url.end(), [](unsigned char c) { return c < 0x20 || c == 0x7F; }))
        return {};
    auto colon = url.find(':');
    // A scheme needs at least one character and starts with a letter, so ":x", "1a:x" and an
    // address without a colon all give an empty string.
    if (colon == std::string::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(url[0])))
        return {};
    std::string scheme;
    for (size_t i = 0; i < colon; ++i) {
        unsigned char c = static_cast<unsigned char>(url[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.')
            return {};
        scheme.push_back(static_cast<char>(std::tolower(c)));
    }
    return scheme;
}

bool isWebScheme(const std::string& scheme) {
    return scheme == "http" || scheme == "https";
}

} // namespace

// Allocated with new and not deleted, so no destructor runs at exit while other static objects are
// being torn down.
UIApplication& UIApplication::sharedApplication() {
    static UIApplication* application = new UIApplication(); // lives as long as the process
    return *application;
}

std::shared_ptr<UIWindow> UIApplication::keyWindow() const {
    return UIWindow::keyWindow();
}

std::vector<std::shared_ptr<UIWindow>> UIApplication::windows() const {
    return platform::Compositor::shared().windows();
}

bool UIApplication::launch(std::shared_ptr<UIApplicationDelegate> appDelegate,
                           const UIApplicationLaunchOptions& options) {
    // m_delegate is weak, so this strong reference keeps the delegate alive after launch, even if
    // setDelegate later names another one.
    m_launchedDelegate = std::move(appDelegate);
    m_delegate = m_launchedDelegate;
    platform::StatusBar::shared().install();
    // The state is inactive while the delegate finishes launching, so a tapped notification handed
    // over during that call is delivered without any resign or activate calls.
    m_state = UIApplicationState::Inactive;
    // No delegate counts as a successful launch. The delegate's answer is only passed back to the
    // caller; the steps to the active state run either way.
    bool launched = !m_launchedDelegate || m_launchedDelegate->didFinishLaunchingWithOptions(*this, options);
    post(UIApplicationDidFinishLaunchingNotification);
    m_state = UIApplicationState::Active;
    if (auto d = delegate())
        d->applicationDidBecomeActive(*this);
    post(UIApplicationDidBecomeActiveNotification);
    return launched;
}

// Passes through Inactive on the way to Background, so the delegate hears of both steps in order.
// The guard makes a second call do nothing, which terminate relies on when the app is already in
// the background.
void UIApplication::windowMinimized() {
    if (m_state == UIApplicationState::Background)
        return;
    m_state = UIApplicationState::Inactive;
    if (auto d = delegate())
        d->applicationWillResignActive(*this);
    post(UIApplicationWillResignActiveNotification);
    m_state = UIApplicationState::Background;
    if (auto d = delegate())
        d->applicationDidEnterBackground(*this);
    post(UIApplicationDidEnterBackgroundNotification);
}

// The mirror of windowMinimized, and it acts only from Background. After a tapped notification has
// already made the app active, a restore that follows does not repeat the foreground calls.
void UIApplication::windowRestored() {
    if (m_state != UIApplicationState::Background)
        return;
    m_state = UIApplicationState::Inactive;
    if (auto d = delegate())
        d->applicationWillEnterForeground(*this);
    post(UIApplicationWillEnterForegroundNotification);
    m_state = UIApplicationState::Active;
    if (auto d = delegate())
        d->applicationDidBecomeActive(*this);
    post(UIApplicationDidBecomeActiveNotification);
}

void UIApplication::terminate() {
    // A desktop app ends when its window closes or a signal asks it to: it
    // leaves for the background first, so what the app saves there is saved.
    windowMinimized();
    if (auto d = delegate())
        d->applicationWillTerminate(*this);
    post(UIApplicationWillTerminateNotification);
}

// The delegate and the observers hear the warning before the view controllers do.
void UIApplication::didReceiveMemoryWarning() {
    if (auto d = delegate())
        d->applicationDidReceiveMemoryWarning(*this);
    post(UIApplicationDidReceiveMemoryWarningNotification);
    UIViewController::sendMemoryWarningToLoadedControllers();
}

void UIApplication::receiveRemoteNotification(const nlohmann::json& userInfo, bool tapped) {
    // A tap while the app is already inactive (still launching) changes nothing of its state.
    if (!tapped || m_state == UIApplicationState::Inactive) {
        if (auto d = delegate())
            d->didReceiveRemoteNotification(*this, userInfo);
        return;
    }
    // Remembered before the state changes, because it picks both the delegate call and the
    // notification below. From Background the app enters the foreground; from Active it resigns
    // first, so in both cases the payload arrives while it is inactive.
    bool fromBackground = m_state == UIApplicationState::Background;
    m_state = UIApplicationState::Inactive;
    if (auto d = delegate())
        fromBackground ? d->applicationWillEnterForeground(*this) : d->applicationWillResignActive(*this);
    post(fromBackground ? UIApplicationWillEnterForegroundNotification : UIApplicationWillResignActiveNotification);
    if (auto d = delegate())
        d->didReceiveRemoteNotification(*this, userInfo);
    m_state = UIApplicationState::Active;
    if (auto d = delegate())
        d->applicationDidBecomeActive(*this);
    post(UIApplicationDidBecomeActiveNotification);
}

void UIApplication::post(const char* name) {
    NSNotificationCenter::defaultCenter().postNotificationName(name);
}

void UIApplication::setStatusBarHidden(bool hidden, UIStatusBarAnimation animation) {
    if (hidden == m_statusBarHidden)
        return;
    m_statusBarHidden = hidden;
    platform::StatusBar::shared().update(animation != UIStatusBarAnimation::None);
}

// The animated flag is ignored; the new style shows at once.
void UIApplication::setStatusBarStyle(UIStatusBarStyle style, bool) {
    m_statusBarStyle = style;
    statusBarChanged();
}

// A hidden bar takes no space, even during a call. Otherwise the bar spans the screen's width, 20
// high or 40 during a call.
CGRect UIApplication::statusBarFrame() const {
    if (m_statusBarHidden)
        return CGRectZero;
    double width = UIScreen::mainScreen().bounds().size.width;
    return CGRectMake(0, 0, width, m_inCall ? kInCallStatusBarHeight : kStatusBarHeight);
}

void UIApplication::setNetworkActivityIndicatorVisible(bool visible) {
    m_networkActivity = visible;
    statusBarChanged();
}

void UIApplication::setInCallStatusBarForTesting(bool inCall) {
    if (inCall == m_inCall)
        return;
    // The new height is stored before the notification goes out, so observers that ask for
    // statusBarFrame get the changed frame.
    m_inCall = inCall;
    statusBarChanged();
    post(UIApplicationDidChangeStatusBarFrameNotification);
}

void UIApplication::statusBarChanged() {
    platform::StatusBar::shared().update();
}

void UIApplication::setApplicationIconBadgeNumber(long number) {
    // Negative numbers count as zero: -3 gives the plain title, 5 adds " (5)" to it. The title
    // goes to the compositor's host, which UIApplicationMain sets before launch.
    m_badge = std::max(0L, number);
    // A desktop window has no icon badge; its title shows the number instead.
    std::string title = m_badge > 0 ? "Lyrano (" + std::to_string(m_badge) + ")" : "Lyrano";
    platform::Compositor::shared().host()->setTitle(title);
}

bool UIApplication::isIdleTimerDisabled() const {
    return platform::IdleTimer::isDisabled();
}

void UIApplication::setIdleTimerDisabled(bool disabled) {
    platform::IdleTimer::setDisabled(disabled);
}

UIBackgroundTaskIdentifier
UIApplication::beginBackgroundTaskWithExpirationHandler(std::function<void()> handler) {
    if (m_refusesBackgroundTasks)
        return UIBackgroundTaskInvalid;
    // Identifiers start at 1 and count up, so none equals UIBackgroundTaskInvalid, which is 0.
    // resetForTesting leaves the counter alone, so an identifier from before a reset does not end
    // a task begun after it.
    UIBackgroundTaskIdentifier id = m_nextTask++;
    m_backgroundTasks[id] = std::move(handler);
    return id;
}

double UIApplication::backgroundTimeRemaining() const {
    return std::numeric_limits<double>::max();
}

// Erasing an unknown identifier does nothing, so ending a task twice or passing
// UIBackgroundTaskInvalid is harmless.
void UIApplication::endBackgroundTask(UIBackgroundTaskIdentifier identifier) {
    m_backgroundTasks.erase(identifier);
}

void UIApplication::expireBackgroundTasksForTesting() {
    // A handler ends its task, so each runs from a copy of the list.
    auto tasks = m_backgroundTasks;
    // The count looks at the live map, so a task that an earlier handler ended is skipped although
    // it is still in the copy. A task with an empty handler is skipped too and stays in the map.
    for (auto& [id, handler] : tasks)
        if (m_backgroundTasks.count(id) && handler)
            handler();
}

bool UIApplication::openURL(const std::string& url) {
    std::string scheme = schemeOf(url);
    if (scheme.empty()) {
        platform::GraphicsLog::warn("openURL: not an address: " + url);
        return false;
    }
    if (isWebScheme(scheme))
        return runOpener(url);
    // The map's keys are lower case, as is the scheme from schemeOf. The handler gets the address
    // as it was given, and its answer becomes the result.
    auto it = m_urlHandlers.find(scheme);
    if (it == m_urlHandlers.end() || !it->second)
        return false;
    auto handler = it->second; // may unregister itself
    return handler(url);
}

bool UIApplication::canOpenURL(const std::string& url) const {
    std::string scheme = schemeOf(url);
    return !scheme.empty() && (isWebScheme(scheme) || m_urlHandlers.count(scheme) > 0);
}

// Stored in lower case to match schemeOf, so "MyApp" serves "myapp:x" as well. Registering a
// scheme again replaces its earlier handler.
void UIApplication::registerURLSchemeHandler(const std::string& scheme, URLHandler handler) {
    std::string lower = scheme;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    m_urlHandlers[lower] = std::move(handler);
}

void UIApplication::unregisterURLSchemeHandler(const std::string& scheme) {
    std::string lower = scheme;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    m_urlHandlers.erase(lower);
}

bool UIApplication::runOpener(const std::string& url) const {
    std::string program = m_opener;
    // The address is one argument of its own, so characters such as & or ; reach the opener
    // literally. The array must end in a null pointer, and program is a local copy because data()
    // has to be writable.
    std::vector<char*> argv{program.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    // The p variant searches PATH for a name without a slash. It returns an error number instead
    // of setting errno.
    int error = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (error != 0) {
        platform::GraphicsLog::warn("openURL: cannot run " + program);
        return false;
    }
    // The opener returns at once or runs on; its exit is collected aside.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

// From the first responder, else the key window, else the application itself
// (which passes on to its delegate); the receiver is held while it handles.
void UIApplication::sendAlongChain(const std::function<void(UIResponder&)>& send) {
    std::shared_ptr<UIResponder> receiver = UIResponder::currentFirstResponder();
    if (!receiver)
        receiver = keyWindow();
    send(receiver ? *receiver : *this);
}

bool UIApplication::sendRemoteControlEvent(UIEventSubtype subtype) {
    if (!m_receivingRemoteControl)
        return false;
    // The event lives on the stack, so its pointer is valid only during the handler call; a
    // receiver must not keep it.
    UIEvent event(UIEventType::RemoteControl, subtype, platform::RunLoop::main().clock().now());
    sendAlongChain([&](UIResponder& receiver) { receiver.remoteControlReceivedWithEvent(&event); });
    return true;
}

void UIApplication::sendShake() {
    UIEvent event(UIEventType::Motion, UIEventSubtype::MotionShake, platform::RunLoop::main().clock().now());
    // Both halves of the shake go to the same receiver, even if its motionBegan changes the first
    // responder. Unlike media keys, a shake does not depend on m_receivingRemoteControl.
    sendAlongChain([&](UIResponder& receiver) {
        receiver.motionBegan(UIEventSubtype::MotionShake, &event);
        receiver.motionEnded(UIEventSubtype::MotionShake, &event);
    });
}

// The cast crosses from the delegate interface to UIResponder at run time. It gives null, and so
// ends the chain, when there is no delegate or the delegate is not a responder. The pointer owns
// nothing and lasts only as long as the delegate is held elsewhere.
UIResponder* UIApplication::nextResponder() const {
    return dynamic_cast<UIResponder*>(delegate().get());
}

void UIApplication::resetForTesting() {
    m_delegate.reset();
    m_launchedDelegate.reset();
    // The fields are set directly, so a reset sends no life-cycle calls or notifications. The
    // status bar is uninstalled at the end, and the next launch installs it again.
    m_state = UIApplicationState::Active;
    m_statusBarHidden = false;
    m_statusBarStyle = UIStatusBarStyle::Default;
    m_networkActivity = false;
    m_inCall = false;
    m_badge = 0;
    m_backgroundTasks.clear();
    m_refusesBackgroundTasks = false;
    m_urlHandlers.clear();
    m_opener = "xdg-open";
    m_receivingRemoteControl = false;
    platform::IdleTimer::setDisabled(false);
    platform::StatusBar::shared().uninstall();
}

int UIApplicationMain(int, char**,
                      const std::function<std::shared_ptr<UIApplicationDelegate>()>& makeDelegate) {
    // The host has to be in place before launch, since the delegate may already set the badge,
    // which writes to the host's title.
    platform::Compositor::shared().setHost(platform::WindowHostFactory::createDefault());
    UIApplication& application = UIApplication::sharedApplication();
    // An empty makeDelegate launches without a delegate. When the delegate refuses the launch, the
    // exit code is 1 and neither the main loop nor terminate runs.
    if (!application.launch(makeDelegate ? makeDelegate() : nullptr))
        return 1;
    platform::RunLoop::main().run();
    application.terminate();
    return 0;
}
