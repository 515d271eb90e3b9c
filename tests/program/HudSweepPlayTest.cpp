// The loading HUDs of the live rooms, the play centre, the people screens,
// the song library and the games, each driven through the window to its
// request and ended three ways: answered, refused by the service, and cut
// off. None may leave its HUD, a disabled control or a busy label behind.
#include "HudSweepFixture.h"

#include "app/Main/VLMainViewController.h"
#include "app/Main/VLTabBar.h"
#include "base/db/DBManagerFactory.h"
#include "base/db/VLSongInfoDBManager.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UITableView.h"
#include "ui/Common/Views/VLErrorView.h"
#include "ui/live/VLCommonRoomViewController.h"
#include "ui/live/VLLiveIndexViewController.h"
#include "ui/live/VLLiveRoomTopControlBar.h"
#include "ui/live/VLLiveRoomViewController.h"
#include "ui/live/VLRoomTypeMenuTableViewCell.h"
#include "ui/live/VLSearchRoomResultViewController.h"
#include "ui/messages/AnnounceViewController.h"
#include "ui/songs/VLMusicLibraryViewController.h"
#include "ui/square/TaskListTableViewCell.h"
#include "ui/square/TaskListViewController.h"
#include "ui/square/VLFriendsViewController.h"
#include "ui/square/VLGameListViewController.h"
#include "ui/square/VLMoreRankViewController.h"
#include "ui/works/NowPlayingSongViewController.h"

namespace {

class HudSweepPlayTest : public HudSweepFixture {
public:
    static HudSweepPlayTest& of(HudSweepFixture& f) { return static_cast<HudSweepPlayTest&>(f); }

    // The live tab once its rooms have come.
    std::shared_ptr<VLLiveIndexViewController> openLiveTab() {
        auto main = VLAppDelegate::mainViewController();
        tap(*main->tabBarView()->buttons()[VLMainViewController::kLiveTab]);
        auto index = std::dynamic_pointer_cast<VLLiveIndexViewController>(
            main->getViewControllerWithIndex(VLMainViewController::kLiveTab));
        EXPECT_TRUE(index);
        if (index) {
            EXPECT_TRUE(waitFor([&] { return !index->displayRoomList().empty(); }));
        }
        settle(0.3);
        return index;
    }
    void tapLiveMenu(VLLiveIndexViewController& index, size_t entry) {
        auto grid = index.tableView();
        grid->scrollToRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0), false);
        platform::Compositor::shared().renderFrameNow();
        auto menu = std::dynamic_pointer_cast<VLRoomTypeMenuTableViewCell>(
            grid->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0)));
        ASSERT_TRUE(menu);
        tap(*menu->buttons()[entry]);
    }
    // A room once the user is among its members.
    std::shared_ptr<VLLiveRoomViewController> enterRoom(const std::string& rid) {
        auto room = push(VLLiveRoomViewController::initWithRid(rid));
        EXPECT_TRUE(waitFor([&] { return !room->memberList().empty() && !loadingHUDUp(); }));
        settle(0.3);
        return room;
    }
    void tapRoomMenu(VLLiveRoomViewController& room, size_t item) {
        room.showControlBarWithAnimate(false);
        tap(*room.topBar()->moreBtn());
        auto menu = room.moreMenu();
        ASSERT_TRUE(menu && menu->isVisible());
        tap(*menu->rowAtIndex(item));
    }
    // A room on the stack keeps its socket, heartbeat and stream until it is destroyed.
    static void closeRooms(HudSweepFixture& f, Outcome) {
        for (const auto& screen : f.nav->viewControllers())
            if (auto room = std::dynamic_pointer_cast<VLLiveRoomViewController>(screen))
                room->destroy();
    }

    static std::shared_ptr<NowPlayingSongViewController> playCenter() {
        return NowPlayingSongViewController::defaultPlayCenterViewCtrl();
    }
    // Opens the play centre on one work as a tap on a work does.
    void openWork(int64_t wid) {
        VLAppDelegate::mainViewController()->showPlayCenterViewControllerWithWidArray({std::to_string(wid)}, 0);
        settle(0.5);
    }
    // The first task of the list, ready to be claimed.
    std::shared_ptr<TaskListTableViewCell> readyTaskRow(TaskListViewController& list) {
        EXPECT_TRUE(waitFor([&] { return !list.taskListArray().empty() && !loadingPageUp(); }));
        settle(0.3);
        platform::Compositor::shared().renderFrameNow();
        for (long row = 0; row < list.tableView()->numberOfRowsInSection(0); ++row) {
            auto cell = std::dynamic_pointer_cast<TaskListTableViewCell>(
                list.tableView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(row, 0)));
            if (cell && cell->doneButton()->titleForState(UIControlStateNormal) == "领取")
                return cell;
        }
        return nullptr;
    }
    template <class Screen> static std::shared_ptr<Screen> top(HudSweepFixture& f) {
        return std::dynamic_pointer_cast<Screen>(f.nav->topViewController());
    }
    // A list that failed says so in place of its rows, where a tap asks again.
    template <class Screen> static void failureShown(HudSweepFixture& f, Outcome outcome) {
        auto screen = top<Screen>(f);
        ASSERT_TRUE(screen);
        auto error = screen->errorView();
        if (outcome != Outcome::Answered) {
            EXPECT_TRUE(error && !error->isHidden());
        }
    }

    // The play centre stays made for the next work; its player goes.
    static void closePlayCenter(HudSweepFixture&, Outcome) {
        if (auto center = playCenter())
            center->closeView();
    }
};

