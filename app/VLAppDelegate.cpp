/*
 * Drives the app from launch through backgrounding, pushes and opened links, building the window
 * and screen tree on the way and handing links and notification payloads to the routers. Launch
 * runs in a fixed order: stored configuration, outside services, screen tree, then everything that
 * may need a screen to show itself on. The background task number and the side menu maker live in
 * function statics, so the static methods reach them without a delegate object. The static screen
 * getters look up the running delegate instead and return null until launch has built the tree.
 * Chat notifications start switched off and go on once a device token arrives.
 */
#include "app/VLAppDelegate.h"

#include "app/Evaluate/VLEvaluateAlerter.h"
#include "app/Introduction/VLIntroductionPage.h"
#include "app/Launch/VLLaunchImageView.h"
#include "app/Links/VLNotificationRouter.h"
#include "app/Links/VLOpenURLRouter.h"
#include "app/Left/VLLeftViewController.h"
#include "app/Main/VLMainViewController.h"
#include "app/Root/VLBaseNavigationController.h"
#include "app/Root/VLSideViewController.h"
#include "app/VLShellNotifications.h"
#include "app/neighbours/IVLChatManager.h"
#include "app/neighbours/VLNeighbours.h"
#include "base/ServiceProfile.h"
#include "base/Tools/BeltoLog.h"
#include "base/Tools/CAppInfo.h"
#include "base/Tools/VLErrorLogManager.h"
#include "base/Tools/VLLog.h"
#include "base/Tools/VLUmengManager.h"
#include "base/VLConfig.h"
#include "base/account/LoginManager.h"
#include "base/db/ConfigDBManager.h"
#include "base/db/DBManagerFactory.h"
#include "http/VLHTTPFactory.h"
#include "http/VLHTTPOtherModel.h"
#include "http/urlutil/VLBaseUrlUtil.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/graphics/UIScreen.h"
#include "platform/net/WebImageCache.h"
#include "platform/net/WebImageDownloader.h"
#include "platform/system/AnalyticsService.h"
#include "platform/system/CTCallCenter.h"
#include "platform/system/DeviceInfo.h"
#include "platform/system/NSBundle.h"
#include "platform/system/PushService.h"
#include "platform/system/WXApi.h"
#include "platform/system/WeiboSDK.h"
#include "platform/ui/UITouch.h"
#include "platform/ui/UIWindow.h"

#include <csignal>
#include <sstream>
#include <vector>

namespace {

constexpr uint64_t kFirstInstallAction = 1001;
constexpr unsigned kNotificationTypes =
    UIUserNotificationTypeBadge | UIUserNotificationTypeSound | UIUserNotificationTypeAlert;

// Holds the single task number shared by the public getter and setter and by the background
// handlers below. UIBackgroundTaskInvalid stands for no running task.
UIBackgroundTaskIdentifier& backgroundTask() {
    static UIBackgroundTaskIdentifier identifier = UIBackgroundTaskInvalid;
    return identifier;
}

// Built on first use, so a maker can be registered from another file's static initialiser whatever
// the initialisation order. The object is never deleted and therefore stays usable during process
// exit too.
VLAppDelegate::LeftViewControllerMaker& leftMaker() {
    static auto* maker = new VLAppDelegate::LeftViewControllerMaker();
    return *maker;
}

std::string constant(const std::string& name) {
    return ServiceProfile::current()->constant(name);
}

// The numbers of a dotted version; what is not a number counts as 0.
std::vector<long> versionNumbers(const std::string& version) {
    // "8.1.2" gives {8, 1, 2}, and an empty string gives an empty list, which versionAtLeast pads
    // with zeros.
    std::vector<long> numbers;
    std::stringstream parts(version);
    std::string part;
    while (std::getline(parts, part, '.')) {
        char* end = nullptr;
        long number = std::strtol(part.c_str(), &end, 10);
        // strtol leaves end at the start of the part when it found no digits, as in "beta" or an
        // empty part. Digits followed by text still count: "3b1" gives 3.
        numbers.push_back(end == part.c_str() ? 0 : number);
    }
    return numbers;
}

// Compares component by component as numbers: "10.0" is above "8.0".
bool versionAtLeast(const std::string& version, const std::string& minimum) {
    auto have = versionNumbers(version), need = versionNumbers(minimum);
    // Pads the shorter list with zeros, because vector comparison ranks a prefix below the longer
    // list. Without this, "8" against "8.0" would compare {8} with {8, 0} and come out as too old.
    size_t count = std::max(have.size(), need.size());
    have.resize(count, 0);
    need.resize(count, 0);
    return have >= need;
}

bool isCallState(const std::string& state) {
    return state == CTCallStateDisconnected || state == CTCallStateConnected ||
           state == CTCallStateIncoming || state == CTCallStateDialing;
}

} // namespace

