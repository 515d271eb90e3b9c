/*
 * Tests the manager that keeps my songs in a map in memory and in a database table. The two are
 * allowed to differ: adding, deleting and finishing a download reach the table at once, while
 * pauses, starts and partial progress wait until the app goes to the background. Tests therefore
 * change songs through the manager and compare its map with rows read directly from the file.
 * Others cover loading at a new start, repairing stored paths, and deleting a song in the middle
 * of its download.
 */
#include "SongDownloadFixture.h"

#include "base/db/DBManager.h"
#include "devservice/server/ReplyScript.h"
#include "platform/ui/UIApplication.h"
#include "ui/songs/VLDownloadTask.h"

#include <sqlite3.h>

namespace {

// The defaults of -1 make a missing row visible. Indexing the map with an absent rid creates such
// a Row, which cannot be mistaken for one stored with progress 0.
struct Row {
    int32_t status = -1;
    double downProgress = -1;
    std::string acSongPath;
};

// MySongList as the file on disk holds it, read past the app's own connection.
std::map<int64_t, Row> tableRows() {
    std::map<int64_t, Row> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(DBManager::defaultMgr()->path().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails, and that handle must still
        // be closed. Closing a null one does nothing.
        sqlite3_close(db);
        return rows;
    }
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "SELECT rid, status, downProgress, acsongFileName FROM MySongList", -1, &statement,
                       nullptr);
    // The statement stays null if it could not be prepared, for example when the table does not
    // exist. The loop is then skipped and the result is an empty map.
    while (statement && sqlite3_step(statement) == SQLITE_ROW) {
        // A NULL column gives a null pointer, from which a string must not be built. The text is
        // valid only until the next step, so it is copied into the row at once.
        const auto* path = reinterpret_cast<const char*>(sqlite3_column_text(statement, 3));
        rows[sqlite3_column_int64(statement, 0)] = {sqlite3_column_int(statement, 1),
                                                    sqlite3_column_double(statement, 2), path ? path : ""};
    }
    // The statement has to be finalized before the close, which would otherwise be refused because
    // the connection is still in use.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

// Makes a record without any file paths or download, for tests that need only its status and
// progress.
std::shared_ptr<MySongInfo> record(int64_t rid, int32_t status, float progress = 0) {
    auto song = std::make_shared<MySongInfo>();
    song->rid = rid;
    song->name = "song " + std::to_string(rid);
    song->status = status;
    song->downProgress = progress;
    return song;
}

class MySongManagerTest : public SongDownloadFixture {};

TEST_F(MySongManagerTest, aNewRunPausesWhatWasRunningAndKeepsOnlyPositiveRids) {
    struct Case {
        int64_t rid;
        int32_t stored;
        float progress;
        std::optional<int32_t> loaded;
    };
    // Downloading and waiting both load as paused, since no transfer survives a restart, while the
    // stored progress is kept: 0.4 stays 0.4. Downloaded and paused load unchanged. Rids of zero
    // or below are stored here but must not be loaded, which nullopt marks.
    const Case cases[] = {
        {11, MySongInfo::kStatusDownloading, 0.4f, MySongInfo::kStatusPaused},
        {12, MySongInfo::kStatusWaiting, 0.0f, MySongInfo::kStatusPaused},
        {13, MySongInfo::kStatusDownloaded, 1.0f, MySongInfo::kStatusDownloaded},
        {14, MySongInfo::kStatusPaused, 0.7f, MySongInfo::kStatusPaused},
        {0, MySongInfo::kStatusDownloading, 0.2f, std::nullopt},
        {-3, MySongInfo::kStatusDownloaded, 1.0f, std::nullopt},
    };
    auto table = DBManagerFactory::getMySongDBManager();
    for (const auto& c : cases)
        ASSERT_TRUE(table->insertMySong(*record(c.rid, c.stored, c.progress)));
    mySongs().reloadForTesting();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rid);
        auto found = mySongs().songDictionary().find(c.rid);
        ASSERT_EQ(found != mySongs().songDictionary().end(), c.loaded.has_value());
        if (!c.loaded)
            continue;
        EXPECT_EQ(found->second->status, *c.loaded);
        EXPECT_FLOAT_EQ(found->second->downProgress, c.progress);
    }
    EXPECT_EQ(mySongs().songDictionary().size(), 4u);
}

