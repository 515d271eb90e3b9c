/*
 * Gives tests of the settings screens a complete app surface without a display: an offscreen
 * window, a navigation stack, a recorded HUD, alerts and a network whose state can be chosen.
 * SetUp resets the shared platform objects before building the window, and TearDown takes the
 * window apart before resetting them again, since they outlive a single test. Tests then call
 * push, tap, tapRow or answerAlert, which wait on the touch driver so the effects have happened
 * when they return. PostedNotifications stands apart and collects the posts of one notification
 * while it is in scope.
 */
#pragma once

#include "http/ModelStandInFixture.h"

#include "app/Base/BaseViewController.h"
#include "app/Root/VLBaseNavigationController.h"
#include "app/neighbours/VLNeighbours.h"
#include "app/neighbours/VLPlaceholderScreen.h"
#include "base/account/LoginManager.h"
#include "base/alert/VLAlertView.h"
#include "base/db/ConfigDBManager.h"
#include "devservice/server/ServiceState.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSNumber.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/UIImage.h"
#include "platform/graphics/UIScreen.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Reachability.h"
#include "platform/net/WebImageCache.h"
#include "platform/net/WebImageManager.h"
#include "platform/ui/AlertStack.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/KeyboardPresenter.h"
#include "platform/ui/OffscreenWindowHost.h"
#include "platform/ui/TouchDriver.h"
#include "platform/ui/TouchRouter.h"
#include "platform/ui/UIActionSheet.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UITableViewCell.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/ViewTransition.h"
#include "ui/Common/HUD/VLAlertViewPresenter.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

// The stand-in's first user, whom the settings screens log in as, and the
// API path of the message requests (blacklist, restriction).
inline constexpr const char* kLyra = "10001";
inline constexpr const char* kMessagePath = "/nvl/mobile/message";

// Keeps every HUD call in order ("loading:text", "text:text", "dismiss")
// and shows the real HUD as the app does.
class SettingHudRecorder : public VLAlertView::Presenter {
public:
    void showLoadingHUD(const std::optional<std::string>& text) override {
        // A missing text and an empty one are both recorded as "loading:".
        calls.push_back("loading:" + text.value_or(""));
        m_real.showLoadingHUD(text);
    }
    void showLoadingHUDInView(const std::optional<std::string>& text,
                              const std::shared_ptr<UIView>& view) override {
        // The view is not recorded, so this entry looks the same as one from showLoadingHUD.
        calls.push_back("loading:" + text.value_or(""));
        m_real.showLoadingHUDInView(text, view);
    }
    void showLoadingModelHUD(const std::optional<std::string>& text) override {
        calls.push_back("modal:" + text.value_or(""));
        m_real.showLoadingModelHUD(text);
    }
    void showLoadingModelHUD(const std::optional<std::string>& text, CGRect rect) override {
        calls.push_back("modal:" + text.value_or(""));
        m_real.showLoadingModelHUD(text, rect);
    }
    void showTextHUD(const std::string& text) override {
        calls.push_back("text:" + text);
        m_real.showTextHUD(text);
    }
    void dismissHUD(bool animated) override {
        calls.push_back("dismiss");
        m_real.dismissHUD(animated);
    }
    // Passed through without an entry, because it is a query and shows nothing.
    int currentReachabilityStatus() override { return m_real.currentReachabilityStatus(); }

    // Compares whole entries: count("loading:") finds only loading HUDs without text, not
    // "loading:Wait".
    size_t count(const std::string& call) const {
        return static_cast<size_t>(std::count(calls.begin(), calls.end(), call));
    }

    std::vector<std::string> calls;

private:
    VLAlertViewPresenter m_real;
};