VLAppDelegate::VLAppDelegate() = default;
VLAppDelegate::~VLAppDelegate() = default;

// The cast gives null when the application has no delegate or one of another class, so callers
// must check the result.
std::shared_ptr<VLAppDelegate> VLAppDelegate::appDelegate() {
    return std::dynamic_pointer_cast<VLAppDelegate>(UIApplication::sharedApplication().delegate());
}

std::shared_ptr<VLBaseNavigationController> VLAppDelegate::rootNavController() {
    auto delegate = appDelegate();
    return delegate ? delegate->m_rootNavController : nullptr;
}

// Null before buildRootViewTree has run, and also when the side container's root is not a
// VLMainViewController.
std::shared_ptr<VLMainViewController> VLAppDelegate::mainViewController() {
    auto delegate = appDelegate();
    if (!delegate || !delegate->m_sideViewController)
        return nullptr;
    return std::dynamic_pointer_cast<VLMainViewController>(
        delegate->m_sideViewController->rootViewController());
}

UIBackgroundTaskIdentifier VLAppDelegate::backgroundTaskIdentifier() {
    return backgroundTask();
}

// Replaces the stored number only. A task still running under the old number is not ended here.
void VLAppDelegate::setBackgroundTaskIdentifier(UIBackgroundTaskIdentifier identifier) {
    backgroundTask() = identifier;
}

// Has to be called before launch reaches buildRootViewTree, which reads the maker once; a later
// call does not change the menu already built.
void VLAppDelegate::setLeftViewControllerMaker(LeftViewControllerMaker maker) {
    leftMaker() = std::move(maker);
}

bool VLAppDelegate::didFinishLaunchingWithOptions(UIApplication& application,
                                                  const UIApplicationLaunchOptions& options) {
    m_window = std::make_shared<UIWindow>(UIScreen::mainScreen().bounds());
    m_window->setBackgroundColor(UIColor::whiteColor());
    VLEvaluateAlerter::appLaunch();
    CAppInfo::Instance().Init();
    // The stored configuration first: the services named below and the
    // screens' first requests follow its hosts and channel.
    VLConfig::loadConfigFromDB();
    auto config = DBManagerFactory::getConfigDBManager();
    // Asks whether the first-run key exists at all, so it has to come before
    // showIntroductionOrCover, which marks the run as done.
    if (!config->isKeyNotFirstTimeRunExists()) {
        config->setIsNewUser(true);
        BeltoLog::sendCNTLog(kFirstInstallAction, 1);
    }
    registerThirdPartService();
    // Writing to a socket the peer has closed raises SIGPIPE, which ends the process by default.
    // Once ignored, the write fails with EPIPE instead and the network code can handle it.
    std::signal(SIGPIPE, SIG_IGN);
    buildRootViewTree();
    fetchConfigInfo();
    application.setStatusBarStyle(UIStatusBarStyle::LightContent);
    m_window->makeKeyAndVisible();
    // Read once, before showIntroductionOrCover updates the stored flag.
    bool notFirstTimeRun = config->isNotFirstTimeRun();
    showIntroductionOrCover(notFirstTimeRun);
    initCallStatusNotification();
    startNotificationWithLauchOptions(options);
    LoginManager::defaultManager().userReLogin();
    VLErrorLogManager::defaultManager().uploadErrorLogFeedback();
    // Present when a push notification started the app. It is opened this late because the router
    // may need the navigation tree and the window to show a screen.
    if (auto payload = options.find(UIApplicationLaunchOptionsRemoteNotificationKey);
        payload != options.end()) {
        // The pointer form of any_cast returns null for a value of another type, where the
        // reference form would throw during launch.
        if (const auto* userInfo = std::any_cast<nlohmann::json>(&payload->second))
            displayNotificationWithUserInfo(*userInfo);
        else
            VLLOG("launch notification of an unknown kind, not opened");
    }
    VLUmengManager::startAPPWithLogin(LoginManager::defaultManager().isLogin());
    platform::WebImageCache::sharedImageCache().setShouldDecompressImages(false);
    platform::WebImageDownloader::sharedDownloader().setShouldDecompressImages(false);
    return true;
}

