#include "LiveIndexFixture.h"

#include "platform/foundation/NSDate.h"
#include "ui/live/VLCommonRoomViewController.h"
#include "ui/live/VLRecentlyRoomTableViewCell.h"
#include "ui/live/VLRoomTableViewCell.h"

namespace {

class CommonRoomsTest : public LiveIndexFixture {
protected:
    std::shared_ptr<VLCommonRoomViewController> openList(long menuEntry) {
        tapMenu(menuEntry);
        drain();
        return topAs<VLCommonRoomViewController>();
    }
    void visit(const std::string& rid, const std::string& name, double secondsAgo) {
        auto room = std::make_shared<VLRoomInfo>();
        room->rid = rid;
        room->rname = name;
        // The room is added first because the UPDATE changes only a row that exists. It then moves
        // the visit back by the given seconds. The rid goes into the SQL unquoted, so it has to be
        // a number.
        DBManagerFactory::getLiveRoomDBManager()->addRoomInfo(room);
        appRun("UPDATE RecentVisitRoomList SET visittime = " +
               std::to_string(static_cast<int64_t>(NSDate::now() - secondsAgo)) + " WHERE rid = " + rid);
    }
    std::string title(VLCommonRoomViewController& screen) { return screen.navItem()->title(); }
    std::vector<std::string> favourites(const std::string& uid) {
        std::vector<std::string> rids;
        service().state().withDatabase([&](sqlite3* db) {
            sqlite3_stmt* query = nullptr;
            sqlite3_prepare_v2(db, "SELECT rid FROM live_favs WHERE uid = ? ORDER BY rid", -1, &query,
                               nullptr);
            sqlite3_bind_text(query, 1, uid.c_str(), -1, SQLITE_TRANSIENT);
            while (sqlite3_step(query) == SQLITE_ROW)
                rids.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(query, 0)));
            // The statement is finalized inside the callback, while the database handle it belongs
            // to is still at hand.
            sqlite3_finalize(query);
        });
        return rids;
    }
};

TEST_F(CommonRoomsTest, recentRoomsReadTheFileNewestFirstAndASwipeDeletesThem) {
    openLiveTab();
    auto empty = openList(1);
    ASSERT_TRUE(empty);
    EXPECT_EQ(title(*empty), "最近访问");
    EXPECT_EQ(errorTitle(*empty), "最近浏览记录为空");
    nav->popViewControllerAnimated(false);
    settle();

    // The stored name is percent-encoded and must show decoded, as 夜曲. A visit 600 seconds old
    // reads as 10 minutes ago, one 0 seconds old as just now.
    visit("101", "%E5%A4%9C%E6%9B%B2", 600);
    visit("100", "Lyra", 0);
    auto recent = openList(1);
    ASSERT_TRUE(recent);
    auto& table = *recent->tableView();
    ASSERT_EQ(table.numberOfRowsInSection(0), 2);
    frame();
    auto newest = std::dynamic_pointer_cast<VLRecentlyRoomTableViewCell>(table.cellForRowAtIndexPath({0, 0}));
    auto older = std::dynamic_pointer_cast<VLRecentlyRoomTableViewCell>(table.cellForRowAtIndexPath({0, 1}));
    ASSERT_TRUE(newest && older);
    EXPECT_EQ(newest->timeLabel()->text(), "刚刚");
    EXPECT_EQ(older->timeLabel()->text(), "10分钟前");
    EXPECT_EQ(older->roomNameLabel()->text(), "夜曲");
    EXPECT_EQ(older->serialNumLabel()->text(), "房间号 101");

    // Row 0 is deleted each time, as the remaining row moves up. The file is read through a
    // separate connection after each tap: 1 row is left after the first, 0 after the second.
    for (int left = 2; left > 0; --left) {
        auto* confirm = swipeRow(table, NSIndexPath::indexPathForRow(0, 0));
        ASSERT_TRUE(confirm);
        EXPECT_EQ(confirm->titleForState(UIControlStateNormal), "删除");
        tap(*confirm);
        EXPECT_EQ(appRows("SELECT rid FROM RecentVisitRoomList").size(), static_cast<size_t>(left - 1));
    }
    EXPECT_EQ(table.numberOfRowsInSection(0), 0);
    EXPECT_FALSE(table.isHidden());
    EXPECT_EQ(errorTitle(*recent), "") << "an emptied list says nothing until it is read again";
}