// The settings screens as a person meets them: the stand-in in process, an
// offscreen window of a 320 x 568 point screen with a navigation stack whose
// root is a plain screen, the HUD recorded and the alerts on screen, on the
// virtual clock. Nobody is logged in until a test says so.
class SettingScreensFixture : public ModelStandInFixture {
protected:
    // The order matters: the base comes first, then the virtual clock, so that later waits run on
    // it, then the resets, and only then the window that draws through the new host. The closing
    // wait lets the first stack settle before the test body starts.
    void SetUp() override {
        ModelStandInFixture::SetUp();
        platform::RunLoop::main().useVirtualClock(1000);
        auto profile = ServiceProfile::current();
        platform::HttpClient::shared().setResolveMap(profile->resolveMap());
        platform::HttpClient::shared().setCaBundle(profile->caBundle());
        UIScreen::mainScreen().setProfile({{320, 568}, 2});
        platform::ViewTransition::reset();
        platform::Compositor::shared().reset();
        platform::TouchRouter::shared().reset();
        platform::KeyboardPresenter::shared().reset();
        platform::AlertStack::shared().reset();
        host = std::make_shared<platform::OffscreenWindowHost>();
        platform::Compositor::shared().setHost(host);
        hud = std::make_shared<SettingHudRecorder>();
        VLAlertView::setPresenter(hud);
        VLNeighbours::shared().resetForTesting();
        ConfigDBManager::sharedManager()->clearTables();
        forgetPictures();
        setNetwork(platform::Reachability::kViaWiFi);
        window = std::make_shared<UIWindow>();
        window->setBackgroundColor(UIColor::whiteColor());
        window->makeKeyAndVisible();
        root = std::make_shared<BaseViewController>();
        nav = std::make_shared<VLBaseNavigationController>(root);
        nav->setNavigationBarHidden(true);
        window->setRootViewController(nav);
        wait(0.1);
    }

    // Undoes SetUp from the top down. The first responder resigns while its window still exists,
    // the window lets go of the navigation stack before the pointers are released, and the run
    // loop is reset only after the screens are gone.
    void TearDown() override {
        if (auto responder = UIResponder::currentFirstResponder())
            responder->forceResignFirstResponder();
        platform::AlertStack::shared().reset();
        window->setRootViewController(nullptr);
        nav.reset();
        root.reset();
        window.reset();
        VLAlertView::setPresenter(nullptr);
        VLNeighbours::shared().resetForTesting();
        forgetPictures();
        platform::KeyboardPresenter::shared().reset();
        platform::ViewTransition::reset();
        platform::Compositor::shared().reset();
        platform::TouchRouter::shared().reset();
        UIScreen::mainScreen().resetProfile();
        platform::RunLoop::main().resetForTesting();
        ModelStandInFixture::TearDown();
    }

    // Clears both memory and disk, as a picture left in either could be served without a request
    // and change what the next test sees.
    static void forgetPictures() {
        platform::WebImageManager::sharedManager().resetForTesting();
        platform::WebImageCache::sharedImageCache().clearMemory();
        platform::WebImageCache::sharedImageCache().clearDisk();
    }

    // Wi-Fi, a mobile link only, or nothing up at all.
    static void setNetwork(int status) {
        // The status is captured by value because the lister is kept and called after this
        // function has returned. A status other than Wi-Fi or WWAN gives an empty list, which
        // stands for no connection.
        VLHTTPManager::defaultManager().setInterfaceLister([status] {
            switch (status) {
            case platform::Reachability::kViaWiFi:
                return std::vector<platform::NetworkInterface>{{"eth0", true, true, false, true}};
            case platform::Reachability::kViaWWAN:
                return std::vector<platform::NetworkInterface>{{"wwan0", true, true, false, true}};
            default:
                return std::vector<platform::NetworkInterface>{};
            }
        });
    }

    // Logs in as a user the stand-in knows, with a live session.
    void logInAs(const std::string& uid, const std::string& nickName = "", const std::string& userName = "") {
        ModelStandInFixture::logInAs(uid);
        auto& info = LoginManager::defaultManager().loginDataInfo();
        info.nickName = nickName;
        info.name = userName;
    }

