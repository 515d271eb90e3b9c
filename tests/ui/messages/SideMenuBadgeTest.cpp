#include "../../app/ShellFixture.h"

#include "app/Left/VLLeftItemTableViewCell.h"
#include "app/Left/VLLeftViewController.h"
#include "app/VLShellNotifications.h"
#include "base/ServiceProfile.h"
#include "devservice/server/LocalStandIn.h"
#include "http/VLHTTPManager.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/UILabel.h"
#include "ui/Common/Views/VLMessageTipView.h"
#include "ui/messages/MessagesNeighbours.h"
#include "ui/messages/VLChatManager.h"
#include "ui/messages/VLOtherMessageManager.h"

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
        ShellFixture::TearDown();
        VLHTTPManager::defaultManager().resetForTesting();
        ServiceProfile::reload();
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
    auto& info = LoginManager::defaultManager().loginDataInfo();
    info.uid = "10001";
    info.sid = standIn.service().state().openSession("10001");
    info.nickName = "Lyra";
    NSNotificationCenter::defaultCenter().postNotificationName(VLShellNotifications::kLoginStateChanged);
    menu = VLLeftViewController::create();
    buildShell(menu);
    side->showLeftViewController(false);
    // Four kinds of notice with six new ones, and three messages from two
    // peers fetched because no push token came in this run.
    ASSERT_TRUE(waitFor([&] { return badge() == "9"; })) << badge();
    EXPECT_EQ(VLOtherMessageManager::defaultManager()->getTotalNoticeCount(), 9);
    EXPECT_EQ(VLChatManager::defaultManager()->getUnreadChatMessageCount(), 3);
}

} // namespace