// An audio work of another singer.
constexpr int64_t kOthersWork = 5004;

TEST_F(HudSweepPlayTest, liveRooms) {
    // The tab asks for the user's room in the background as it first loads;
    // that ask must not take the reply meant for the tap.
    ASSERT_TRUE(openLiveTab());
    ASSERT_TRUE(waitFor([&] { return !requests("live_room", "cmd=getmyinfo").empty(); }));
    settle(0.5);
    sweep({
        {"live tab: my room", "live_room", "/zvsinger.s", "getmyinfo",
         [](HudSweepFixture& f) {
             auto& t = of(f);
             auto index = t.openLiveTab();
             ASSERT_TRUE(index);
             t.tapLiveMenu(*index, 2);
         },
         500, "", "no", "数据获取失败", closeRooms},
        {"room: enter it", "live_room", "/zvsinger.s", "enterroom",
         [](HudSweepFixture& f) { f.push(VLLiveRoomViewController::initWithRid("100")); }, 500, "", "数据获取失败",
         "数据获取失败", closeRooms},
        {"room: report it", "api", "/nvl/mobile/FeedBackNew", "",
         [](HudSweepFixture& f) {
             auto& t = of(f);
             auto room = t.enterRoom("101");
             t.tapRoomMenu(*room, 2);
             t.answerSheet(0);
         },
         500, "举报成功, 我们会尽快处理！", "no", "数据获取失败", closeRooms},
    });
}

TEST_F(HudSweepPlayTest, playCentre) {
    sweep({
        // A work whose information does not come ends as not playing, with the
        // floating bar cleared and no message of the screen's own; a lost
        // reply is told, also when it comes before the screen has turned in
        // and shown its loading HUD.
        {"play centre: load a work", "api", "/nvl/mobile/GetWorkBase", "",
         [](HudSweepFixture& f) { of(f).openWork(kOthersWork); }, 500, "", "", "数据获取失败", closePlayCenter},
    });
}

TEST_F(HudSweepPlayTest, liveLists) {
    sweep({
        {"favourite rooms: the list as it opens", "live_room", "/zvsinger.s", "getfavroomlist",
         [](HudSweepFixture& f) {
             f.push(std::make_shared<VLCommonRoomViewController>(VLCommonRoomViewController::kFavouriteRooms));
         },
         500, "", "no", "", failureShown<VLCommonRoomViewController>},
        {"room search: the first page of results", "live_room", "/zvsinger.s", "searchroom",
         [](HudSweepFixture& f) { f.push(std::make_shared<VLSearchRoomResultViewController>("晚风")); }, 500, "",
         "no", "", failureShown<VLSearchRoomResultViewController>},
    });
}

