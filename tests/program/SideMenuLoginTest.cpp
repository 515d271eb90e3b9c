#include "AppStartFixture.h"

#include "app/Left/VLLeftViewController.h"
#include "app/Root/VLBaseNavigationController.h"
#include "app/Root/VLSideViewController.h"
#include "devservice/server/LoginRoutes.h"
#include "platform/ui/TouchDriver.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITextField.h"
#include "ui/Common/Views/VLWebImageView.h"
#include "ui/account/VLLoginViewController.h"

namespace {

class SideMenuLoginTest : public AppStartFixture {
protected:
    // A start that is not the first, with the launch cover gone and nobody logged in.
    void startAtTheTabScreen() {
        setVersion("3.0.0");
        ConfigDBManager::sharedManager()->setIsNotFirstTimeRun();
        // The shake hint of the menu's first opening would take the first tap.
        ConfigDBManager::sharedManager()->setShakeViewTip(true);
        start("3.0.0");
        ASSERT_TRUE(waitFor([&] {
            auto cover = delegate->launchImageView();
            return !cover || !cover->superview();
        }));
    }
    void type(const std::shared_ptr<UITextField>& field, const std::string& text) {
        touch.tap(*field);
        settle(0.1);
        ASSERT_TRUE(field->isFirstResponder());
        touch.type(text);
    }

    platform::TouchDriver touch;
};

// The login screen only leaves after a login; the side menu it was opened
// from stays open under it, as under every screen the menu opens, and greets
// the user who has just logged in.
TEST_F(SideMenuLoginTest, aLoginFromTheMenuReturnsToTheOpenMenuShowingTheUser) {
    startAtTheTabScreen();
    auto side = delegate->sideViewController();
    auto nav = VLAppDelegate::rootNavController();
    ASSERT_TRUE(side && nav);
    auto menu = std::dynamic_pointer_cast<VLLeftViewController>(side->leftViewController());
    ASSERT_TRUE(menu);
    side->showLeftViewController(false);
    settle(0.5);
    ASSERT_EQ(menu->userNameLabel()->text(), "点击登录");

    touch.tap(*menu->userPhotoImageView());
    ASSERT_TRUE(waitFor([&] {
        return std::dynamic_pointer_cast<VLLoginViewController>(nav->topViewController()) != nullptr;
    }));
    auto login = std::dynamic_pointer_cast<VLLoginViewController>(nav->topViewController());
    settle(0.6);
    type(login->zukUserNameTxt(), devservice::LoginRoutes::kSeededUserName);
    type(login->passWordTxt(), devservice::LoginRoutes::kSeededPassword);
    touch.tap(*login->loginBtn());
    ASSERT_TRUE(waitFor([&] { return nav->topViewController() == side; }));
    settle(1.0);

    auto& manager = LoginManager::defaultManager();
    EXPECT_TRUE(manager.isLogin());
    EXPECT_TRUE(side->isOpened());
    EXPECT_TRUE(shownInWindow(menu->view()));
    EXPECT_FALSE(manager.getNickName().empty());
    EXPECT_EQ(menu->userNameLabel()->text(), manager.getNickName());
}

} // namespace