    // Returns the screen with its own type, so a test can create, push and keep it in one
    // expression. The wait is needed even without animation, because the navigation controller may
    // install its stack after the push returns.
    template <class Screen> std::shared_ptr<Screen> push(std::shared_ptr<Screen> screen) {
        nav->pushViewController(screen, false);
        wait(0.1);
        return screen;
    }
    std::shared_ptr<UIViewController> top() { return nav->topViewController(); }
    // Empty when the top screen is not a placeholder, so comparing with a class name fails cleanly
    // instead of dereferencing null.
    std::string topPlaceholderName() {
        auto placeholder = std::dynamic_pointer_cast<VLPlaceholderScreen>(top());
        return placeholder ? placeholder->className() : std::string();
    }

    void wait(double seconds) { touch.wait(seconds); }
    // Lets the main loop run until done (network answers come in real time).
    bool waitFor(const std::function<bool()>& done) {
        return runUntil([&] {
            touch.wait(0.02);
            return done();
        });
    }
    // The assertion leaves only this helper: on a null view the failure is recorded and the
    // calling test carries on.
    void tap(const std::shared_ptr<UIView>& view) {
        ASSERT_TRUE(view);
        touch.tap(*view);
        wait(0.05);
    }
    // Taps a row of a table after scrolling it into view.
    void tapRow(const std::shared_ptr<UITableView>& table, NSIndexPath path) {
        table->scrollToRowAtIndexPath(path, false);
        wait(0.05);
        tap(table->cellForRowAtIndexPath(path));
        wait(0.4);
    }
    // Null when no panel is up or when the top one is not a UIAlertView.
    std::shared_ptr<UIAlertView> shownAlert() {
        return std::dynamic_pointer_cast<UIAlertView>(platform::AlertStack::shared().topPanel());
    }
    // Answers the topmost alert only. With two stacked, a second call is needed for the one below.
    void answerAlert(long index) {
        auto alert = shownAlert();
        ASSERT_TRUE(alert);
        tap(alert->buttonAtIndex(index));
        wait(0.5);
    }
    // Unlike answerAlert this takes the sheet from the caller, and it waits before the tap as
    // well, so the sheet can finish appearing.
    void answerSheet(const std::shared_ptr<UIActionSheet>& sheet, long index) {
        ASSERT_TRUE(sheet);
        wait(0.4);
        tap(sheet->buttonAtIndex(index));
        wait(0.4);
    }
    size_t hudCalls(const std::string& call) const { return hud->count(call); }
    // What the window shows now.
    std::shared_ptr<UIImage> shownFrame() {
        platform::Compositor::shared().renderFrameNow();
        return host->frame();
    }
    // Takes points and converts them to pixels: at scale 2, the point (10.5, 20) reads the pixel
    // (21, 40). Fractions of a pixel are cut off.
    static RGBA8 pixelAt(const UIImage& image, double x, double y) {
        return image.pixelAt(static_cast<int>(x * image.scale()), static_cast<int>(y * image.scale()));
    }

    std::shared_ptr<platform::OffscreenWindowHost> host;
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<BaseViewController> root;
    std::shared_ptr<VLBaseNavigationController> nav;
    std::shared_ptr<SettingHudRecorder> hud;
    platform::TouchDriver touch;
};

// The posts of one notification name, with their objects.
class PostedNotifications {
public:
    // Registers this object's address as the observer, and the callback writes into this object.
    // That is why the destructor must unregister it and why copying is deleted: a copy would not
    // be registered itself.
    explicit PostedNotifications(const std::string& name) {
        NSNotificationCenter::defaultCenter().addObserver(
            this, name, [this](const NSNotification& note) { objects.push_back(note.object); });
    }
    ~PostedNotifications() { NSNotificationCenter::defaultCenter().removeObserver(this); }
    PostedNotifications(const PostedNotifications&) = delete;
    PostedNotifications& operator=(const PostedNotifications&) = delete;

    // Whether exactly one post came, carrying NSNumber NO.
    bool onceWithNo() const {
        auto number = objects.size() == 1 ? std::static_pointer_cast<NSNumber>(objects.back()) : nullptr;
        return number && !number->boolValue();
    }

    // One entry for each post in order of arrival, null where a post carried no object, so the
    // size is the number of posts.
    std::vector<std::shared_ptr<void>> objects;
};