// The side menu, then the tab screen, inside the side container, inside the
// root navigation. Both screens load their views here.
void VLAppDelegate::buildRootViewTree() {
    // Both the maker and its result are tested: with no maker set, or one that returns null, the
    // menu falls back to VLLeftViewController.
    auto& maker = leftMaker();
    auto left = maker ? maker() : nullptr;
    if (!left)
        left = VLLeftViewController::create();
    left->view();
    auto main = std::make_shared<VLMainViewController>();
    main->view()->setBackgroundColor(UIColor::clearColor());
    m_sideViewController = std::make_shared<VLSideViewController>();
    m_sideViewController->setRootViewController(main);
    m_sideViewController->setLeftViewController(left);
    // The open menu takes 47/64 of the screen width, for example 235 points of 320.
    m_sideViewController->setLeftViewShowWidth(UIScreen::mainScreen().bounds().size.width * 47 / 64);
    m_sideViewController->setNeedSwipeShowMenu(true);
    m_sideViewController->setRootViewMoveBlock(VLSideViewController::frameMoveBlock());
    m_rootNavController = std::make_shared<VLBaseNavigationController>(m_sideViewController);
    m_rootNavController->setNavigationBarHidden(true);
    m_window->setRootViewController(m_rootNavController);
}

// The first start of a version shows the introduction; every other start the
// cover. The cover fetches the coming pictures either way.
void VLAppDelegate::showIntroductionOrCover(bool notFirstTimeRun) {
    // The branches test the argument and not the stored flag. setIsNotFirstTimeRun changes the
    // flag halfway through, so reading it again for the last test could put the cover over the
    // introduction.
    if (!notFirstTimeRun) {
        VLIntroductionPage::defaultPage().showInView(m_window);
        DBManagerFactory::getConfigDBManager()->setIsNotFirstTimeRun();
    }
    CGSize screen = UIScreen::mainScreen().bounds().size;
    m_launchImageView = std::make_shared<VLLaunchImageView>(CGRectMake(0, 0, screen.width, screen.height));
    m_launchImageView->setUserInteractionEnabled(true);
    m_launchImageView->fetchNewLaunchImage();
    if (notFirstTimeRun)
        m_launchImageView->showInView(m_window);
}

// Relies on VLConfig::loadConfigFromDB having run, since the analytics channel comes from there. A
// missing channel or bundle version is sent as an empty string.
void VLAppDelegate::registerThirdPartService() {
    platform::WeiboSDK::registerApp(constant("weibo_app_key"));
    platform::WXApi::registerApp(constant("wechat_app_id"));
    platform::AnalyticsService::StartOptions analytics;
    analytics.appKey = constant("analytics_app_key");
    analytics.reportPolicy = 0;
    analytics.channelId = VLConfig::channelName().value_or("");
    analytics.version = NSBundle::objectForInfoDictionaryKey("CFBundleShortVersionString").value_or("");
    analytics.crashReportEnabled = true;
    analytics.logEnabled = false;
    platform::AnalyticsService::shared().start(analytics);
    platform::AnalyticsService::shared().updateOnlineConfig();
}

// Runs at launch and on each return to the foreground. On a failure or an empty reply the hosts
// stay as they are and no notification goes out.
void VLAppDelegate::fetchConfigInfo() {
    VLHTTPFactory::defaultOtherModel().fetchConfigInfo(
        [](const std::string& text) {
            // The model has decoded and applied the reply; the hosts follow its test mode.
            if (text.empty())
                return;
            // The hosts are switched before the notification is posted, so an observer that sends
            // a request in response already uses the new ones.
            VLBaseUrlUtil::setInTestMode(VLConfig::isTestModeEnabled());
            NSNotificationCenter::defaultCenter().postNotificationName(
                VLShellNotifications::kConfigInfoUpdated);
        },
        [](const NSErrorPtr&) {});
}

void VLAppDelegate::initCallStatusNotification() {
    // Kept in a member so that the call centre and its handler outlive this method.
    m_callCenter = CTCallCenter::create();
    m_callCenter->setCallEventHandler([](const CTCall& call) {
        if (!isCallState(call.callState))
            return;
        // Call events may arrive off the main thread, so the post moves to the main queue, where
        // observers can touch the UI. The notification carries no call state.
        DispatchQueue::main()->async([] {
            NSNotificationCenter::defaultCenter().postNotificationName("vlNotificationCallStatusChanged");
        });
    });
}

void VLAppDelegate::startNotificationWithLauchOptions(const UIApplicationLaunchOptions& options) {
    auto& push = platform::PushService::shared();
    push.startWithAppkey(constant("analytics_app_key"), options);
    // Stays off until didRegisterForRemoteNotificationsWithDeviceToken has passed the token to the
    // chat manager. If there is no chat manager, this step is skipped.
    if (auto chat = VLNeighbours::shared().getChatManager())
        chat->setIsCanNotification(false);
    // Systems from 8.0 on register through user notification settings, older ones through the
    // plain type mask. The comparison is numeric because as text "10.0" would sort below "8.0".
    if (versionAtLeast(platform::DeviceInfo::systemVersion(), "8.0"))
        push.registerRemoteNotificationAndUserNotificationSettings({kNotificationTypes, {}});
    else
        push.registerForRemoteNotificationTypes(kNotificationTypes);
}

