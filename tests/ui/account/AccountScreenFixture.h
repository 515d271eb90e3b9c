#pragma once

#include "AccountFixture.h"

#include "app/Base/BaseViewController.h"
#include "app/Root/VLBaseNavigationController.h"
#include "app/neighbours/VLNeighbours.h"
#include "base/VLConfig.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSNumber.h"
#include "platform/graphics/UIScreen.h"
#include "platform/net/Reachability.h"
#include "platform/system/NSBundle.h"
#include "platform/ui/AlertStack.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/InputEvent.h"
#include "platform/ui/KeyboardPresenter.h"
#include "platform/ui/OffscreenWindowHost.h"
#include "platform/ui/TouchDriver.h"
#include "platform/ui/TouchRouter.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/ViewTransition.h"
#include "ui/Common/HUD/VLAlertViewPresenter.h"
#include "ui/account/AccountNeighbours.h"
#include "ui/square/SquareNeighbours.h"
#include "ui/square/VLLocationManager.h"

#include <memory>
#include <string>
#include <vector>

// Keeps every HUD call in order ("modal:text", "loading:text", "text:text",
// "dismiss") and shows the real HUD as the app does.
class RecordingPresenter : public VLAlertView::Presenter {
public:
    void showLoadingHUD(const std::optional<std::string>& text) override {
        calls.push_back("loading:" + text.value_or(""));
        m_real.showLoadingHUD(text);
    }
    void showLoadingHUDInView(const std::optional<std::string>& text,
                              const std::shared_ptr<UIView>& view) override {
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
    int currentReachabilityStatus() override { return m_real.currentReachabilityStatus(); }

    bool has(const std::string& call) const {
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }

    std::vector<std::string> calls;

private:
    VLAlertViewPresenter m_real;
};

// The posts of one notification name, with their objects.
class NotificationLog {
public:
    explicit NotificationLog(const std::string& name) {
        NSNotificationCenter::defaultCenter().addObserver(
            this, name, [this](const NSNotification& note) { objects.push_back(note.object); });
    }
    ~NotificationLog() { NSNotificationCenter::defaultCenter().removeObserver(this); }
    NotificationLog(const NotificationLog&) = delete;
    NotificationLog& operator=(const NotificationLog&) = delete;

    size_t count() const { return objects.size(); }
    // Whether the last post carried NSNumber YES.
    bool lastIsYes() const {
        auto number = objects.empty() ? nullptr : std::static_pointer_cast<NSNumber>(objects.back());
        return number && number->boolValue();
    }

    std::vector<std::shared_ptr<void>> objects;
};

// The phone number the registration and binding screens are filled with.
inline constexpr const char* kPhone = "13912345678";

// A screen of another kind than the stack's root, pushed below the screen under
// test as the list a person came from (the push rule would replace the root).
class ListScreen : public BaseViewController {};

// The account screens as a person meets them: the stand-in and the platform
// apps of AccountFixture, an offscreen window of the given screen with a
// navigation stack whose root is a plain screen, the HUD recorded, the alerts
// on screen, and the account screens installed in the neighbours.
class AccountScreenFixture : public AccountFixture {
protected:
    void SetUp() override {
        AccountFixture::SetUp();
        useScreen(320, 568);
        platform::ViewTransition::reset();
        platform::Compositor::shared().reset();
        platform::TouchRouter::shared().reset();
        platform::KeyboardPresenter::shared().reset();
        platform::AlertStack::shared().reset();
        host = std::make_shared<platform::OffscreenWindowHost>();
        platform::Compositor::shared().setHost(host);
        presenter = std::make_shared<RecordingPresenter>();
        VLAlertView::setPresenter(presenter);
        VLConfig::resetForTesting();
        NSBundle::setInfoDictionaryForTesting(std::nullopt);
        VLNeighbours::shared().resetForTesting();
        AccountNeighbours::install();
        SquareNeighbours::install();
        // The square's location manager lives for the whole program: an update
        // an earlier test started still counts as under way, while the answer
        // it waited for went with that test's run loop, and no later request
        // would start the updates again.
        VLLocationManager::defaultLocationManager()->resetForTesting();
        ConfigDBManager::sharedManager()->clearTables();
        setNetworkUp(true);
        window = std::make_shared<UIWindow>();
        window->setBackgroundColor(UIColor::whiteColor());
        window->makeKeyAndVisible();
        root = std::make_shared<BaseViewController>();
        nav = std::make_shared<VLBaseNavigationController>(root);
        nav->setNavigationBarHidden(true);
        window->setRootViewController(nav);
        wait(0.1);
    }

