// The private messages the service holds for the user reach the messages
// screen of the started app: the service hands each one out once, so the
// fetch that takes them must be the one that keeps them.
#include "AppStartFixture.h"

#include "app/Root/VLBaseNavigationController.h"
#include "app/Root/VLSideViewController.h"
#include "base/ServiceProfile.h"
#include "base/db/DBManagerFactory.h"
#include "base/db/MessageDBManager.h"
#include "base/model/SessionInfo.h"
#include "http/VLHTTPManager.h"
#include "platform/ui/EmojiLabel.h"
#include "platform/ui/TouchDriver.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITableView.h"
#include "ui/messages/VLChatManager.h"
#include "ui/messages/VLMessageListViewController.h"
#include "ui/messages/VLMessageManagerFactory.h"
#include "ui/messages/VLMessageTableViewCell.h"
#include "ui/messages/VLMessageViewController.h"
#include "ui/messages/VLSessionManager.h"


namespace {

class ReceivedMessagesTest : public AppStartFixture {
protected:
    size_t storedFrom(const char* peer) {
        auto stored = DBManagerFactory::getMessageDBManager()->getMessage(peer, 0);
        return stored ? stored->size() : 0;
    }
    void backAndForth() {
        auto& app = UIApplication::sharedApplication();
        app.windowMinimized();
        app.windowRestored();
    }
    // The round photo at the left of the tab screen's bar, which opens the side menu.
    static std::shared_ptr<UIView> menuPhoto(const std::shared_ptr<UIView>& view) {
        if (!view || view->isHidden())
            return nullptr;
        if (std::dynamic_pointer_cast<UIButton>(view) && shownInWindow(view)) {
            const CGRect frame = view->convertRectToView(view->bounds(), nullptr);
            if (frame.origin.x < 30 && CGRectGetMaxY(frame) <= 64 && frame.size.width > 20)
                return view;
        }
        for (const auto& child : view->subviews())
            if (auto found = menuPhoto(child))
                return found;
        return nullptr;
    }
    // Bo writes to the seeded user through the service, as Bo's own app would.
    bool boWrites(const std::string& text) {
        const std::string sid = standIn.service().state().openSession("10002");
        bool answered = false;
        VLHTTPManager::defaultManager().GetRequest(
            ServiceProfile::current()->baseUrl("api") + "/nvl/mobile/message?uid=10002&sid=" + sid +
                "&tid=10001&act=send&nick=Bo&content=" + text + "&source=ios",
            [&](const std::string&) { answered = true; }, [&](const NSErrorPtr&) { answered = true; });
        return waitFor([&] { return answered; });
    }
};

// Nothing delivers a push to a desktop, so the app is not told of a new
// message: the side menu collects it each time it opens.
TEST_F(ReceivedMessagesTest, aMessageWrittenWhileTheAppRunsArrivesWhenTheSideMenuOpens) {
    startLoggedIn();
    ConfigDBManager::sharedManager()->setLastLoginDate(NSDate());
    backAndForth();
    ASSERT_TRUE(waitFor([&] { return storedFrom("10002") == 2; }));
    // The launch cover takes every tap until it has gone.
    ASSERT_TRUE(waitFor([&] {
        auto cover = delegate->launchImageView();
        return !cover || !cover->superview();
    }));
    settle(3);

    ASSERT_TRUE(boWrites("still%20there%3F"));
    auto photo = menuPhoto(UIWindow::keyWindow());
    ASSERT_TRUE(photo);
    platform::TouchDriver().tap(*photo);
    EXPECT_TRUE(waitFor([&] { return storedFrom("10002") == 3; }));
    EXPECT_TRUE(delegate->sideViewController()->isOpened());
    EXPECT_EQ(VLMessageManagerFactory::getChatManager()->getUnreadChatMessageCount(), 4);
}

TEST_F(ReceivedMessagesTest, theSameDayComebackKeepsTheSeededMessagesForTheMessagesScreen) {
    startLoggedIn();
    // Logged in today: coming back only fetches the received messages.
    ConfigDBManager::sharedManager()->setLastLoginDate(NSDate());
    backAndForth();
    // Bo wrote twice and Cai once.
    ASSERT_TRUE(waitFor([&] { return storedFrom("10002") == 2 && storedFrom("10003") == 1; }));

    // A second comeback finds nothing new and loses nothing.
    size_t fetches = requests("", "act=list").size();
    backAndForth();
    ASSERT_TRUE(waitFor([&] { return requests("", "act=list").size() == fetches + 1; }));
    settle(1);
    EXPECT_EQ(storedFrom("10002"), 2u);
    EXPECT_EQ(storedFrom("10003"), 1u);

    auto screen = std::dynamic_pointer_cast<VLMessageViewController>(
        VLNeighbours::shared().makeMessageViewController());
    ASSERT_TRUE(screen);
    VLAppDelegate::rootNavController()->pushViewController(screen, false);
    settle(0.5);
    auto list = screen->chatMessageViewController();
    ASSERT_TRUE(list);
    struct Row {
        std::string name;
        std::string last;
    };
    std::vector<Row> rows;
    for (long row = 0; row < list->tableView()->numberOfRowsInSection(0); ++row) {
        auto cell = std::dynamic_pointer_cast<VLMessageTableViewCell>(
            list->cellForRowAtIndexPath(*list->tableView(), NSIndexPath{0, row}));
        ASSERT_TRUE(cell);
        rows.push_back({cell->messageTitleLabel()->text(), cell->messageContentLabel()->text()});
    }
    ASSERT_EQ(rows.size(), 2u);

    // The newest message of each peer is the conversation's last line.
    for (const auto& expected : std::vector<Row>{{"Bo", "see you"}, {"Cai", "duet?"}})
        EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [&](const Row& row) {
            return row.name == expected.name && row.last == expected.last;
        })) << expected.name;
    EXPECT_EQ(VLMessageManagerFactory::getChatManager()->getUnreadChatMessageCount(), 3);
}

} // namespace
