#include "../../app/ShellFixture.h"

#include "app/Left/VLLeftItemTableViewCell.h"
#include "app/Left/VLLeftViewController.h"
#include "app/VLShellNotifications.h"
#include "app/neighbours/VLPlaceholderPersonHomePage.h"
#include "base/ServiceProfile.h"
#include "base/db/DBManagerFactory.h"
#include "support/StoredMessages.h"
#include "base/db/MessageDBManager.h"
#include "devservice/server/LocalStandIn.h"
#include "http/VLHTTPManager.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/UILabel.h"
#include "ui/Common/Controls/VLSegmentedControl.h"
#include "ui/Common/Views/VLMessageTipView.h"
#include "ui/messages/MessagesNeighbours.h"
#include "ui/messages/VLChatManager.h"
#include "ui/messages/VLMessageListViewController.h"
#include "ui/messages/VLMessageManagerFactory.h"
#include "ui/messages/VLMessageTableViewCell.h"
#include "ui/messages/VLMessageViewController.h"
#include "ui/messages/VLOtherMessageManager.h"
#include "ui/messages/VLSessionManager.h"

namespace {

// The side menu of the app with the messaging managers it is given at start,
// against the stand-in and its seeded notices and messages.
class SideMenuBadgeTest : public ShellFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(standIn.started()) << standIn.error();
        ServiceProfile::setCurrent(ServiceProfile::fromFile(standIn.service().effectiveProfilePath()));
        ShellFixture::SetUp();
        VLHTTPManager::defaultManager().resetForTesting();
        MessagesNeighbours::install();
    }
    void TearDown() override {
        menu.reset();
        forgetStoredMessages();
        ShellFixture::TearDown();
        VLHTTPManager::defaultManager().resetForTesting();
        ServiceProfile::reload();
    }
    // The seeded user logged in, with nothing stored of an earlier run of the
    // managers: the badge counts what the service holds as new on top of what
    // was kept, and another test of this program may have fetched the user's
    // messages and notices before.
    void logIn() {
        auto& info = LoginManager::defaultManager().loginDataInfo();
        info.uid = "10001";
        info.sid = standIn.service().state().openSession("10001");
        info.nickName = "Lyra";
        NSNotificationCenter::defaultCenter().postNotificationName(VLShellNotifications::kLoginStateChanged);
        forgetStoredMessages();
    }
    // The user's stored messages, sessions and notices, and every counter at zero.
    static void forgetStoredMessages() {
        testing_support::forgetStoredMessages();
    }
    bool waitFor(const std::function<bool()>& done) {
        return platform::RunLoop::main().runUntil(
            [&] {
                touch.wait(0.05);
                return done();
            },
            30);
    }
    std::string badge() {
        auto cell = std::dynamic_pointer_cast<VLLeftItemTableViewCell>(
            menu->tableView()->cellForRowAtIndexPath({0, 2}));
        if (!cell || cell->messTip()->isHidden())
            return "";
        return cell->messTip()->messageCountLabel()->text();
    }

    devservice::LocalStandIn standIn;
    std::shared_ptr<VLLeftViewController> menu;
};

TEST_F(SideMenuBadgeTest, openingTheMenuCountsTheNewNoticesAndTheUnreadMessages) {
    logIn();
    menu = VLLeftViewController::create();
    buildShell(menu);
    side->showLeftViewController(false);
    // Four kinds of notice with six new ones, and three messages from two
    // peers fetched because no push token came in this run.
    ASSERT_TRUE(waitFor([&] { return badge() == "9"; })) << badge();
    EXPECT_EQ(VLOtherMessageManager::defaultManager()->getTotalNoticeCount(), 9);
    EXPECT_EQ(VLChatManager::defaultManager()->getUnreadChatMessageCount(), 3);
}

TEST_F(SideMenuBadgeTest, aNewFollowerIsFoundFromTheMenuThroughTheMessagesScreen) {
    logIn();
    // The shake hint of a first opening would take the first tap.
    ConfigDBManager::sharedManager()->setShakeViewTip(true);
    menu = VLLeftViewController::create();
    buildShell(menu);
    side->showLeftViewController(false);
    ASSERT_TRUE(waitFor([&] { return badge() == "9"; })) << badge();

    menu->tableView()->scrollToRowAtIndexPath({0, 2}, false);
    frame();
    auto entry = menu->tableView()->cellForRowAtIndexPath({0, 2});
    ASSERT_TRUE(entry);
    touch.tap(*entry);
    settle(0.4);

    auto messages = std::dynamic_pointer_cast<VLMessageViewController>(nav->topViewController());
    ASSERT_TRUE(messages);
    auto shown = [](const std::shared_ptr<VLMessageTipView>& tip) {
        return tip->isHidden() ? std::string() : tip->messageCountLabel()->text();
    };
    EXPECT_EQ(shown(messages->chatTipView()), "3");
    EXPECT_EQ(shown(messages->notiTipView()), "5");
    EXPECT_EQ(shown(messages->familyTipView()), "1");

    frame();
    auto& control = *messages->segmentedControl();
    const CGRect inWindow = control.convertRectToView(control.bounds(), window.get());
    touch.tap(CGPointMake(CGRectGetMidX(inWindow), CGRectGetMidY(inWindow)));
    settle(0.5);
    frame();
    auto followRow = messages->tableView()->cellForRowAtIndexPath({0, 0});
    ASSERT_TRUE(followRow);
    touch.tap(*followRow);
    settle();
    auto follows = std::dynamic_pointer_cast<VLMessageListViewController>(nav->topViewController());
    ASSERT_TRUE(follows);
    ASSERT_TRUE(waitFor([&] { return follows->notices().size() == 2; }));
    frame();
    auto first = std::dynamic_pointer_cast<VLMessageTableViewCell>(
        follows->tableView()->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->messageTitleLabel()->text(), "Eli开始关注了你, 快去看看吧~");
    EXPECT_EQ(first->messageTitleLabel()->textColor(), UIColor::blackColor()) << "unread";
    touch.tap(*first);
    settle();
    auto home = std::dynamic_pointer_cast<VLPlaceholderPersonHomePage>(nav->topViewController());
    ASSERT_TRUE(home);
    EXPECT_EQ(home->uid(), "10005");
}

} // namespace
