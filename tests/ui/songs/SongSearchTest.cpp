/*
 * Drives the library screen's search by taps and key presses and checks what the panel, the
 * history and the results screen do. A typed text goes to the song server for tips, while the
 * Return key puts it in the history and opens the results. Three copies of the state matter here:
 * the stored list, the list MySearchListManager holds in memory, and the rows the panel shows. A
 * test that seeds the stored list has to reload the manager before it opens the search, because
 * writing to the store does not reach the list in memory.
 */
#include "SongScreensFixture.h"

#include "app/VLShellNotifications.h"
#include "base/model/ListInfo.h"
#include "platform/graphics/Utf16.h"
#include "platform/ui/InputEvent.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UISearchBar.h"
#include "ui/songs/VLMusicLibraryViewController.h"
#include "ui/songs/VLMusicResultViewController.h"
#include "ui/songs/VLSearchViewController.h"

namespace {

using Library = VLMusicLibraryViewController;

// Gives "t1" up to "t" plus the count. Used as a stored list, "t1" is the newest, so texts(10) is
// also what remains of texts(12) after the oldest two are cut.
std::vector<std::string> texts(int count) {
    std::vector<std::string> made;
    for (int i = 1; i <= count; ++i)
        made.push_back("t" + std::to_string(i));
    return made;
}

// Writes straight to the database, past the manager, so the history in memory stays as it was
// until reloadForTesting.
void store(const std::vector<std::string>& newestFirst) {
    MyListDBManager::List items;
    for (const auto& text : newestFirst) {
        auto item = std::make_shared<ListInfo>();
        item->name = text;
        items.push_back(item);
    }
    DBManagerFactory::getMyListDBManager()->setSearchList(items);
}

// Reads the database and not the manager, which lets a test tell a text that is only remembered
// from one that is written.
std::vector<std::string> stored() {
    std::vector<std::string> names;
    for (const auto& item : DBManagerFactory::getMyListDBManager()->getSearchList())
        names.push_back(item->name.value_or(""));
    return names;
}

class SongSearchTest : public SongScreensFixture {
protected:
    // The live-room flag is set before the push, so the screen has it from the start. The tap
    // opens the search panel; that is checked with EXPECT, because ASSERT cannot be used in a
    // function that returns a value.
    std::shared_ptr<Library> openSearch(bool liveRoom = false) {
        auto library = std::make_shared<Library>();
        library->setFromLiveRoomMic(liveRoom);
        push(library);
        touch.tap(*library->searchBar());
        settle(0.4);
        EXPECT_TRUE(library->searchViewController());
        return library;
    }
    // Needs an open search: the panel is used without a check for null.
    static std::vector<std::string> shown(Library& library) {
        return library.searchViewController()->searchTipArray();
    }
    size_t tipRequests() { return songServerPages("tips").size(); }
};

TEST_F(SongSearchTest, theHistoryKeepsTenDistinctTextsAndIsWrittenOnlyInTheBackground) {
    auto& history = *MySearchListManager::defaultManager();
    struct Case {
        const char* what;
        std::vector<std::string> storedBefore;
        std::vector<std::string> added;
        std::vector<std::string> deleted;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"a repeat moves to the front", {"b", "a"}, {"a"}, {}, {"a", "b"}},
        {"the eleventh drops the oldest", texts(10), {"new"},
         {}, {"new", "t1", "t2", "t3", "t4", "t5", "t6", "t7", "t8", "t9"}},
        {"twelve stored load as the first ten", texts(12), {}, {}, texts(10)},
        {"a text held twice goes twice", {"x", "y", "x"}, {}, {"x"}, {"y"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share one manager, so each replaces the stored list and reloads. This also
        // drops what the case before left in memory.
        store(c.storedBefore);
        history.reloadForTesting();
        for (const auto& text : c.added)
            history.addSearchText(text);
        for (const auto& text : c.deleted)
            history.deleteSearchText(text);
        EXPECT_EQ(history.searchArray(), c.expected);
    }
    store({"kept"});
    history.reloadForTesting();
    history.addSearchText("fresh");
    EXPECT_EQ(stored(), std::vector<std::string>{"kept"}) << "nothing written before the background";
    // Posting the notification by hand is enough to make the manager write its list, with no real
    // change of the application's state.
    NSNotificationCenter::defaultCenter().postNotificationName(UIApplicationDidEnterBackgroundNotification);
    EXPECT_EQ(stored(), (std::vector<std::string>{"fresh", "kept"}));
}

TEST_F(SongSearchTest, anAnswerForAnOlderTextIsDropped) {
    auto library = openSearch();
    // Only the next request gets this held reply. That is why the test waits for the request for
    // "p" before it types "a": otherwise the delay could fall on the wrong text.
    service().scriptNext("song_server", "/melno.s", devservice::ScriptedReply::late(1.0));
    touch.type("p");
    ASSERT_TRUE(until([&] { return tipRequests() == 1; }));
    touch.type("a");
    ASSERT_TRUE(until([&] { return shown(*library) == std::vector<std::string>{"Paper Boats"}; }));
    // The held answer for "p" names more songs; it arrives and changes nothing.
    settle(0.1);
    // The condition never holds, so this runs for the whole 1.5 seconds, longer than the 1.0 the
    // answer is held. Without the wait the last check would pass before the old answer came.
    runUntil([] { return false; }, 1.5);
    settle(0.1);
    EXPECT_EQ(shown(*library), std::vector<std::string>{"Paper Boats"});
}

TEST_F(SongSearchTest, typingStopsAtFiftyCharactersWhileDeletingAndReturnStillWork) {
    auto library = openSearch();
    // Key by key, as a person types.
    touch.type(std::string(49, 'z'));
    // The limit counts UTF-16 units, not bytes: 49 letters and this character make 50 units,
    // though they take 52 bytes in UTF-8. The next character would be the 51st and is refused.
    touch.type("歌");
    touch.type("多");
    EXPECT_EQ(platform::Utf16::length(library->searchBar()->text()), 50u);
    EXPECT_EQ(library->searchBar()->text(), std::string(49, 'z') + "歌");
    touch.pressKey(platform::Key::Backspace);
    EXPECT_EQ(platform::Utf16::length(library->searchBar()->text()), 49u);
    // Backspace left 49, so "a" fills the last place and "b" is refused. The history entry at the
    // end, 49 times "z" and then "a", shows that the searched text lacks the "b" too.
    touch.type("a");
    touch.type("b");
    EXPECT_EQ(platform::Utf16::length(library->searchBar()->text()), 50u);
    touch.pressKey(platform::Key::Return);
    settle(0.5);
    auto results = std::dynamic_pointer_cast<VLMusicResultViewController>(top());
    ASSERT_TRUE(results) << "return still searches at the limit";
    EXPECT_EQ(MySearchListManager::defaultManager()->searchArray().front(), std::string(49, 'z') + "a");
}

TEST_F(SongSearchTest, theClearButtonSitsUnderTheHistoryAndHidesWhileTyping) {
    store({"晴天", "Moon", "Paper"});
    MySearchListManager::defaultManager()->reloadForTesting();
    auto library = openSearch();
    auto panel = library->searchViewController();
    EXPECT_EQ(shown(*library), (std::vector<std::string>{"晴天", "Moon", "Paper"}));
    ASSERT_FALSE(panel->clearButton()->isHidden());
    // Under the rows and the table's hairline header and footer.
    EXPECT_NEAR(panel->clearButton()->frame().origin.y,
                3 * VLSearchViewController::kRowHeight + VLSearchViewController::kClearButtonGap, 0.05);
    touch.type("m");
    EXPECT_TRUE(panel->clearButton()->isHidden());
    touch.pressKey(platform::Key::Backspace);
    settle(0.2);
    EXPECT_FALSE(panel->clearButton()->isHidden()) << "the history is back with the empty bar";
    // Clearing must empty both the rows and the manager's list; if only the rows went, the old
    // texts would return the next time the history is shown.
    touch.tap(*panel->clearButton());
    settle(0.2);
    EXPECT_TRUE(shown(*library).empty());
    EXPECT_TRUE(panel->clearButton()->isHidden());
    EXPECT_TRUE(MySearchListManager::defaultManager()->searchArray().empty());
}

TEST_F(SongSearchTest, theSearchKeyRecordsTheTextAndAnEmptyTextNothing) {
    auto library = openSearch(true);
    touch.pressKey(platform::Key::Return);
    settle(0.5);
    EXPECT_EQ(top(), library) << "an empty text opens nothing";
    EXPECT_TRUE(MySearchListManager::defaultManager()->searchArray().empty());

    // The bar is tapped again so that the typing below does not depend on where the empty Return
    // left the focus.
    touch.tap(*library->searchBar());
    settle(0.4);
    touch.type("Moon");
    touch.pressKey(platform::Key::Return);
    settle(0.5);
    auto results = std::dynamic_pointer_cast<VLMusicResultViewController>(top());
    ASSERT_TRUE(results);
    EXPECT_EQ(results->rtype(), VLMusicResultViewController::kSearch);
    EXPECT_EQ(results->title(), "Moon");
    // The flag given to the library screen in openSearch has to travel on to the results screen it
    // opens.
    EXPECT_TRUE(results->isFromLiveRoomMic());
    EXPECT_EQ(MySearchListManager::defaultManager()->searchArray(), std::vector<std::string>{"Moon"});
}

TEST_F(SongSearchTest, cancelAndATabChangePutTheBarAndTableBack) {
    for (bool byTab : {false, true}) {
        SCOPED_TRACE(byTab ? "tab change" : "cancel");
        auto library = openSearch();
        EXPECT_DOUBLE_EQ(library->searchBar()->frame().origin.y, Library::kSearchingBarTop);
        EXPECT_DOUBLE_EQ(library->tableView()->frame().origin.y, 64);
        if (byTab)
            NSNotificationCenter::defaultCenter().postNotificationName(VLShellNotifications::kTabbarSelectedChanged);
        else
            touch.tap(*library->searchBar()->cancelButton());
        // The bar and table slide back, so their frames are read just after the animation's length
        // has passed.
        settle(Library::kSearchAnimationSeconds + 0.05);
        EXPECT_DOUBLE_EQ(library->searchBar()->frame().origin.y, Library::kSearchBarTop);
        EXPECT_DOUBLE_EQ(library->tableView()->frame().origin.y, Library::kTableTop);
        EXPECT_FALSE(library->isSearching());
        // Both rounds use one navigation stack; going back to the root lets the second round push
        // its own library screen on the same base.
        nav->popToRootViewControllerAnimated(false);
        settle();
    }
}

} // namespace
