/*
 * Drives the real app through its side menu by simulated touches and checks which screen lands on
 * top of the root navigation controller. One start serves both halves: the feedback row is tapped
 * first, the stack is popped back to its root, then the settings button is tapped.
 */
#include "AppStartFixture.h"

#include "app/Launch/VLLaunchImageView.h"
#include "app/Left/VLLeftViewController.h"
#include "app/Root/VLBaseNavigationController.h"
#include "app/Root/VLSideViewController.h"
#include "app/Setting/VLFeedBackViewController.h"
#include "app/Setting/VLSettingViewController.h"
#include "platform/ui/TouchDriver.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UITableViewCell.h"

namespace {

class SettingsRoadTest : public AppStartFixture {};

TEST_F(SettingsRoadTest, theSideMenuOpensTheSettingsAndTheFeedbackScreens) {
    setVersion("3.0.0");
    ConfigDBManager::sharedManager()->setIsNotFirstTimeRun();
    // The shake hint of the menu's first opening would take the first tap.
    ConfigDBManager::sharedManager()->setShakeViewTip(true);
    start("3.0.0");
    // The launch cover takes every tap until it has gone.
    ASSERT_TRUE(waitFor([&] {
        auto cover = delegate->launchImageView();
        // A cover that was never made and one already taken off its superview both count as gone.
        return !cover || !cover->superview();
    }));
    auto side = delegate->sideViewController();
    auto nav = VLAppDelegate::rootNavController();
    ASSERT_TRUE(side && nav);
    auto menu = std::dynamic_pointer_cast<VLLeftViewController>(side->leftViewController());
    ASSERT_TRUE(menu);
    platform::TouchDriver touch;

    side->showLeftViewController(false);
    settle(0.5);
    // Section 0, row 6, counted from zero: reordering the menu's rows breaks this lookup. A row
    // that is off screen has no cell, so the pointer is checked before the tap.
    auto feedBackRow = menu->tableView()->cellForRowAtIndexPath({0, 6});
    ASSERT_TRUE(feedBackRow);
    touch.tap(*feedBackRow);
    // EXPECT rather than ASSERT, so a failure here still lets the settings half run.
    EXPECT_TRUE(waitFor([&] {
        return std::dynamic_pointer_cast<VLFeedBackViewController>(nav->topViewController()) != nullptr;
    }));
    nav->popToRootViewControllerAnimated(false);
    settle(0.5);

    side->showLeftViewController(false);
    settle(0.5);
    touch.tap(*menu->setupBtn());
    EXPECT_TRUE(waitFor([&] {
        return std::dynamic_pointer_cast<VLSettingViewController>(nav->topViewController()) != nullptr;
    }));
}

} // namespace
