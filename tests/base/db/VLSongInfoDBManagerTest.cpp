/*
 * Stores song lists in a database file and reads them back, and checks that the local music calls
 * report success without adding rows. The song test runs as one chain: store three songs, compare
 * them by position, store the same list again, then clear, so each count depends on the rows left
 * by the step before.
 */
#include "base/db/VLSongInfoDBManager.h"
#include "base/db/LocalMusicDBManager.h"
#include "tests/base/db/RecordTablesFixture.h"

#include <gtest/gtest.h>

#include <string>

using record_tables::DatabaseFile;

TEST(VLSongInfoDBManager, storedSongsComeBackAndAListStoredTwiceDoubles) {
    DatabaseFile file;
    VLSongInfoDBManager manager(file.open());
    std::vector<std::shared_ptr<SongInfo>> songs;
    for (int i = 0; i < 3; ++i) {
        auto song = std::make_shared<SongInfo>();
        // The array index runs 0, 1, 0; adding i keeps the first and third ids apart.
        song->rid = record_tables::kWideIds[i % 2] + i;
        // The quote and semicolon would break SQL built by pasting text together, and the percent
        // and plus would show up any URL decoding on the way.
        song->name = "歌 '" + std::to_string(i) + "'; 5% + 1";
        song->artist = "artist";
        // Only the middle song lacks an album, which must come back absent rather than as empty
        // text.
        song->album = i == 1 ? std::nullopt : std::optional<std::string>("album");
        song->duration = 200 + i;
        song->format = "MP3";
        song->hot = 1000 + i;
        song->res = "res";
        song->imageUrl = "http://img/" + std::to_string(i);
        songs.push_back(song);
    }
    ASSERT_TRUE(manager.setSongInfoList(songs));
    auto back = manager.getSongInfoList();
    ASSERT_EQ(back.size(), 3u);
    for (size_t i = 0; i < songs.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(back[i]->rid, songs[i]->rid);
        EXPECT_EQ(back[i]->name, songs[i]->name);
        EXPECT_EQ(back[i]->artist, songs[i]->artist);
        EXPECT_EQ(back[i]->album, songs[i]->album);
        EXPECT_EQ(back[i]->duration, songs[i]->duration);
        EXPECT_EQ(back[i]->format, songs[i]->format);
        EXPECT_EQ(back[i]->hot, songs[i]->hot);
        EXPECT_EQ(back[i]->res, songs[i]->res);
        EXPECT_EQ(back[i]->imageUrl, songs[i]->imageUrl);
    }
    // Storing appends instead of replacing, so 3 rows and the same 3 again make 6.
    ASSERT_TRUE(manager.setSongInfoList(songs));
    EXPECT_EQ(manager.getSongInfoList().size(), 6u);
    manager.clearSongInfoList();
    EXPECT_TRUE(manager.getSongInfoList().empty());
}

TEST(LocalMusicDBManager, placeholdersAnswerYesAndTouchNoRow) {
    DatabaseFile file;
    LocalMusicDBManager manager(file.open());
    EXPECT_TRUE(manager.queryLocalMusic(std::string("anything")));
    EXPECT_TRUE(manager.insertLocalMusic(42));
    EXPECT_TRUE(manager.insertLocalMusic({}));
    EXPECT_EQ(db_test::RawReader(file.path()).count("SELECT count(*) FROM music"), 0);
}