    void TearDown() override {
        if (auto responder = UIResponder::currentFirstResponder())
            responder->forceResignFirstResponder();
        platform::AlertStack::shared().reset();
        window->setRootViewController(nullptr);
        nav.reset();
        root.reset();
        window.reset();
        VLAlertView::setPresenter(nullptr);
        // Completions the platform wrappers still hold may keep screens; they go while the toolkit lives.
        WeiXinApiManager::defaultManager()->resetForTesting();
        TencentApiManager::defaultManager()->resetForTesting();
        SinaWeiboApiManager::defaultManager()->resetForTesting();
        VLNeighbours::shared().resetForTesting();
        NSBundle::setInfoDictionaryForTesting(std::nullopt);
        VLConfig::resetForTesting();
        platform::KeyboardPresenter::shared().reset();
        platform::ViewTransition::reset();
        platform::Compositor::shared().reset();
        platform::TouchRouter::shared().reset();
        UIScreen::mainScreen().resetProfile();
        AccountFixture::TearDown();
    }

    static void useScreen(double width, double height) {
        UIScreen::mainScreen().setProfile({{width, height}, 2});
    }

    // A wired link up, or nothing up at all.
    static void setNetworkUp(bool up) {
        VLHTTPManager::defaultManager().setInterfaceLister([up] {
            return up ? std::vector<platform::NetworkInterface>{{"eth0", true, true, false, true}}
                      : std::vector<platform::NetworkInterface>{};
        });
    }

    // Pushes a screen on the stack and lets its transition end.
    template <class Screen> std::shared_ptr<Screen> push(std::shared_ptr<Screen> screen) {
        nav->pushViewController(screen, false);
        wait(0.1);
        return screen;
    }
    std::shared_ptr<UIViewController> top() { return nav->topViewController(); }
    size_t depth() { return nav->viewControllers().size(); }

    void wait(double seconds) { touch.wait(seconds); }
    void tap(const std::shared_ptr<UIView>& view) {
        ASSERT_TRUE(view);
        touch.tap(*view);
        wait(0.05);
    }
    // Taps the field and types into it.
    void typeInto(const std::shared_ptr<UITextField>& field, const std::string& text) {
        tap(field);
        touch.pressKey(platform::Key::End);
        touch.type(text);
    }
    void pressReturn() { touch.pressKey(platform::Key::Return); }
    // Empties the focused field with backspaces, one UTF-16 unit a press.
    void clearField(const std::shared_ptr<UITextField>& field) {
        tap(field);
        ASSERT_TRUE(field->isFirstResponder())
            << field->placeholder() << " offset " << field->superview()->frame().origin.y;
        touch.pressKey(platform::Key::End);
        for (size_t left = field->text().size(); left > 0 && !field->text().empty(); --left)
            touch.pressKey(platform::Key::Backspace);
        ASSERT_EQ(field->text(), "");
    }

    // The alert on screen, if any.
    std::shared_ptr<UIAlertView> shownAlert() {
        return std::dynamic_pointer_cast<UIAlertView>(platform::AlertStack::shared().topPanel());
    }
    std::string alertMessage() {
        auto alert = shownAlert();
        return alert ? alert->message() : "";
    }
    void answerAlert(long index) {
        auto alert = shownAlert();
        ASSERT_TRUE(alert);
        tap(alert->buttonAtIndex(index));
        wait(0.5);
    }
    bool hudShows(const std::string& call) const { return presenter->has(call); }

    std::shared_ptr<platform::OffscreenWindowHost> host;
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<BaseViewController> root;
    std::shared_ptr<VLBaseNavigationController> nav;
    std::shared_ptr<RecordingPresenter> presenter;
    platform::TouchDriver touch;
};
