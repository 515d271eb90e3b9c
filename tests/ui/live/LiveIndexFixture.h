#pragma once

#include "LiveRoomFixture.h"

#include "app/Main/VLMainViewController.h"
#include "app/Main/VLTabBar.h"
#include "app/Root/VLBaseNavigationController.h"
#include "app/Root/VLSideViewController.h"
#include "app/VLAppDelegate.h"
#include "app/VLShellNotifications.h"
#include "app/neighbours/VLPlaceholderScreen.h"
#include "base/db/DBManager.h"
#include "base/db/DBManagerFactory.h"
#include "base/db/MyListDBManager.h"
#include "base/db/VLLiveRoomDBManager.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/InputEvent.h"
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UISearchBar.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UITextField.h"
#include "support/StartedRequests.h"
#include "ui/Common/Views/VLErrorView.h"
#include "ui/live/MySearchRoomListManager.h"
#include "ui/live/VLIndexRoomsTableViewCell.h"
#include "ui/live/VLLiveIndexViewController.h"
#include "ui/live/VLRoomTypeMenuTableViewCell.h"
#include "ui/live/VLRoomView.h"

#include <sqlite3.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

// The app's shell around the live tab, against the stand-in: the side menu
// over the tab screen at the root of the navigation, the live tab installed
// as the app installs it, nobody logged in, no guest account, no visited
// rooms and no search history.
class LiveIndexFixture : public LiveRoomFixture {
protected:
    void SetUp() override {
        LiveRoomFixture::SetUp();
        LoginManager::defaultManager().resetForTesting();
        VLLiveIndexViewController::installInNeighbours();
        DBManagerFactory::getLiveRoomDBManager()->clearTables();
        DBManagerFactory::getMyListDBManager()->clearTables();
        MySearchRoomListManager::defaultManager()->reloadForTesting();
        delegate = std::make_shared<VLAppDelegate>();
        UIApplication::sharedApplication().setDelegate(delegate);
        delegate->setWindow(window);
        main = std::make_shared<VLMainViewController>();
        side = std::make_shared<VLSideViewController>();
        side->setRootViewController(main);
        delegate->setSideViewController(side);
        auto shellNav = std::make_shared<VLBaseNavigationController>(side);
        shellNav->setNavigationBarHidden(true);
        delegate->setRootNavController(shellNav);
        nav = shellNav;
        window->setRootViewController(nav);
        settle(1.0);
    }
    void TearDown() override {
        index.reset();
        opening.reset();
        window->setRootViewController(nullptr);
        UIApplication::sharedApplication().setDelegate({});
        side.reset();
        main.reset();
        delegate.reset();
        LiveRoomFixture::TearDown();
    }

    void settle(double seconds = 0.1) {
        platform::RunLoop::main().runPending();
        touch.wait(seconds);
    }
    bool until(const std::function<bool()>& done) { return runUntil(done, 20); }
    void tap(const UIView& view) {
        frame();
        touch.tap(view);
        settle(0.4);
    }
    void tapRow(UITableView& table, NSIndexPath path, double fromLeft = 20) {
        table.scrollToRowAtIndexPath(path, false);
        frame();
        auto cell = table.cellForRowAtIndexPath(path);
        ASSERT_TRUE(cell) << path.section << "/" << path.row;
        CGRect rect = cell->convertRectToView(cell->bounds(), window.get());
        touch.tap(CGPointMake(rect.origin.x + fromLeft, rect.origin.y + rect.size.height / 2));
        settle(0.4);
    }
    // Swipes a row to the left and gives the confirmation button it shows, if any.
    UIButton* swipeRow(UITableView& table, NSIndexPath path) {
        frame();
        auto cell = table.cellForRowAtIndexPath(path);
        if (!cell)
            return nullptr;
        CGRect rect = cell->convertRectToView(cell->bounds(), window.get());
        const double y = rect.origin.y + rect.size.height / 2;
        touch.pan({rect.origin.x + rect.size.width - 20, y}, {rect.origin.x + 40, y}, 0.2, 8);
        settle(0.5);
        cell = table.cellForRowAtIndexPath(path);
        return cell ? cell->deleteConfirmationButton() : nullptr;
    }

