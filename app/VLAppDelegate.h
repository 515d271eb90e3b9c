#pragma once

#include "platform/ui/UIApplication.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>

class CTCallCenter;
class UIViewController;
class UIWindow;
class VLBaseNavigationController;
class VLLaunchImageView;
class VLMainViewController;
class VLSideViewController;

namespace platform {
class WeiboSDKDelegate;
class WXApiDelegate;
class QQApiInterfaceDelegate;
} // namespace platform

// The application delegate: it starts the app in one fixed order, owns the
// window and the root of the screen tree (the root navigation around the side
// container, which holds the tab screen and the side menu), and every screen
// reaches that root through its three class accessors. It answers the life
// cycle, watches phone calls, is the last responder (remote-control events)
// and keeps the receivers of the three social SDKs' callbacks, which the
// share wrappers set and the URL callbacks use. Main thread, but for the
// phone-call handler, which hands its work to the main queue.
class VLAppDelegate : public UIResponder, public UIApplicationDelegate {
public:
    VLAppDelegate();
    ~VLAppDelegate() override;

    // The shared application's delegate, when it is a VLAppDelegate.
    static std::shared_ptr<VLAppDelegate> appDelegate();
    // That delegate's root navigation controller.
    static std::shared_ptr<VLBaseNavigationController> rootNavController();
    // The root view controller of that delegate's side container: the tab screen.
    static std::shared_ptr<VLMainViewController> mainViewController();

    // The start-up: window, statistics, SDKs, root tree, configuration,
    // introduction or launch cover, call watcher, push, login, error logs.
    bool didFinishLaunchingWithOptions(UIApplication& application,
                                       const UIApplicationLaunchOptions& options) override;
    void applicationWillResignActive(UIApplication& application) override;
    void applicationDidEnterBackground(UIApplication& application) override;
    void applicationWillEnterForeground(UIApplication& application) override;
    // The addresses that open the app: the social SDKs' answers, the payment
    // return, sibling apps' launches and the app's own links.
    bool openURL(UIApplication& application, const std::string& url,
                 const std::string& sourceApplication) override;
    bool handleOpenURL(UIApplication& application, const std::string& url) override;
    bool openFromZuvoMusic(const std::string& query);
    bool handleOpenUrl(const std::string& url);
    // The device token goes to the push service and the message server.
    void didRegisterForRemoteNotificationsWithDeviceToken(UIApplication& application,
                                                          const std::vector<uint8_t>& token) override;
    void didFailToRegisterForRemoteNotificationsWithError(UIApplication& application,
                                                          const NSError& error) override;
    void didReceiveRemoteNotification(UIApplication& application, const nlohmann::json& userInfo) override;
    // Shows a notification's screen above whatever is presented.
    void pushViewControllerByNotificationWithViewController(const std::shared_ptr<UIViewController>& controller);
    // Posts "vlNotificationReceiveLineControlEvent" with a copy of the event
    // as the object and, typed, under kLineControlEventKey of the user info.
    void remoteControlReceivedWithEvent(UIEvent* event) override;
    static constexpr const char* kLineControlEventKey = "event";

    // Registers with the Weibo and WeChat SDKs and starts the analytics service.
    void registerThirdPartService();
    // Applies the stored server configuration and fetches a new one.
    void fetchConfigInfo();
    void initCallStatusNotification();
    void startNotificationWithLauchOptions(const UIApplicationLaunchOptions& options);
    // Opens what a tapped notification names.
    virtual void displayNotificationWithUserInfo(const nlohmann::json& userInfo);

    // The side menu the start-up puts beside the tab screen; a plain dark
    // screen until a maker is set.
    using LeftViewControllerMaker = std::function<std::shared_ptr<UIViewController>()>;
    static void setLeftViewControllerMaker(LeftViewControllerMaker maker);

    // The cover made at this start (shown or not).
    const std::shared_ptr<VLLaunchImageView>& launchImageView() const { return m_launchImageView; }

    // The process-wide background task, UIBackgroundTaskInvalid while none is granted.
    static UIBackgroundTaskIdentifier backgroundTaskIdentifier();
    static void setBackgroundTaskIdentifier(UIBackgroundTaskIdentifier identifier);

    const std::shared_ptr<UIWindow>& window() const { return m_window; }
    void setWindow(std::shared_ptr<UIWindow> window) { m_window = std::move(window); }
    const std::shared_ptr<VLSideViewController>& sideViewController() const { return m_sideViewController; }
    void setSideViewController(std::shared_ptr<VLSideViewController> controller) {
        m_sideViewController = std::move(controller);
    }
    // Receivers of the SDK callbacks; not kept alive by the delegate.
    std::shared_ptr<platform::WeiboSDKDelegate> weiboDelegate() const { return m_weiboDelegate.lock(); }
    void setWeiboDelegate(std::weak_ptr<platform::WeiboSDKDelegate> delegate) {
        m_weiboDelegate = std::move(delegate);
    }
    std::shared_ptr<platform::WXApiDelegate> wxApiDelegate() const { return m_wxApiDelegate.lock(); }
    void setWxApiDelegate(std::weak_ptr<platform::WXApiDelegate> delegate) {
        m_wxApiDelegate = std::move(delegate);
    }
    std::shared_ptr<platform::QQApiInterfaceDelegate> qqApiInterfaceDelegate() const {
        return m_qqApiInterfaceDelegate.lock();
    }
    void setQqApiInterfaceDelegate(std::weak_ptr<platform::QQApiInterfaceDelegate> delegate) {
        m_qqApiInterfaceDelegate = std::move(delegate);
    }
    const std::shared_ptr<VLBaseNavigationController>& rootNavControllerOfDelegate() const {
        return m_rootNavController;
    }
    void setRootNavController(std::shared_ptr<VLBaseNavigationController> controller) {
        m_rootNavController = std::move(controller);
    }

private:
    void buildRootViewTree();
    void showIntroductionOrCover(bool notFirstTimeRun);

    std::shared_ptr<CTCallCenter> m_callCenter;
    std::shared_ptr<VLLaunchImageView> m_launchImageView;
    std::shared_ptr<UIWindow> m_window;
    std::shared_ptr<VLSideViewController> m_sideViewController;
    std::weak_ptr<platform::WeiboSDKDelegate> m_weiboDelegate;
    std::weak_ptr<platform::WXApiDelegate> m_wxApiDelegate;
    std::weak_ptr<platform::QQApiInterfaceDelegate> m_qqApiInterfaceDelegate;
    std::shared_ptr<VLBaseNavigationController> m_rootNavController;
};
