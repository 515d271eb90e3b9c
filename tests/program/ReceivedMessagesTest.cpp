// The private messages the service holds for the user reach the messages
// screen of the started app: the service hands each one out once, so the
// fetch that takes them must be the one that keeps them.
#include "AppStartFixture.h"

#include "app/Root/VLBaseNavigationController.h"
#include "base/db/DBManagerFactory.h"
#include "base/db/MessageDBManager.h"
#include "base/model/SessionInfo.h"
#include "platform/ui/EmojiLabel.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITableView.h"
#include "ui/messages/VLChatManager.h"
#include "ui/messages/VLMessageListViewController.h"
#include "ui/messages/VLMessageManagerFactory.h"
#include "ui/messages/VLMessageTableViewCell.h"
#include "ui/messages/VLMessageViewController.h"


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
};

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
