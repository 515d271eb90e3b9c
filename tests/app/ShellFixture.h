#pragma once

#include "platform/ui/ControllerTest.h"

#include "app/Evaluate/VLEvaluateAlerter.h"
#include "app/Main/VLMainViewController.h"
#include "app/Root/VLBaseNavigationController.h"
#include "app/Root/VLSideViewController.h"
#include "app/VLAppDelegate.h"
#include "app/neighbours/VLNeighbours.h"
#include "base/VLConfig.h"
#include "base/account/LoginManager.h"
#include "base/alert/VLAlertView.h"
#include "base/db/ConfigDBManager.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/AlertStack.h"
#include "platform/ui/TouchDriver.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIButton.h"
#include "ui/Common/Category/UINavigationBar+CustomImage.h"
#include "ui/Common/HUD/VLAlertViewPresenter.h"

#include <memory>
#include <string>

// On a 320 x 568 point screen at scale 2, the shell as the start-up builds it, levels 1 to 4 of the root
// tree: the window, the root navigation (its bar hidden) around the side container, which holds the tab
// screen and the left screen (the side menu, or a plain screen standing for it). Alerts, neighbours, login
// and settings start fresh for each test.
class ShellFixture : public ControllerTest {
protected:
    void SetUp() override {
        ControllerTest::SetUp();
        // The shell is drawn for the 320 x 568 point screen at scale 2.
        UIScreen::mainScreen().setProfile({{320, 568}, 2});
        window = std::make_shared<UIWindow>();
        window->setBackgroundColor(UIColor::whiteColor());
        window->makeKeyAndVisible();
        platform::AlertStack::shared().reset();
        VLAlertView::resetForTesting();
        VLAlertViewPresenter::install();
        installNavigationBarCustomImage();
        VLNeighbours::shared().resetForTesting();
        VLEvaluateAlerter::resetForTesting();
        VLConfig::resetForTesting();
        LoginManager::defaultManager().resetForTesting();
        ConfigDBManager::sharedManager()->clearTables();
    }
    void TearDown() override {
        window->setRootViewController(nullptr);
        UIApplication::sharedApplication().setDelegate({});
        delegate.reset();
        nav.reset();
        side.reset();
        main.reset();
        left.reset();
        VLNeighbours::shared().resetForTesting();
        VLAlertView::resetForTesting();
        VLAlertView::setPresenter(nullptr);
        platform::AlertStack::shared().reset();
        LoginManager::defaultManager().resetForTesting();
        VLConfig::resetForTesting();
        ControllerTest::TearDown();
    }

    // Builds the tree and lets it appear; without a left screen a plain one stands for the side menu.
    void buildShell(std::shared_ptr<UIViewController> leftScreen = nullptr) {
        delegate = std::make_shared<VLAppDelegate>();
        UIApplication::sharedApplication().setDelegate(delegate);
        delegate->setWindow(window);
        left = std::move(leftScreen);
        if (!left) {
            left = std::make_shared<UIViewController>();
            left->view()->setBackgroundColor(UIColor::colorWithRed(0.2, 0.2, 0.25, 1));
        }
        main = std::make_shared<VLMainViewController>();
        main->view()->setBackgroundColor(UIColor::clearColor());
        side = std::make_shared<VLSideViewController>();
        side->setRootViewController(main);
        side->setLeftViewController(left);
        side->setLeftViewShowWidth(UIScreen::mainScreen().bounds().size.width * 47 / 64);
        side->setNeedSwipeShowMenu(true);
        side->setRootViewMoveBlock(VLSideViewController::frameMoveBlock());
        nav = std::make_shared<VLBaseNavigationController>(side);
        nav->setNavigationBarHidden(true);
        delegate->setSideViewController(side);
        delegate->setRootNavController(nav);
        window->setRootViewController(nav);
        settle();
    }

    // Lets animations, delayed blocks and the main queue run.
    void settle(double seconds = 1.0) { touch.wait(seconds); }

    static void logIn() {
        auto& info = LoginManager::defaultManager().loginDataInfo();
        info.uid = "10001";
        info.sid = "session-10001";
    }

    static std::shared_ptr<UIAlertView> shownAlert() {
        return std::dynamic_pointer_cast<UIAlertView>(platform::AlertStack::shared().topPanel());
    }
    // Taps a button of the alert on top as a person would.
    void tapAlertButton(long index) {
        auto alert = shownAlert();
        ASSERT_TRUE(alert);
        auto button = alert->buttonAtIndex(index);
        ASSERT_TRUE(button);
        frame();
        touch.tap(*button);
        settle(0.5);
    }

    platform::TouchDriver touch;
    std::shared_ptr<VLAppDelegate> delegate;
    std::shared_ptr<UIViewController> left;
    std::shared_ptr<VLMainViewController> main;
    std::shared_ptr<VLSideViewController> side;
    std::shared_ptr<VLBaseNavigationController> nav;
};