// Shared by the launch payload and by pushes received while running, so both open the same way.
void VLAppDelegate::displayNotificationWithUserInfo(const nlohmann::json& userInfo) {
    VLNotificationRouter::displayNotificationWithUserInfo(userInfo);
}

void VLAppDelegate::applicationWillResignActive(UIApplication& application) {
    application.setApplicationIconBadgeNumber(0);
}

void VLAppDelegate::applicationDidEnterBackground(UIApplication& application) {
    application.setApplicationIconBadgeNumber(0);
    UIApplication* app = &application;
    // The system calls this handler when the background time is nearly used up, and an app that
    // does not end its task then is terminated. Resetting the number afterwards marks the task as
    // gone. The raw pointer is usable because the application object lives as long as the process.
    backgroundTask() = application.beginBackgroundTaskWithExpirationHandler([app] {
        app->endBackgroundTask(backgroundTask());
        backgroundTask() = UIBackgroundTaskInvalid;
    });
    DispatchQueue::main()->async([app] {
        if (backgroundTask() == UIBackgroundTaskInvalid)
            VLLOG("Failed to start background task! interval: %f", app->backgroundTimeRemaining());
    });
    // Counterpart of the startAPPWithLogin calls at launch and on return to the foreground.
    VLUmengManager::exitAPPWithLogin(LoginManager::defaultManager().isLogin());
}

void VLAppDelegate::applicationWillEnterForeground(UIApplication&) {
    fetchConfigInfo();
    VLUmengManager::startAPPWithLogin(LoginManager::defaultManager().isLogin());
}

// The unnamed last argument is dropped; the router gets only the application and the URL.
bool VLAppDelegate::openURL(UIApplication& application, const std::string& url, const std::string&) {
    return VLOpenURLRouter::openURL(application, url);
}

bool VLAppDelegate::handleOpenURL(UIApplication&, const std::string& url) {
    return VLOpenURLRouter::handleOpenURL(url);
}

bool VLAppDelegate::openFromZuvoMusic(const std::string& query) {
    return VLOpenURLRouter::openFromZuvoMusic(query);
}

bool VLAppDelegate::handleOpenUrl(const std::string& url) {
    return VLOpenURLRouter::handleOpenUrl(url);
}

void VLAppDelegate::didRegisterForRemoteNotificationsWithDeviceToken(UIApplication&,
                                                                     const std::vector<uint8_t>& token) {
    std::string text;
    static constexpr char kDigits[] = "0123456789abcdef";
    // Writes two digits per byte, high half first, keeping leading zeros: 0x0a becomes "0a". A
    // 32-byte token thus gives 64 characters. The push service gets the raw bytes, the chat
    // manager this text.
    for (uint8_t byte : token) {
        text.push_back(kDigits[byte >> 4]);
        text.push_back(kDigits[byte & 0x0f]);
    }
    VLLOG("获取远程推送成功：%@", text);
    platform::PushService::shared().registerDeviceToken(token);
    if (auto chat = VLNeighbours::shared().getChatManager()) {
        chat->updateTokenToServer(text);
        chat->setIsCanNotification(true);
    }
}

// Only logs, so chat notifications remain switched off as startNotificationWithLauchOptions left
// them.
void VLAppDelegate::didFailToRegisterForRemoteNotificationsWithError(UIApplication&, const NSError& error) {
    VLLOG("获取远程推送失败:%@!", error.localizedDescription);
}

void VLAppDelegate::didReceiveRemoteNotification(UIApplication&, const nlohmann::json& userInfo) {
    VLLOG("收到一个远程推送消息:%@", userInfo.dump());
    displayNotificationWithUserInfo(userInfo);
}

void VLAppDelegate::pushViewControllerByNotificationWithViewController(
    const std::shared_ptr<UIViewController>& controller) {
    VLNotificationRouter::pushViewControllerByNotificationWithViewController(controller);
}

void VLAppDelegate::remoteControlReceivedWithEvent(UIEvent* event) {
    if (!event)
        return;
    VLLOG("remoteControlReceivedWithEvent appdelegate: %@", static_cast<int>(event->subtype()));
    // Objects travel untyped: the event rides in the user info as well, where a receiver can check its type.
    auto posted = std::make_shared<UIEvent>(*event);
    NSNotificationCenter::defaultCenter().postNotificationName("vlNotificationReceiveLineControlEvent",
                                                               posted, {{kLineControlEventKey, posted}});
}
