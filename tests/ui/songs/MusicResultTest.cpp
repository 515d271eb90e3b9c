/*
 * Tests the song list screen in its different uses: board, search, singer, match and my songs. A
 * test scripts the song server's next reply, opens the list with the entry method for its type,
 * and waits for the rows to change. Further pages are fetched by a simulated pull at the end of
 * the table, and the page numbers that reached the server are compared in order. My songs are the
 * exception, since they are read from the local records without any request.
 */
#include "SongScreensFixture.h"

#include "app/neighbours/VLPlaceholderSingScreen.h"
#include "platform/ui/UIButton.h"
#include "ui/songs/VLMusicResultViewController.h"

#include <filesystem>

namespace {

using Result = VLMusicResultViewController;

// A song-server page of count songs in its XML form, rids from firstRid.
std::string xmlPage(int64_t firstRid, int count) {
    std::string elements;
    for (int i = 0; i < count; ++i)
        elements += "<music rid=\"" + std::to_string(firstRid + i) + "\" name=\"Song " + std::to_string(i) +
                    "\" artist=\"Singer\" album=\"\" duration=\"200\" format=\"mp3\" hot=\"1\" res=\"\"/>";
    // A status line comes before the XML. A count of zero gives an empty root element, which is
    // the valid empty page that tests use to end a list.
    return "RESULT=subcatalog\r\n<?xml version=\"1.0\" encoding=\"utf-8\"?><root>" + elements + "</root>";
}

class MusicResultTest : public SongScreensFixture {
protected:
    // Answers one coming request only, so it has to be called before the open, pull or reload that
    // is meant to receive it.
    void scriptPage(int64_t firstRid, int count) {
        service().scriptNext("song_server", "/melno.s",
                             devservice::ScriptedReply(200, xmlPage(firstRid, count), "text/plain"));
    }
    void scriptFailure() {
        service().scriptNext("song_server", "/melno.s", devservice::ScriptedReply(500, "down", "text/plain"));
    }
    // The entry method runs last, on a list that is already titled and pushed, and it starts the
    // loading. Replies must therefore be scripted before open is called.
    std::shared_ptr<Result> open(const std::string& title, const std::function<void(Result&)>& entry) {
        auto list = std::make_shared<Result>();
        list->setTitle(title);
        push(list);
        entry(*list);
        return list;
    }
    // Scrolls to the end and pulls the list up past the footer's trigger.
    void pullUp(Result& list) {
        // The footer of the last load slides back first.
        settle(0.5);
        auto& table = *list.tableView();
        // Content shorter than the table would give a negative offset, so the end is then taken as
        // zero.
        const double bottom = std::max(0.0, table.contentSize().height - table.frame().size.height);
        table.setContentOffset({0, bottom});
        frame();
        CGRect rect = table.convertRectToView(table.bounds(), window.get());
        const double x = rect.origin.x + rect.size.width / 2;
        // The finger goes from 20 points above the table's lower edge to 20 points below its upper
        // edge, a drag of the table's height less 40. The start and end are in window coordinates,
        // which is why the bounds are converted first.
        touch.pan({x, rect.origin.y + rect.size.height - 20}, {x, rect.origin.y + 20}, 0.3, 12);
        // Kept short, so that a caller can still find the list reloading when the reply is slow.
        settle(0.1);
    }
    // A recorded request shows that a page was asked for, not that the list has finished with it.
    // Tests wait here before they judge what the answer left behind.
    bool idle(Result& list) {
        return until([&] { return !list.isReloading(); });
    }
};

TEST_F(MusicResultTest, aBoardReadsPageByPageUntilAnEmptyPage) {
    scriptPage(2000, 20);
    auto list = open("Board", [](Result& l) { l.setTypeRankListWithId(12); });
    ASSERT_TRUE(until([&] { return list->dataSouceArray().size() == 20; }));
    ASSERT_TRUE(list->refreshFooterView());
    for (auto [count, total] : {std::pair{20, 40}, {5, 45}}) {
        // Continues the rids where the last page ended: for a total of 40 the page starts at 2000
        // + 40 - 20 = 2020, and for 45 it starts at 2000 + 45 - 5 = 2040.
        scriptPage(2000 + total - count, count);
        pullUp(*list);
        ASSERT_TRUE(until([&] { return static_cast<int>(list->dataSouceArray().size()) == total; }))
            << total << " rows " << list->dataSouceArray().size() << " pages "
            << songServerPages("subcatalog").size() << " offset " << list->tableView()->contentOffset().y
            << " content " << list->tableView()->contentSize().height;
        ASSERT_TRUE(idle(*list));
        EXPECT_TRUE(list->refreshFooterView()) << "a short page does not end the list";
    }
    // Pages count from zero, so two successful pulls after the first load end at 2.
    EXPECT_EQ(list->currentpage(), 2);
    scriptPage(0, 0);
    pullUp(*list);
    ASSERT_TRUE(until([&] { return list->noMoreLabel() != nullptr; }));
    EXPECT_FALSE(list->refreshFooterView());
    // Page 3 was asked for but came back empty, so the current page stays at the last one that
    // held songs.
    EXPECT_EQ(list->currentpage(), 2);
    EXPECT_EQ(list->noMoreLabel()->text(), "没有更多了");
    auto& table = *list->tableView();
    // The label sits 10 points below the rows, or below the visible table when the rows do not
    // fill it.
    EXPECT_DOUBLE_EQ(list->noMoreLabel()->frame().origin.y,
                     std::max(table.contentSize().height, table.frame().size.height) + 10);
    EXPECT_EQ(songServerPages("subcatalog"), (std::vector<std::string>{"0", "1", "2", "3"}));
}

TEST_F(MusicResultTest, aFailedNextPageKeepsTheRowsAndIsAskedAgain) {
    scriptPage(2000, 20);
    auto list = open("Board", [](Result& l) { l.setTypeRankListWithId(12); });
    ASSERT_TRUE(until([&] { return list->dataSouceArray().size() == 20; }));
    scriptFailure();
    pullUp(*list);
    // The row count does not change on a failure, so the second request and then the end of the
    // reload are the only signs that the failed page is over.
    ASSERT_TRUE(until([&] { return songServerPages("subcatalog").size() == 2; }));
    ASSERT_TRUE(idle(*list));
    EXPECT_EQ(list->dataSouceArray().size(), 20u);
    // The failure did not advance the page, so this reply answers page 1 again and its three songs
    // bring the list to 20 + 3 = 23.
    scriptPage(3000, 3);
    pullUp(*list);
    ASSERT_TRUE(until([&] { return list->dataSouceArray().size() == 23; }));
    EXPECT_EQ(songServerPages("subcatalog"), (std::vector<std::string>{"0", "1", "1"}));
}

TEST_F(MusicResultTest, aFirstPageLoadedOverANextPageInFlightLeavesTheListPullable) {
    scriptPage(2000, 20);
    auto list = open("Board", [](Result& l) { l.setTypeRankListWithId(12); });
    ASSERT_TRUE(until([&] { return list->dataSouceArray().size() == 20; }));
    // The next page is held back while the list loads from its start again.
    devservice::ScriptedReply slow(200, xmlPage(2020, 20), "text/plain");
    // The delay keeps this next page in flight while the list starts over and receives a new first
    // page.
    slow.delaySeconds = 1.0;
    service().scriptNext("song_server", "/melno.s", slow);
    pullUp(*list);
    ASSERT_TRUE(until([&] { return songServerPages("subcatalog").size() == 2; }));
    ASSERT_TRUE(list->isReloading());
    scriptPage(4000, 20);
    // Choosing the type again restarts the list at page 0, even though a pull is still running.
    list->setTypeRankListWithId(12);
    ASSERT_TRUE(until([&] { return songServerPages("subcatalog").size() == 3; }));
    // Both first pages hold 20 songs, so the count cannot tell them apart. Only the first rid
    // shows that the new page has replaced the old one.
    ASSERT_TRUE(
        until([&] { return !list->dataSouceArray().empty() && list->dataSouceArray()[0]->rid == 4000; }));
    EXPECT_TRUE(idle(*list)) << "the first page's answer ends any pull";
    EXPECT_EQ(list->dataSouceArray().size(), 20u) << "the late next page belongs to the old list";

    // Three more songs make 23 only if the held back page of 20 was not added. The last page asked
    // for is 1, so the page count had started over as well.
    scriptPage(5000, 3);
    pullUp(*list);
    ASSERT_TRUE(until([&] { return list->dataSouceArray().size() == 23; }));
    EXPECT_EQ(songServerPages("subcatalog"), (std::vector<std::string>{"0", "1", "0", "1"}));
}

TEST_F(MusicResultTest, emptyAndFailedFirstPagesShowTheirViews) {
    scriptPage(0, 0);
    auto board = open("Empty", [](Result& l) { l.setTypeRankListWithId(13); });
    ASSERT_TRUE(until([&] { return !board->tipBackground()->isHidden(); }));
    EXPECT_EQ(titleOf(*board->tipBackground()), "没有找到歌曲");
    ASSERT_TRUE(board->refreshFooterView()) << "an empty board keeps its footer";
    scriptPage(0, 0);
    // An empty first page does not end a board: the pull asks for page 1, unlike an empty page
    // that follows songs.
    pullUp(*board);
    ASSERT_TRUE(until([&] { return songServerPages("subcatalog").size() == 2; }));
    EXPECT_EQ(songServerPages("subcatalog")[1], "1");

    // No reply is scripted here, so the search gets the server's ordinary answer, which has no
    // match for this text. The message repeats the text in quotes.
    auto search = open("", [](Result& l) { l.setTypeSearch("xyz"); });
    ASSERT_TRUE(until([&] { return !search->tipBackground()->isHidden(); }));
    EXPECT_EQ(titleOf(*search->tipBackground()), "很抱歉，没有找到与\"xyz\"相关的结果");

    // The failure is used up by the first request. The tap on the message sends a second one,
    // which gets the server's ordinary answer and fills the list.
    scriptFailure();
    auto singer = open("Lin Ya", [](Result& l) { l.setTypeArtistSongListWithID(901); });
    ASSERT_TRUE(until([&] { return titleOf(*singer->tipBackground()) == "网络连接异常,请检查网络"; }));
    tap(*singer->tipBackground());
    ASSERT_TRUE(until([&] { return !singer->dataSouceArray().empty(); })) << "the tap loads the singer again";
    EXPECT_TRUE(singer->tipBackground()->isHidden());
    EXPECT_EQ(songServerPages("artist_music").size(), 2u);
}

TEST_F(MusicResultTest, aMatchListShowsItsHeaderAndSingsForTheMatch) {
    std::vector<int64_t> bids;
    // Replaces the maker of the sing screen with one that records the bid it is given and returns
    // a placeholder.
    VLNeighbours::shared().setSingViewControllerMaker([&](std::shared_ptr<MySongInfo>, int64_t bid) {
        bids.push_back(bid);
        return std::make_shared<VLPlaceholderSingScreen>();
    });
    // The song has to be among my songs, because singing a song that is not there opens nothing.
    downloaded(kLrcSong);
    scriptPage(kLrcSong, 1);
    auto match = open("比赛曲目", [](Result& l) { l.setTypeGameListWithId(77); });
    ASSERT_TRUE(until([&] { return match->dataSouceArray().size() == 1; }));
    EXPECT_EQ(match->tableView()->rectForHeaderInSection(0).size.height, Result::kGameHeaderHeight);
    match->didSelectPlayButtonWithRid(kLrcSong);
    scriptPage(kLrcSong, 1);
    auto board = open("Board", [](Result& l) { l.setTypeRankListWithId(77); });
    ASSERT_TRUE(until([&] { return board->dataSouceArray().size() == 1; }));
    board->didSelectPlayButtonWithRid(kLrcSong);
    // Both lists were opened with id 77, but only the match list passes it on to the sing screen.
    // The board passes 0, so the type of the list decides and not its id.
    EXPECT_EQ(bids, (std::vector<int64_t>{77, 0}));
}

TEST_F(MusicResultTest, mySongsListNewestFirstAndTheLastDeletionLeavesTheEmptyView) {
    auto older = downloaded(kLrcSong);
    auto newer = downloaded(kLrcxSong);
    // The dates are set on the shared records before the list opens, since it orders the songs by
    // them. The song with 200 then comes before the one with 100.
    older->createDate = 100;
    newer->createDate = 200;
    auto mine = open("", [](Result& l) { l.setTypeMysong(); });
    // No wait is needed, because my songs are read from memory as soon as the type is set.
    ASSERT_EQ(mine->dataSouceArray().size(), 2u);
    EXPECT_EQ(mine->dataSouceArray()[0]->rid, kLrcxSong);
    // The paths are copied before the deletions so that the files can still be looked up
    // afterwards.
    const std::vector<std::string> files = {*older->acSongPath, *older->aclyricPath};
    for (const auto& file : files)
        ASSERT_TRUE(std::filesystem::exists(file)) << file;

    // Row 0 is deleted each time, so the newer song goes first and the older one, whose files are
    // checked below, goes last. The frame lays the table out again before the cell is fetched.
    for (int left = 2; left > 0; --left) {
        auto& table = *mine->tableView();
        frame();
        auto cell = table.cellForRowAtIndexPath({0, 0});
        ASSERT_TRUE(cell);
        touch.swipeLeft(*cell);
        settle(0.5);
        // The swipe only uncovers the delete button. The song is removed by the tap that follows.
        ASSERT_TRUE(cell->isShowingDeleteConfirmation());
        EXPECT_EQ(cell->deleteConfirmationButton()->titleForState(UIControlStateNormal), "删除");
        tap(*cell->deleteConfirmationButton());
    }
    // A deletion has to reach the list on screen, the map in memory, the database table and the
    // files on disk, and each is checked separately.
    EXPECT_TRUE(mine->dataSouceArray().empty());
    EXPECT_TRUE(mySongs().songDictionary().empty());
    EXPECT_TRUE(DBManagerFactory::getMySongDBManager()->getMySongList().empty());
    for (const auto& file : files)
        EXPECT_FALSE(std::filesystem::exists(file)) << file;
    EXPECT_FALSE(mine->tipBackground()->isHidden());
    EXPECT_EQ(titleOf(*mine->tipBackground()), "你还没有点歌哦");
}

TEST_F(MusicResultTest, onlyMySongsRowsCanBeDeletedAndLiveRoomRowsOpenNothing) {
    scriptPage(2000, 2);
    auto board = open("Board", [](Result& l) { l.setTypeRankListWithId(12); });
    ASSERT_TRUE(until([&] { return board->dataSouceArray().size() == 2; }));
    EXPECT_FALSE(board->canEditRowAtIndexPath(*board->tableView(), {0, 0}));
    // Switches the same open list into live room mode and back, which shows that the flag is read
    // at each tap and not only when the list loads.
    board->setFromLiveRoomMic(true);
    tapRow(*board->tableView(), {0, 0});
    EXPECT_EQ(top(), board);
    board->setFromLiveRoomMic(false);
    tapRow(*board->tableView(), {0, 1});
    EXPECT_NE(top(), board) << "outside a live room the row opens the song's information";
}

} // namespace