    // Picks the live tab on the tab bar, as a person does, and waits for its
    // popular rooms (none when the stand-in was told to answer with none).
    // The tab asks for what it shows as it opens: those requests are kept.
    void openLiveTab(bool expectRooms = true) {
        frame();
        opening.emplace([&] { touch.tap(*main->tabBarView()->buttons()[VLMainViewController::kLiveTab]); });
        ASSERT_GT(opening->size(), 0u) << "the tab asks for its rooms as it opens";
        settle(0.4);
        index = std::dynamic_pointer_cast<VLLiveIndexViewController>(
            main->getViewControllerWithIndex(VLMainViewController::kLiveTab));
        ASSERT_TRUE(index);
        if (expectRooms)
            ASSERT_TRUE(until([&] { return !index->displayRoomList().empty(); }));
        else
            runUntil([] { return false; }, 0.5);
        settle(0.4);
    }
    // Lets replies in flight arrive.
    void drain(double seconds = 0.5) {
        runUntil([] { return false; }, seconds);
        settle(0.4);
    }

    // Whether the replies to what the tab asked for as it opened reached the
    // app: what a request seen by the stand-in does not tell. Only those: a
    // picture or another tab's request may still be under way, and on a busy
    // machine for longer than a test waits.
    bool openingAnswered() { return opening && opening->answered(); }
    bool openingDelivered() { return until([&] { return openingAnswered(); }); }
    // Whether the replies to what an action asked for reached the app.
    bool delivered(const StartedRequests& asked) { return until([&] { return asked.answered(); }); }