TEST_F(MySongManagerTest, onlyAddingAndACompleteDownloadRewriteTheRow) {
    // Zero and negative rids are refused on adding too, both in the map and in the table.
    mySongs().addMySong(record(0, MySongInfo::kStatusWaiting));
    mySongs().addMySong(record(-1, MySongInfo::kStatusWaiting));
    EXPECT_TRUE(mySongs().songDictionary().empty());
    EXPECT_TRUE(tableRows().empty());

    mySongs().addMySong(record(21, MySongInfo::kStatusWaiting));
    ASSERT_EQ(tableRows().count(21), 1u);
    EXPECT_EQ(tableRows()[21].status, MySongInfo::kStatusWaiting);

    struct Step {
        float progress;
        int32_t inMemory;
        int32_t inTable;
        double tableProgress;
    };
    // Progress of 0.5 and 0.999 changes only the record in memory, and the table keeps 0. At
    // exactly 1.0 the status turns to downloaded and the row is rewritten with progress 1.
    const Step steps[] = {
        {0.5f, MySongInfo::kStatusWaiting, MySongInfo::kStatusWaiting, 0},
        {0.999f, MySongInfo::kStatusWaiting, MySongInfo::kStatusWaiting, 0},
        {1.0f, MySongInfo::kStatusDownloaded, MySongInfo::kStatusDownloaded, 1.0},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.progress);
        mySongs().updateDownProgress(step.progress, 21);
        EXPECT_FLOAT_EQ(mySongs().songDictionary().at(21)->downProgress, step.progress);
        EXPECT_EQ(mySongs().songDictionary().at(21)->status, step.inMemory);
        EXPECT_EQ(tableRows()[21].status, step.inTable);
        EXPECT_NEAR(tableRows()[21].downProgress, step.tableProgress, 1e-6);
    }
    // Status changes and unknown rids stay out of the table.
    mySongs().pauseMySongById(21);
    // Full progress for a rid that was never added must not create a song or a row, so the table
    // still has one row at the end.
    mySongs().updateDownProgress(1.0f, 99);
    mySongs().startMySongById(99);
    EXPECT_EQ(mySongs().songDictionary().at(21)->status, MySongInfo::kStatusPaused);
    EXPECT_EQ(tableRows()[21].status, MySongInfo::kStatusDownloaded);
    EXPECT_EQ(tableRows().size(), 1u);
}

