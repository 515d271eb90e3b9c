#include "LiveIndexFixture.h"

#include "ui/live/VLRoomTableViewCell.h"
#include "ui/live/VLSearchRoomResultViewController.h"
#include "ui/songs/VLSearchTableViewCell.h"

#include <regex>

namespace {

class RoomSearchTest : public LiveIndexFixture {
protected:
    MySearchRoomListManager& history() { return *MySearchRoomListManager::defaultManager(); }
    void setHistory(const std::vector<std::string>& newestFirst) {
        // The manager is shared, so old texts are cleared first. Adding puts a text in front,
        // hence the walk from the oldest end: {"x", "abc", "y"} is added as y, abc, x and reads
        // back as x, abc, y.
        history().removeAllSearchText();
        for (auto text = newestFirst.rbegin(); text != newestFirst.rend(); ++text)
            history().addSearchText(*text);
    }
    std::vector<std::string> storedHistory() { return appRows("SELECT name FROM MyList WHERE type = 16"); }

    // The pages the stand-in was asked for, in order.
    std::vector<std::string> pagesAsked() {
        std::vector<std::string> pages;
        static const std::regex page("[?&]pn=([0-9-]+)");
        // The & after searchroom keeps a longer command name with the same start from matching.
        // The pattern also takes a minus sign, so a negative page number would show up in the list
        // rather than vanish; a request without pn is skipped.
        for (const auto& request : service().requests().all()) {
            std::smatch match;
            if (request.target.find("cmd=searchroom&") != std::string::npos &&
                std::regex_search(request.target, match, page))
                pages.push_back(match[1]);
        }
        return pages;
    }
    void search(const std::string& text) {
        tap(*index->searchBar());
        touch.type(text);
        touch.pressKey(platform::Key::Return);
        settle(0.5);
    }
    std::shared_ptr<VLSearchRoomResultViewController> results(size_t rows) {
        std::shared_ptr<VLSearchRoomResultViewController> screen;
        // A timeout is recorded but does not stop the test, and the screen returned may then be
        // null or hold another number of rows, so callers assert the pointer before using it.
        EXPECT_TRUE(until([&] {
            screen = topAs<VLSearchRoomResultViewController>();
            return screen && screen->dataArray().size() == rows;
        })) << (screen ? screen->dataArray().size() : 0);
        settle(0.4);
        return screen;
    }
    void pullUp(VLSearchRoomResultViewController& screen) {
        auto& table = *screen.tableView();
        // The offset at which the last row meets the bottom edge: content of 880 in a table 500
        // high with no inset gives 380. Content shorter than the table would give a negative
        // offset, so it is held at 0.
        const double bottom = std::max(0.0, table.contentSize().height - table.bounds().size.height +
                                                table.contentInset().bottom);
        table.setContentOffset({0, bottom}, false);
        frame();
        // The drag needs window coordinates. It starts 20 above the table's lower edge and moves
        // 200 upwards, which pulls past the end because the table already rests there.
        CGRect rect = table.convertRectToView(table.bounds(), window.get());
        const double x = rect.origin.x + rect.size.width / 2;
        const double y = rect.origin.y + rect.size.height - 20;
        touch.pan({x, y}, {x, y - 200}, 0.4, 12);
        settle(0.2);
    }
    // Builds a successful reply with consecutive room ids: page(1, 20) holds rooms 1 to 20, a full
    // page, and page(0, 0) is a success with an empty list.
    static nlohmann::json page(int first, int count) {
        std::vector<int> rids;
        for (int i = 0; i < count; ++i)
            rids.push_back(first + i);
        return {{"status", 1}, {"roomlist", roomsJson(rids, "name")}};
    }
};

TEST_F(RoomSearchTest, theHistoryKeepsTenDistinctTextsNewestFirst) {
    struct Case {
        const char* name;
        std::vector<std::string> before;
        std::string added;
        std::vector<std::string> after;
    };
    // In the second case "10" is the oldest of ten, so adding "11" pushes it out. The third keeps
    // "ABC" and "abc" side by side because only an exact match counts as a repeat.
    const std::vector<Case> cases = {
        {"a repeated text moves to the front", {"x", "abc", "y"}, "abc", {"abc", "x", "y"}},
        {"an eleventh text drops the oldest",
         {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"},
         "11",
         {"11", "1", "2", "3", "4", "5", "6", "7", "8", "9"}},
        {"case tells texts apart", {"abc"}, "ABC", {"ABC", "abc"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setHistory(c.before);
        history().addSearchText(c.added);
        EXPECT_EQ(history().searchArray(), c.after);
        EXPECT_EQ(storedHistory(), c.after);
    }
}

TEST_F(RoomSearchTest, everyChangeReachesTheFileAtOnceAndANewRunReadsIt) {
    history().addSearchText("a");
    history().addSearchText("b");
    EXPECT_EQ(storedHistory(), (std::vector<std::string>{"b", "a"}));
    history().deleteSearchText("b");
    EXPECT_EQ(storedHistory(), (std::vector<std::string>{"a"}));
    history().removeAllSearchText();
    EXPECT_TRUE(storedHistory().empty());

    history().addSearchText("星光");
    history().addSearchText("x+y");
    // A second manager over the same database has none of the shared manager's memory, so what it
    // lists must have come from the table. The plus sign in "x+y" must come back as a plus.
    MySearchRoomListManager nextRun(DBManagerFactory::getMyListDBManager());
    EXPECT_EQ(nextRun.searchArray(), (std::vector<std::string>{"x+y", "星光"}));
    // Other lists of the table stay as they were.
    EXPECT_TRUE(appRows("SELECT name FROM MyList WHERE type = 7").empty());
}

TEST_F(RoomSearchTest, resultsComeTwentyAPageUntilAShortPage) {
    openLiveTab();
    search("星光");
    EXPECT_EQ(history().searchArray(), (std::vector<std::string>{"星光"}));
    auto screen = results(20);
    ASSERT_TRUE(screen);
    EXPECT_TRUE(screen->enableFooterRefresh());
    EXPECT_EQ(screen->navItem()->title(), "星光");
    pullUp(*screen);
    results(40);
    pullUp(*screen);
    results(46);
    EXPECT_FALSE(screen->enableFooterRefresh());
    EXPECT_EQ(pagesAsked(), (std::vector<std::string>{"0", "1", "2"}));
    // Names travel escaped and show decoded.
    auto& table = *screen->tableView();
    // The pulls left the table near its end, so row 1 is scrolled back into view and a frame is
    // run before its cell is fetched.
    table.scrollToRowAtIndexPath(NSIndexPath::indexPathForRow(1, 0), false);
    frame();
    // The braces give section then row, while indexPathForRow takes row then section; both name
    // the second row here.
    auto row = std::dynamic_pointer_cast<VLRoomTableViewCell>(table.cellForRowAtIndexPath({0, 1}));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->roomNameLabel()->text(), "星光+2");
    EXPECT_TRUE(row->optBtn()->isHidden());

    // A tap opens the room.
    tapRow(table, NSIndexPath::indexPathForRow(1, 0));
    auto room = enteredRoom();
    ASSERT_TRUE(room);
    EXPECT_EQ(room->rid(), "201");
    leaveRoom();
}

TEST_F(RoomSearchTest, aFailedPullUpKeepsThePageAndAnEmptyPageEndsThePaging) {
    openLiveTab();
    scriptCommand("searchroom", page(1, 20));
    search("abc");
    auto screen = results(20);
    ASSERT_TRUE(screen);
    ASSERT_TRUE(screen->enableFooterRefresh());

    scriptCommand("searchroom", {{"status", 2}, {"statusdesc", "busy"}});
    pullUp(*screen);
    // A failed page leaves the row count at 20, so there is no change on screen to wait for. The
    // test waits for the request to be logged, then drains so that the reply has been handled
    // before the checks.
    ASSERT_TRUE(until([&] { return pagesAsked().size() == 2; }));
    drain();
    EXPECT_EQ(screen->dataArray().size(), 20u);
    EXPECT_EQ(screen->page(), 0);

    scriptCommand("searchroom", page(0, 0));
    pullUp(*screen);
    ASSERT_TRUE(until([&] { return pagesAsked().size() == 3; }));
    drain();
    // Page 1 is asked for twice because the failure left the page number at 0. The empty success
    // then ends the paging but keeps the 20 rows visible.
    EXPECT_EQ(pagesAsked(), (std::vector<std::string>{"0", "1", "1"}));
    EXPECT_EQ(screen->dataArray().size(), 20u);
    EXPECT_FALSE(screen->enableFooterRefresh());
    EXPECT_FALSE(screen->tableView()->isHidden());
}

TEST_F(RoomSearchTest, noMatchARefusalAndAnEmptyTextEachSayWhy) {
    openLiveTab();
    search("没有这个");
    // Waiting for zero rows would succeed before the reply arrived, since a new screen starts with
    // none, so the logged request is awaited instead.
    ASSERT_TRUE(until([&] { return topAs<VLSearchRoomResultViewController>() && pagesAsked().size() == 1; }));
    drain();
    auto none = topAs<VLSearchRoomResultViewController>();
    EXPECT_EQ(errorTitle(*none), "没有找到与'没有这个'有关的房间信息");
    tapBack(*none);

    scriptCommand("searchroom", {{"status", 2}, {"statusdesc", "refused"}});
    search("星光");
    ASSERT_TRUE(until([&] { return pagesAsked().size() == 2; }));
    drain();
    EXPECT_EQ(errorTitle(*topAs<VLSearchRoomResultViewController>()), "refused");
    nav->popViewControllerAnimated(false);
    settle();

    // The screen is pushed directly with an empty text. The request count stays at 2, which shows
    // that no search is sent for it.
    auto empty = std::make_shared<VLSearchRoomResultViewController>("");
    nav->pushViewController(empty, false);
    drain();
    EXPECT_EQ(pagesAsked().size(), 2u);
    EXPECT_TRUE(empty->tableView()->isHidden());
    EXPECT_EQ(errorTitle(*empty), "");
}

TEST_F(RoomSearchTest, theHistoryShowsWhileTheBarIsEmptyAndItsRowsSearchAndDelete) {
    setHistory({"x", "abc", "y"});
    openLiveTab();
    tap(*index->searchBar());
    auto panel = index->searchViewController();
    ASSERT_TRUE(panel);
    auto& table = *panel->tableView();
    ASSERT_EQ(table.numberOfRowsInSection(0), 3);
    EXPECT_FALSE(panel->clearButton()->isHidden());
    // The clear button sits 10 below the last row: three rows of 44 put it at 142.
    EXPECT_NEAR(panel->clearButton()->frame().origin.y, 3 * 44 + 10, 0.1);

    // Text in the bar hides the history; clearing it brings the history back.
    touch.type("q");
    settle();
    EXPECT_TRUE(table.isHidden());
    EXPECT_TRUE(panel->clearButton()->isHidden());
    touch.pressKey(platform::Key::Backspace);
    settle();
    EXPECT_FALSE(table.isHidden());
    EXPECT_FALSE(panel->clearButton()->isHidden());

    // A search, and the history shown next holds it first.
    touch.type("abc");
    touch.pressKey(platform::Key::Return);
    settle(0.5);
    ASSERT_TRUE(topAs<VLSearchRoomResultViewController>());
    tapBack(*topAs<VLSearchRoomResultViewController>());
    EXPECT_FALSE(index->isSearching()) << "coming back to the tab closes the search";
    tap(*index->searchBar());
    EXPECT_EQ(panel->searchTipArray(), (std::vector<std::string>{"abc", "x", "y"}));

    // A row searches its text; the rows keep their order until the history is shown again.
    tapRow(table, NSIndexPath::indexPathForRow(2, 0));
    ASSERT_TRUE(topAs<VLSearchRoomResultViewController>());
    EXPECT_EQ(topAs<VLSearchRoomResultViewController>()->navItem()->title(), "y");
    // Row 2 held "y", the oldest entry; searching it again moves it to the front of the stored
    // order.
    EXPECT_EQ(history().searchArray(), (std::vector<std::string>{"y", "abc", "x"}));
    tapBack(*topAs<VLSearchRoomResultViewController>());
    tap(*index->searchBar());

    // A row's delete button removes its text everywhere.
    frame();
    auto first = std::dynamic_pointer_cast<VLSearchTableViewCell>(table.cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(first);
    tap(*first->deleteButton());
    // The first row now holds "y". One tap must remove it from the panel, the manager and the
    // table alike, leaving the other two in order.
    EXPECT_EQ(panel->searchTipArray(), (std::vector<std::string>{"abc", "x"}));
    EXPECT_EQ(history().searchArray(), (std::vector<std::string>{"abc", "x"}));
    EXPECT_EQ(storedHistory(), (std::vector<std::string>{"abc", "x"}));
    EXPECT_NEAR(panel->clearButton()->frame().origin.y, table.contentSize().height + 10, 0.1);

    tap(*panel->clearButton());
    EXPECT_TRUE(history().searchArray().empty());
    EXPECT_TRUE(storedHistory().empty());
    EXPECT_EQ(table.numberOfRowsInSection(0), 0);
    EXPECT_TRUE(panel->clearButton()->isHidden());
}

} // namespace