TEST_F(HudSweepPlayTest, peopleAndTasks) {
    sweep({
        {"friends' feed: show only women", "api", "/nvl/mobile/ActEvent", "",
         [](HudSweepFixture& f) {
             DBManagerFactory::getConfigDBManager()->setFriednsDynamicGender(-1);
             auto feed = f.push(std::make_shared<VLFriendsViewController>());
             ASSERT_TRUE(f.waitFor([&] { return !loadingHUDUp(); }));
             f.settle(0.5);
             f.tap(*feed->filterBtn());
             f.tap(*feed->filterView()->subviews()[1]);
         },
         500, "", "", "", nullptr},
        {"tasks: the list as it opens", "api", "/nvl/mobile/GetTaskList", "",
         [](HudSweepFixture& f) { f.push(std::make_shared<TaskListViewController>()); }, 500, "", "数据获取失败", "",
         failureShown<TaskListViewController>},
        {"tasks: claim the coins of a finished task", "api", "/nvl/mobile/CompleteGetCoin", "",
         [](HudSweepFixture& f) {
             auto& t = of(f);
             t.store().execute("UPDATE task_states SET status = 1 WHERE uid = ? AND tid = 11", {kLyra});
             auto list = t.push(std::make_shared<TaskListViewController>());
             auto row = t.readyTaskRow(*list);
             ASSERT_TRUE(row);
             t.tap(*row->doneButton());
         },
         500, "", "领取失败", "领取失败",
         [](HudSweepFixture& f, Outcome outcome) {
             auto list = top<TaskListViewController>(f);
             ASSERT_TRUE(list);
             platform::Compositor::shared().renderFrameNow();
             for (long row = 0; row < list->tableView()->numberOfRowsInSection(0); ++row) {
                 auto cell = std::dynamic_pointer_cast<TaskListTableViewCell>(
                     list->tableView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(row, 0)));
                 ASSERT_TRUE(cell);
                 const std::string title = cell->doneButton()->titleForState(UIControlStateNormal);
                 EXPECT_NE(title, "领取中");
                 if (title == "领取") {
                     EXPECT_TRUE(cell->doneButton()->isEnabled()) << "a failed claim may be tried again";
                 }
             }
             if (outcome != Outcome::Answered) {
                 EXPECT_TRUE(of(f).readyTaskRow(*list)) << "the task is still there to claim";
             }
         }},
        {"announcements: the list as it opens", "api", "/nvl/mobile/AfficheList", "",
         [](HudSweepFixture& f) { f.push(std::make_shared<AnnounceViewController>()); }, 500, "", "数据获取失败",
         "", nullptr},
        {"ranks: a full board as it opens", "api", "/nvl/mobile/rankingfansmonth", "",
         [](HudSweepFixture& f) { f.push(std::make_shared<VLMoreRankViewController>(1)); }, 500, "", "数据获取失败",
         "", failureShown<VLMoreRankViewController>},
    });
}

TEST_F(HudSweepPlayTest, songsAndGames) {
    sweep({
        {"song library: the recommended songs as it opens", "api", "/nvl/mobile/GetRecMusic", "",
         [](HudSweepFixture& f) {
             DBManagerFactory::getSongInfoDBManager()->clearSongInfoList();
             f.push(std::make_shared<VLMusicLibraryViewController>());
         },
         500, "", "", "", nullptr},
        {"matches: the list as it opens", "api", "/nvl/mobile/GetGameList", "",
         [](HudSweepFixture& f) { f.push(std::make_shared<VLGameListViewController>()); }, 500, "", "数据获取失败",
         "", nullptr},
        // A list that failed: its error view tried again.
        {"matches: the list again from its error view", "api", "/nvl/mobile/GetGameList", "",
         [](HudSweepFixture& f) {
             f.service().setRoleClosed("api", true);
             auto list = f.push(std::make_shared<VLGameListViewController>());
             const bool failed = f.waitFor([&] { return !list->errorView()->isHidden() && !loadingPageUp(); });
             f.service().setRoleClosed("api", false);
             ASSERT_TRUE(failed) << "the first try failed";
             f.settle(0.3);
             f.tap(*list->errorView());
         },
         500, "", "数据获取失败", "",
         [](HudSweepFixture& f, Outcome outcome) {
             auto list = std::dynamic_pointer_cast<VLGameListViewController>(f.nav->topViewController());
             ASSERT_TRUE(list);
             EXPECT_EQ(list->errorView()->isHidden(), outcome == Outcome::Answered)
                 << "the error view shows only while the list is missing";
         }},
    });
}

} // namespace