TEST_F(MySongManagerTest, lookupMovesThePathsOnlyWhenTodaysSongFolderHoldsTheAccompaniment) {
    const std::string songs = VLFileManager::getPathWithType(6);
    const std::string lyrics = VLFileManager::getPathWithType(7);
    const std::string old = "/var/mobile/Applications/OLD-ID/Documents";
    struct Case {
        const char* what;
        std::string acSongPath;
        bool fileInTodaysFolder;
        bool moved;
    };
    // The paths move only if the accompaniment's file name exists in today's folder and its stored
    // path points elsewhere. A missing file, a path that is already right and an empty path each
    // leave all three paths as they were.
    const Case cases[] = {
        {"old absolute path, file moved along", old + "/LocalMusic/ac_31.mp3", true, true},
        {"old absolute path, file gone", old + "/LocalMusic/ac_31.mp3", false, false},
        {"stored path still right", songs + "/ac_31.mp3", true, false},
        {"no path at all", "", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case uses the same file name, so the file left by an earlier case has to go first.
        std::filesystem::remove(songs + "/ac_31.mp3");
        if (c.fileInTodaysFolder)
            std::ofstream(songs + "/ac_31.mp3") << "mp3";
        auto song = record(31, MySongInfo::kStatusDownloaded, 1);
        song->acSongPath = c.acSongPath;
        // Neither this file nor the lyric is ever created. Both paths still move with the
        // accompaniment, which alone decides.
        song->orSongPath = old + "/LocalMusic/or_31.mp3";
        song->aclyricPath = old + "/Lyric/ac_31.lrc";
        mySongs().addMySong(song);
        auto found = mySongs().getMySongInfoWithRid(31);
        // Adding rid 31 again replaces the record of the previous case, and the lookup returns the
        // added object itself, with its paths corrected in place.
        ASSERT_EQ(found, song);
        if (c.moved) {
            EXPECT_EQ(found->acSongPath, songs + "/ac_31.mp3");
            EXPECT_EQ(found->orSongPath, songs + "/or_31.mp3");
            EXPECT_EQ(found->aclyricPath, lyrics + "/ac_31.lrc");
        } else {
            EXPECT_EQ(found->acSongPath, c.acSongPath);
            EXPECT_EQ(found->orSongPath, old + "/LocalMusic/or_31.mp3");
            EXPECT_EQ(found->aclyricPath, old + "/Lyric/ac_31.lrc");
        }
    }
    EXPECT_EQ(mySongs().getMySongInfoWithRid(32), nullptr);
}

TEST_F(MySongManagerTest, deletingADownloadingSongStopsTheTransferAndLeavesItsFiles) {
    const std::string accompaniment = served(kLrcSong, 1);
    // The accompaniment is sent slowly, so the deletion comes while its transfer is still running.
    service().scriptNext("song_server", mediaPath(kLrcSong, 1),
                         devservice::ScriptedReply::trickle(accompaniment.size() / 50, 0.05, accompaniment));
    NoticeLog log;
    downloads().createOneDownloadTask(songOf(kLrcSong));
    // A progress notice proves that bytes are arriving. Deleting earlier might catch the task
    // before it had a connection to drop.
    ASSERT_TRUE(runUntil(
        [&] { return !log.progress(DownloadRequestManager::kAccompanySongProgress, kLrcSong).empty(); }));
    auto song = mySongs().getMySongInfoWithRid(kLrcSong);
    ASSERT_TRUE(song);
    // Copied while the song is still known. The lyric is already on disk at this point, before the
    // accompaniment is complete.
    const std::string lyric = *song->aclyricPath;
    ASSERT_TRUE(std::filesystem::exists(lyric));

    mySongs().deleteMySong(song);
    // Seen from the server's side, this proves that the connection was really dropped and not
    // merely forgotten by the app.
    EXPECT_TRUE(service().requests().waitForDisconnects(1, 10));
    EXPECT_TRUE(downloads().downloadTaskQueue().empty());
    EXPECT_EQ(mySongs().getMySongInfoWithRid(kLrcSong), nullptr);
    EXPECT_EQ(tableRows().count(kLrcSong), 0u);
    EXPECT_TRUE(std::filesystem::exists(lyric));
    // Nothing more arrives for the stopped song.
    const size_t before = log.notices.size();
    // Waits and then runs what is pending on the main loop, so that a late notice would be
    // delivered and counted.
    touch.wait(1);
    platform::RunLoop::main().runPending();
    EXPECT_EQ(log.notices.size(), before);
    // The unfinished accompaniment never appeared under its final path, while the finished lyric
    // stays behind after the deletion.
    EXPECT_FALSE(std::filesystem::exists(*song->acSongPath));
}

TEST_F(MySongManagerTest, goingToTheBackgroundWritesTheWholeMap) {
    mySongs().addMySong(record(41, MySongInfo::kStatusWaiting));
    mySongs().addMySong(record(42, MySongInfo::kStatusWaiting));
    // Start, progress and pause change only the map, so the row of 41 still says waiting in the
    // snapshot below. The deletion of 42 does reach the table at once.
    mySongs().startMySongById(41);
    mySongs().updateDownProgress(0.25f, 41);
    mySongs().deleteMySongById(42);
    mySongs().addMySong(record(43, MySongInfo::kStatusWaiting));
    mySongs().pauseMySongById(43);
    auto before = tableRows();
    EXPECT_EQ(before[41].status, MySongInfo::kStatusWaiting);

    // Minimizing the window acts as going to the background, which is when the waiting changes are
    // written.
    UIApplication::sharedApplication().windowMinimized();
    UIApplication::sharedApplication().resetForTesting();
    auto after = tableRows();
    // Songs 41 and 43 remain with their current status and progress, and writing the map does not
    // bring back the deleted 42.
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[41].status, MySongInfo::kStatusDownloading);
    EXPECT_NEAR(after[41].downProgress, 0.25, 1e-6);
    EXPECT_EQ(after[43].status, MySongInfo::kStatusPaused);
}

TEST_F(MySongManagerTest, theCacheFactoryHandsOutTheSharedManagers) {
    // Compares the pointers, so the factory must return the one shared manager and not a second
    // one with its own map.
    EXPECT_EQ(CacheManagerFactory::getMySongCacheDBManager(), MySongManager::defaultManager());
    EXPECT_EQ(CacheManagerFactory::getDowloadRequestCacheDBManager(),
              DownloadRequestManager::defaultManager());
}

} // namespace