TEST_F(CommonRoomsTest, favouritesCountInTheTitleAndGoByButtonOrSwipe) {
    logInAs("10001");
    // Two favourites are added but three are expected, since this user starts with one, as the
    // last test's list of 1 also shows.
    stateRun("INSERT INTO live_favs (uid, rid) VALUES ('10001', 100), ('10001', 102)");
    openLiveTab();
    auto screen = openList(0);
    ASSERT_TRUE(screen);
    ASSERT_EQ(screen->roomList().size(), 3u);
    EXPECT_EQ(title(*screen), "我的收藏(3)");
    auto& table = *screen->tableView();

    // A refused cancel keeps the row.
    scriptCommand("opfavroom", {{"status", 2}, {"statusdesc", "no"}});
    auto* confirm = swipeRow(table, NSIndexPath::indexPathForRow(0, 0));
    ASSERT_TRUE(confirm);
    EXPECT_EQ(confirm->titleForState(UIControlStateNormal), "取消收藏");
    tap(*confirm);
    drain();
    EXPECT_TRUE(shown("操作失败!"));
    EXPECT_EQ(screen->roomList().size(), 3u);
    EXPECT_EQ(favourites("10001").size(), 3u);

    confirm = swipeRow(table, NSIndexPath::indexPathForRow(0, 0));
    ASSERT_TRUE(confirm);
    tap(*confirm);
    ASSERT_TRUE(until([&] { return screen->roomList().size() == 2; }));
    settle(0.5);
    EXPECT_EQ(title(*screen), "我的收藏(2)");
    // The other way to cancel is the button in the row itself. Row 0 is looked up afresh each
    // round because the list has changed, and the next round waits until the count has dropped,
    // from 2 to 1 and then to 0.
    for (int left = 2; left > 0; --left) {
        frame();
        auto row = std::dynamic_pointer_cast<VLRoomTableViewCell>(table.cellForRowAtIndexPath({0, 0}));
        ASSERT_TRUE(row);
        EXPECT_EQ(row->optBtn()->titleForState(UIControlStateNormal), "取消收藏");
        tap(*row->optBtn());
        ASSERT_TRUE(until([&] { return screen->roomList().size() == static_cast<size_t>(left - 1); }));
        settle(0.5);
    }
    EXPECT_EQ(title(*screen), "我的收藏");
    EXPECT_EQ(errorTitle(*screen), "您还没有收藏任何房间哦～");
    EXPECT_TRUE(favourites("10001").empty());
}

TEST_F(CommonRoomsTest, loggedOutTheFavouritesOfferOnlyTheLogin) {
    logInAs("10001");
    openLiveTab();
    auto screen = openList(0);
    ASSERT_TRUE(screen);
    // The list was opened while logged in, so it has to change in place: once the notification is
    // posted, its rows give way to a single one, 100 high, that holds the login button.
    logOut();
    postLoginChanged();
    auto& table = *screen->tableView();
    ASSERT_EQ(table.numberOfRowsInSection(0), 1);
    EXPECT_EQ(table.rectForRowAtIndexPath({0, 0}).size.height, 100);

    // Ten points from the left edge misses the button, so this shows that the row itself does not
    // react.
    tapRow(table, NSIndexPath::indexPathForRow(0, 0), 10);
    EXPECT_EQ(top(), screen) << "beside the button nothing opens";
    EXPECT_FALSE(swipeRow(table, NSIndexPath::indexPathForRow(0, 0)));

    frame();
    auto cell = table.cellForRowAtIndexPath({0, 0});
    ASSERT_TRUE(cell);
    UIButton* login = nullptr;
    for (const auto& view : cell->contentView()->subviews())
        if (auto* button = dynamic_cast<UIButton*>(view.get()))
            login = button;
    ASSERT_TRUE(login);
    EXPECT_EQ(login->titleForState(UIControlStateNormal), "去登录");
    tap(*login);
    EXPECT_EQ(placeholderOnTop(), "VLLoginViewController");
    nav->popViewControllerAnimated(false);
    settle();

    // Counted before logging in, so that the equality below proves the notification caused a fresh
    // request. The rooms are looked at only after the drain, when the reply has had time to
    // arrive.
    const size_t asked = commandsSeen("getfavroomlist");
    logInAs("10001");
    postLoginChanged();
    ASSERT_TRUE(until([&] { return commandsSeen("getfavroomlist") == asked + 1; }));
    drain();
    EXPECT_EQ(screen->roomList().size(), 1u);
    EXPECT_FALSE(table.isHidden());
    EXPECT_EQ(title(*screen), "我的收藏(1)");
}

} // namespace
