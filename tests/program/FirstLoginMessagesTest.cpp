// A user who logs in for the first time, from the side menu as a new user
// does, finds what the service holds for them at once: the menu's message
// badge, the private conversations and the notices of each kind.
#include "AppStartFixture.h"

#include "app/Left/VLLeftItemTableViewCell.h"
#include "app/Left/VLLeftViewController.h"
#include "app/Root/VLBaseNavigationController.h"
#include "app/Root/VLSideViewController.h"
#include "platform/ui/TouchDriver.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UITextField.h"
#include "ui/Common/Controls/VLSegmentedControl.h"
#include "ui/Common/Views/VLMessageTipView.h"
#include "ui/account/VLLoginViewController.h"
#include "ui/messages/VLChatManager.h"
#include "ui/messages/VLMessageListViewController.h"
#include "ui/messages/VLMessageManagerFactory.h"
#include "ui/messages/VLMessageViewController.h"
#include "ui/messages/VLOtherMessageManager.h"
#include "ui/messages/VLSessionManager.h"

namespace {

class FirstLoginMessagesTest : public AppStartFixture {
protected:
    // Logs in as the seeded user through the login screen the menu's photo opens.
    void logInFromTheMenu(VLLeftViewController& menu) {
        touch.tap(*menu.userPhotoBackgroundClickedView());
        ASSERT_TRUE(waitFor([&] {
            return std::dynamic_pointer_cast<VLLoginViewController>(nav->topViewController()) != nullptr;
        }));
        auto login = std::dynamic_pointer_cast<VLLoginViewController>(nav->topViewController());
        settle(0.6);
        touch.tap(*login->zukUserNameTxt());
        touch.type("lyra");
        touch.tap(*login->passWordTxt());
        touch.type("lyrano123");
        touch.tap(*login->loginBtn());
        ASSERT_TRUE(waitFor(
            [&] { return LoginManager::defaultManager().isLogin() && nav->topViewController() != login; }));
    }
    // The rows a list screen shows.
    static long rowsOf(const VLMessageListViewController& list) {
        return list.tableView()->numberOfRowsInSection(0);
    }
    // Opens the notice list of a row of 通知, waits for its rows, and goes back.
    long noticesOfRow(VLMessageViewController& messages, long row) {
        auto cell = messages.tableView()->cellForRowAtIndexPath({0, row});
        EXPECT_TRUE(cell);
        if (!cell)
            return 0;
        touch.tap(*cell);
        std::shared_ptr<VLMessageListViewController> list;
        EXPECT_TRUE(waitFor([&] {
            list = std::dynamic_pointer_cast<VLMessageListViewController>(nav->topViewController());
            return list && rowsOf(*list) > 0;
        }));
        long rows = list ? rowsOf(*list) : 0;
        settle(0.6);
        nav->popViewControllerAnimated(false);
        settle(0.3);
        return rows;
    }

    std::shared_ptr<VLBaseNavigationController> nav;
    platform::TouchDriver touch;
};

TEST_F(FirstLoginMessagesTest, theMenuBadgeConversationsAndNoticesAreThereRightAfterTheLogin) {
    setVersion("3.0.0");
    ConfigDBManager::sharedManager()->setIsNotFirstTimeRun();
    // The shake hint of the menu's first opening would take the first tap.
    ConfigDBManager::sharedManager()->setShakeViewTip(true);
    start("3.0.0");
    ASSERT_TRUE(waitFor([&] {
        auto cover = delegate->launchImageView();
        return !cover || !cover->superview();
    }));
    nav = VLAppDelegate::rootNavController();
    auto side = delegate->sideViewController();
    auto menu = std::dynamic_pointer_cast<VLLeftViewController>(side->leftViewController());
    ASSERT_TRUE(nav && menu);
    ASSERT_FALSE(LoginManager::defaultManager().isLogin());
    side->showLeftViewController(false);
    settle(0.5);

    logInFromTheMenu(*menu);
    // Bo wrote twice and Cai once; the service counts notices of every kind.
    auto chats = VLMessageManagerFactory::getChatManager();
    auto notices = VLMessageManagerFactory::getOtherMessageManager();
    ASSERT_TRUE(waitFor(
        [&] { return chats->getUnreadChatMessageCount() == 3 && notices->getNotiNoticeCount() > 0; }));
    settle(0.5);
    auto messagesRow =
        std::dynamic_pointer_cast<VLLeftItemTableViewCell>(menu->tableView()->cellForRowAtIndexPath({0, 2}));
    ASSERT_TRUE(messagesRow);
    EXPECT_FALSE(messagesRow->messTip()->isHidden());
    EXPECT_EQ(messagesRow->messTip()->messageCountLabel()->text(),
              std::to_string(notices->getTotalNoticeCount()));

    touch.tap(*messagesRow);
    ASSERT_TRUE(waitFor([&] {
        return std::dynamic_pointer_cast<VLMessageViewController>(nav->topViewController()) != nullptr;
    }));
    auto messages = std::dynamic_pointer_cast<VLMessageViewController>(nav->topViewController());
    settle(0.6);
    EXPECT_EQ(rowsOf(*messages->chatMessageViewController()), 2) << "Bo and Cai";

    auto tabs = messages->segmentedControl();
    const CGRect frame = tabs->convertRectToView(tabs->bounds(), nullptr);
    touch.tap(CGPointMake(frame.origin.x + frame.size.width / 2, frame.origin.y + frame.size.height / 2));
    settle(0.3);
    struct Kind {
        const char* title;
        long row;
    };
    for (const Kind kind : {Kind{"关注", 0}, Kind{"评论", 1}, Kind{"礼物", 2}}) {
        SCOPED_TRACE(kind.title);
        EXPECT_GT(noticesOfRow(*messages, kind.row), 0);
    }
}

} // namespace