    UITableView& grid() { return *index->tableView(); }
    std::shared_ptr<VLIndexRoomsTableViewCell> gridRow(long row) {
        grid().scrollToRowAtIndexPath(NSIndexPath::indexPathForRow(row, 1), false);
        frame();
        return std::dynamic_pointer_cast<VLIndexRoomsTableViewCell>(
            grid().cellForRowAtIndexPath(NSIndexPath::indexPathForRow(row, 1)));
    }
    std::shared_ptr<VLRoomTypeMenuTableViewCell> menuRow() {
        grid().scrollToRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0), false);
        frame();
        return std::dynamic_pointer_cast<VLRoomTypeMenuTableViewCell>(
            grid().cellForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0)));
    }
    void tapMenu(long entry) {
        auto menu = menuRow();
        ASSERT_TRUE(menu);
        tap(*menu->buttons()[static_cast<size_t>(entry)]);
    }

    // The stand-in's next answer to one live-room command.
    void scriptCommand(const std::string& cmd, const nlohmann::json& body, int status = 200) {
        devservice::ScriptedReply reply(status, body.dump());
        reply.command = cmd;
        service().scriptNext("live_room", "/zvsinger.s", reply);
    }
    // Requests the stand-in received for one live-room command.
    size_t commandsSeen(const std::string& cmd) {
        size_t count = 0;
        const std::string key = "cmd=" + cmd;
        for (const auto& request : service().requests().all()) {
            const auto at = request.target.find(key);
            if (at == std::string::npos)
                continue;
            const size_t end = at + key.size();
            count += end == request.target.size() || request.target[end] == '&';
        }
        return count;
    }
    static nlohmann::json roomsJson(const std::vector<int>& rids, const char* nameKey = "rname") {
        nlohmann::json list = nlohmann::json::array();
        for (int rid : rids)
            list.push_back({{"rid", rid}, {nameKey, "r" + std::to_string(rid)}, {"onlinecnt", rid % 7}});
        return list;
    }

    // The room screen on top once it has its enter reply; the clock moves on
    // meanwhile, for screens that open it after a delay.
    std::shared_ptr<VLLiveRoomViewController> enteredRoom() {
        std::shared_ptr<VLLiveRoomViewController> room;
        auto entered = [&] {
            room = topAs<VLLiveRoomViewController>();
            return room && (!room->enterRoomInfo().empty() || room->isDestroyed());
        };
        for (int step = 0; step < 100 && !entered(); ++step) {
            settle(0.1);
            runUntil(entered, 0.2);
        }
        settle(0.4);
        return entered() ? room : nullptr;
    }
    // Leaves the room on top by its back button, confirmed.
    void leaveRoom() {
        auto room = topAs<VLLiveRoomViewController>();
        ASSERT_TRUE(room);
        room->showControlBarWithAnimate(false);
        frame();
        touch.tap(*room->topBar()->backBtn());
        tapAlertButton(1);
        ASSERT_TRUE(runUntil([&] { return topAs<VLLiveRoomViewController>() != room; }));
        settle(0.5);
    }

    // The back button of a screen's bottom bar.
    void tapBack(BaseViewController& screen) {
        std::function<UIButton*(UIView&)> find = [&](UIView& view) -> UIButton* {
            if (auto* button = dynamic_cast<UIButton*>(&view))
                return button;
            for (const auto& sub : view.subviews())
                if (auto* button = find(*sub))
                    return button;
            return nullptr;
        };
        UIButton* back = screen.bottomBarView() ? find(*screen.bottomBarView()) : nullptr;
        ASSERT_TRUE(back);
        tap(*back);
        settle(0.5);
    }

    std::shared_ptr<UIViewController> top() { return nav->topViewController(); }
    template <class Screen> std::shared_ptr<Screen> topAs() {
        return std::dynamic_pointer_cast<Screen>(top());
    }
    std::string placeholderOnTop() {
        auto placeholder = topAs<VLPlaceholderScreen>();
        return placeholder ? placeholder->className() : "";
    }
    static std::string titleOf(const VLErrorView& view) { return view.titleLabel()->text(); }
    static std::string errorTitle(VLBaseTableViewController& screen) {
        return screen.errorView()->isHidden() ? "" : titleOf(*screen.errorView());
    }

    // Rows of the app's SQLite file, each one text of "|"-joined columns.
    std::vector<std::string> appRows(const std::string& sql) {
        std::vector<std::string> rows;
        sqlite3* db = nullptr;
        sqlite3_open(DBManager::defaultMgr()->path().c_str(), &db);
        sqlite3_exec(
            db, sql.c_str(),
            [](void* out, int count, char** values, char**) {
                std::string row;
                for (int i = 0; i < count; ++i)
                    row += (i ? "|" : "") + std::string(values[i] ? values[i] : "");
                static_cast<std::vector<std::string>*>(out)->push_back(row);
                return 0;
            },
            &rows, nullptr);
        sqlite3_close(db);
        return rows;
    }
    void appRun(const std::string& sql) {
        sqlite3* db = nullptr;
        sqlite3_open(DBManager::defaultMgr()->path().c_str(), &db);
        sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    // The texts shown by the HUD and the alerts since the last reset.
    static bool shown(const std::string& text) {
        for (const auto& entry : VLAlertView::shownForTesting())
            if (entry.text == text)
                return true;
        return false;
    }
    std::string alertMessage() {
        auto alert = shownAlert();
        return alert ? alert->message() : "";
    }
    void logOut() { LoginManager::defaultManager().resetForTesting(); }
    // As the app's login does, a guest account stops being used.
    void logInAs(const std::string& uid) {
        LoginManager::defaultManager().setIsAnonyUser(false);
        LiveRoomFixture::logInAs(uid);
    }
    void postLoginChanged() {
        NSNotificationCenter::defaultCenter().postNotificationName(VLShellNotifications::kLoginStateChanged);
        settle();
    }

    std::shared_ptr<VLAppDelegate> delegate;
    std::shared_ptr<VLMainViewController> main;
    std::shared_ptr<VLSideViewController> side;
    std::shared_ptr<VLLiveIndexViewController> index;
    std::optional<StartedRequests> opening;
};
