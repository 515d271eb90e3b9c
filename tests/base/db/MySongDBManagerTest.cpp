/*
 * Exercises MySongDBManager, which stores songs in MySongList and recorded takes in MyOpusList.
 * The upgrade tests write an older file and its stored version first, then construct the manager
 * and look at the statements run, the columns and the surviving rows. The others start from a new
 * file and check full round trips, single-row changes and replacement of whole lists. Songs are
 * identified by rid and takes by recodeID, and the helpers below build records with just enough
 * set to tell them apart.
 */
#include "base/db/MySongDBManager.h"
#include "base/db/ConfigDBManager.h"
#include "tests/base/db/RecordTablesFixture.h"

#include <gtest/gtest.h>

using record_tables::DatabaseFile;

namespace {

// The tables as the first version of the app made them.
const std::string kOldMySongList =
    "CREATE TABLE MySongList (rid INTEGER PRIMARY KEY NOT NULL, name VARCHAR(50) , artist VARCHAR(50) , "
    "album "
    "VARCHAR(50) , duration INTEGER,format VARCHAR(50),hot INTEGER,res VARCHAR(50),imageUrl "
    "VARCHAR(50),status "
    "INTEGER,acSongUrl VARCHAR(50),acsongFileName VARCHAR(50),orSongUrl VARCHAR(50),orsongFileName "
    "VARCHAR(50),aclyricFileName VARCHAR(50),orlyricFileName VARCHAR(50),downProgress DOUBLE,createTime "
    "TIMESTAMP default (datetime('now', 'localtime')))";
// Holds just the column list, so that writeVersionOne can append more columns before the closing
// parenthesis. There is no uid or bid yet, and rid is not a primary key as it is in MySongList, so
// several takes may share one song.
const std::string kOldMyOpusColumns =
    "rid INTEGER NOT NULL, name VARCHAR(50) , artist VARCHAR(50) , album VARCHAR(50) , duration "
    "INTEGER,format "
    "VARCHAR(50),hot INTEGER,res VARCHAR(50),imageUrl VARCHAR(50),status INTEGER,acSongUrl "
    "VARCHAR(50),acsongFileName VARCHAR(50),orSongUrl VARCHAR(50),orsongFileName VARCHAR(50),aclyricFileName "
    "VARCHAR(50),orlyricFileName VARCHAR(50),downProgress DOUBLE,createTime TIMESTAMP,recodeID "
    "VARCHAR(50),eumFormat INTEGER,strLocalPath VARCHAR(50),uiDuration DOUBLE,uiPoints INTEGER,uiDefeat "
    "INTEGER,eumLocalState INTEGER,recordDate TIMESTAMP,is_video INTEGER,kid INTEGER,strLocalPicPack "
    "VARCHAR(50)";

// extraOpusColumns goes straight after the last old column, so a non-empty value must begin with a
// comma.
void writeVersionOne(const DatabaseFile& file, const std::string& extraOpusColumns = "") {
    // createTime is given as an explicit NULL, since leaving it out would let the column default
    // fill in the current time. The song and the take share rid 5 but live in separate tables.
    file.write(
        {kOldMySongList, "CREATE TABLE MyOpusList (" + kOldMyOpusColumns + extraOpusColumns + ")",
         "INSERT INTO MySongList (rid, name, status, createTime) VALUES (5, 'old song', 2, NULL)",
         "INSERT INTO MyOpusList (rid, name, recodeID, kid) VALUES (5, 'old take', '1400000000.5', 9)"});
    file.writeVersion(MySongDBManager::kVersionKey, 1);
}

std::shared_ptr<MySongInfo> song(int64_t rid, const std::string& name) {
    auto info = std::make_shared<MySongInfo>();
    info->rid = rid;
    info->name = name;
    return info;
}

// Takes share rid 1 unless told otherwise, which leaves recodeID as the value that distinguishes
// them.
std::shared_ptr<MyOpusInfo> take(const std::string& recodeID, int64_t rid = 1) {
    auto opus = std::make_shared<MyOpusInfo>();
    opus->rid = rid;
    opus->recodeID = recodeID;
    return opus;
}

// Keeps the order in which the manager returned the songs, so tests can check sorting too.
std::vector<int64_t> rids(const std::vector<std::shared_ptr<MySongInfo>>& songs) {
    std::vector<int64_t> ids;
    for (const auto& s : songs)
        ids.push_back(s->rid);
    return ids;
}

} // namespace

TEST(MySongDBManager, upgradesRunTheMissingStepsInOrder) {
    // One statement for each step: version 1 to 2 adds uid, 2 to 3 adds bid, 3 to 4 adds
    // isPcLyric. The texts must match the manager's SQL exactly.
    const std::vector<std::string> all = {"ALTER TABLE MyOpusList ADD uid varchar(50)",
                                          "ALTER TABLE MyOpusList ADD bid integer DEFAULT 0",
                                          "ALTER TABLE MySongList ADD isPcLyric INTEGER DEFAULT 0"};
    // A stored version skips the steps it already had: 2 leaves the last two, 3 leaves the last
    // one, and 4 leaves none. Version 5 stands for a file newer than this code, which must run
    // nothing.
    struct {
        int64_t stored;
        std::vector<std::string> alters;
    } cases[] = {{1, all}, {2, {all[1], all[2]}}, {3, {all[2]}}, {4, {}}, {5, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        DatabaseFile file;
        // Only version 1 gets the old tables and rows. For the others the file holds just the
        // config entry, and the manager meets a database without song tables.
        if (c.stored == 1)
            writeVersionOne(file);
        else
            file.writeVersion(MySongDBManager::kVersionKey, c.stored);
        // Tracing starts before the manager exists, because the upgrade runs during its
        // construction.
        auto db = file.open(true);
        MySongDBManager manager(db);
        EXPECT_EQ(record_tables::alterStatements(db), c.alters);
        // Older files end at 4, while a stored 5 stays 5: the version is raised when needed but
        // not lowered.
        EXPECT_EQ(ConfigDBManager::managerFor(db)->mySongDBManagerVersion(), std::max<int64_t>(c.stored, 4));
    }
}

TEST(MySongDBManager, versionOneFilesGainTheColumnsAndKeepTheirRows) {
    // The second round starts with a version 1 file that already has uid. The upgrade must cope
    // with that, ending with a single uid column and still carrying out the later steps.
    for (const char* extra : {"", ", uid VARCHAR(50)"}) {
        SCOPED_TRACE(extra);
        DatabaseFile file;
        writeVersionOne(file, extra);
        auto db = file.open();
        MySongDBManager manager(db);
        EXPECT_EQ(record_tables::columnsNamed(file.path(), "MyOpusList", "uid").size(), 1u);
        EXPECT_EQ(record_tables::columnsNamed(file.path(), "MyOpusList", "bid"),
                  std::vector<std::string>{"bid INTEGER"});
        EXPECT_EQ(record_tables::columnsNamed(file.path(), "MySongList", "isPcLyric"),
                  std::vector<std::string>{"isPcLyric INTEGER"});
        auto songs = manager.getMySongList();
        ASSERT_EQ(songs.size(), 1u);
        EXPECT_EQ(songs[0]->name, "old song");
        EXPECT_EQ(songs[0]->status, 2);
        EXPECT_FALSE(songs[0]->isPCLyric);
        // The NULL createTime reads back as no date rather than as zero.
        EXPECT_FALSE(songs[0]->createDate);
        auto takes = manager.getMyOpusList();
        ASSERT_EQ(takes.size(), 1u);
        EXPECT_EQ(takes[0]->recodeID, "1400000000.5");
        EXPECT_EQ(takes[0]->kid, 9);
        // bid was added with a default of 0, so the old row has a value. uid was added without a
        // default, so the old row has none.
        EXPECT_EQ(takes[0]->bid, 0);
        EXPECT_FALSE(takes[0]->uid);
        EXPECT_EQ(ConfigDBManager::managerFor(db)->mySongDBManagerVersion(), 4);
    }
}

TEST(MySongDBManager, everyStoredFieldOfASongComesBack) {
    DatabaseFile file;
    MySongDBManager manager(file.open());
    auto stored = song(42, "它's \"song\"; 100% + more");
    stored->artist = "artist";
    stored->album = "album";
    stored->duration = 215;
    stored->format = "MP3|AAC";
    // Needs more than 32 bits, so a narrowed read or write would lose it.
    stored->hot = (int64_t{1} << 40);
    stored->res = "res";
    stored->imageUrl = "http://p/1.jpg";
    stored->status = MySongInfo::kStatusPaused;
    // 0.375 is exact in binary, which allows the plain equality check after the trip through a
    // DOUBLE column.
    stored->downProgress = 0.375f;
    stored->acSongUrl = "http://a";
    stored->acSongPath = "/home/x/Documents/LocalMusic/42.aac";
    stored->orSongUrl = "http://o";
    stored->orSongPath = "/home/x/Documents/LocalMusic/42o.aac";
    stored->aclyricPath = "/home/x/Documents/Lyric/42.lrc";
    stored->orlyricPath = "/l2";
    stored->isPCLyric = true;
    stored->createDate = 1400000000.123456;
    // The file size is not among the stored columns. It is set here so that the 0 expected below
    // proves it was dropped.
    stored->acSongFileSize = 1000;
    ASSERT_TRUE(manager.insertMySong(*stored));

    auto songs = manager.getMySongList();
    ASSERT_EQ(songs.size(), 1u);
    const MySongInfo& back = *songs[0];
    EXPECT_EQ(back.rid, 42);
    EXPECT_EQ(back.name, stored->name);
    EXPECT_EQ(back.artist, "artist");
    EXPECT_EQ(back.album, "album");
    EXPECT_EQ(back.duration, 215);
    EXPECT_EQ(back.format, "MP3|AAC");
    EXPECT_EQ(back.hot, int64_t{1} << 40);
    EXPECT_EQ(back.res, "res");
    EXPECT_EQ(back.imageUrl, "http://p/1.jpg");
    // Compares with the bare number rather than the constant, since existing files hold the
    // number. Renumbering the constant would fail here.
    EXPECT_EQ(back.status, 3);
    EXPECT_EQ(back.downProgress, 0.375f);
    EXPECT_EQ(back.acSongUrl, "http://a");
    EXPECT_EQ(back.acSongPath, stored->acSongPath);
    EXPECT_EQ(back.orSongUrl, "http://o");
    EXPECT_EQ(back.orSongPath, stored->orSongPath);
    EXPECT_EQ(back.aclyricPath, stored->aclyricPath);
    EXPECT_EQ(back.orlyricPath, "/l2");
    EXPECT_TRUE(back.isPCLyric);
    ASSERT_TRUE(back.createDate);
    // Near 1.4e9 neighbouring doubles lie about 2.4e-7 apart, so the tolerance of 1e-6 asks for
    // microseconds and allows a few rounding steps.
    EXPECT_NEAR(*back.createDate, 1400000000.123456, 1e-6);
    EXPECT_EQ(back.acSongFileSize, 0);

    db_test::RawReader raw(file.path());
    // The date has to be stored as a number, not as the text that datetime() in the old column
    // default produces.
    EXPECT_EQ(raw.column("SELECT typeof(createTime) FROM MySongList"), std::vector<std::string>{"real"});
    // Despite the column's name, the whole path is stored, directory included.
    EXPECT_EQ(raw.column("SELECT acsongFileName FROM MySongList"),
              std::vector<std::string>{*stored->acSongPath});
}

TEST(MySongDBManager, everyStoredFieldOfATakeComesBackAndTheRestStaysEmpty) {
    DatabaseFile file;
    MySongDBManager manager(file.open());
    auto opus = take("1400000000.250000", 77);
    opus->name = "中文 + 'x'";
    opus->status = 2;
    opus->acSongPath = "/a";
    opus->orSongPath = "/o";
    opus->aclyricPath = "/l";
    opus->downProgress = 1;
    opus->eumFormat = MyOpusInfo::kFormatVideoMP4;
    opus->strLocalPath = "/home/x/Documents/MyOpus/1.mp4";
    // Exactly representable as a float, so equality is a fair check here too.
    opus->uiDuration = 215000.5f;
    opus->uiPoints = 980;
    opus->uiDefeat = 87;
    opus->eumLocalState = MyOpusInfo::kLocalStateUploaded;
    opus->recordDate = 1400000000.654321;
    opus->is_video = true;
    // A kid beyond 32 bits must survive.
    opus->kid = 10000000000;
    opus->strLocalPicPack = "/pack";
    opus->uid = "10086";
    opus->bid = 3;
    // The fields from here down to the image list have no column. They get non-default values so
    // that the empty ones read back show they were not saved.
    opus->intro = "not stored";
    opus->isPCLyric = true;
    opus->acSongFileSize = 5;
    opus->orSongFileSize = 6;
    opus->backgorundImageArray = {"a.jpg"};
    ASSERT_TRUE(manager.insertOpus(*opus));

    auto takes = manager.getMyOpusList();
    ASSERT_EQ(takes.size(), 1u);
    const MyOpusInfo& back = *takes[0];
    EXPECT_EQ(back.rid, 77);
    EXPECT_EQ(back.name, "中文 + 'x'");
    EXPECT_EQ(back.status, 2);
    EXPECT_EQ(back.acSongPath, "/a");
    EXPECT_EQ(back.orSongPath, "/o");
    EXPECT_EQ(back.aclyricPath, "/l");
    EXPECT_EQ(back.downProgress, 1.0f);
    EXPECT_EQ(back.recodeID, "1400000000.250000");
    // As with the song status, the bare numbers 5 and 3 pin the values that files contain for the
    // format and the local state.
    EXPECT_EQ(back.eumFormat, 5);
    EXPECT_EQ(back.strLocalPath, opus->strLocalPath);
    EXPECT_EQ(back.uiDuration, 215000.5f);
    EXPECT_EQ(back.uiPoints, 980);
    EXPECT_EQ(back.uiDefeat, 87);
    EXPECT_EQ(back.eumLocalState, 3);
    ASSERT_TRUE(back.recordDate);
    EXPECT_NEAR(*back.recordDate, 1400000000.654321, 1e-6);
    // createDate was not set on the take, so it must stay absent. The raw read at the end confirms
    // that the column holds NULL and no default time was filled in.
    EXPECT_FALSE(back.createDate);
    EXPECT_TRUE(back.is_video);
    EXPECT_EQ(back.kid, 10000000000);
    EXPECT_EQ(back.strLocalPicPack, "/pack");
    EXPECT_EQ(back.uid, "10086");
    EXPECT_EQ(back.bid, 3);
    EXPECT_FALSE(back.intro);
    EXPECT_FALSE(back.isPCLyric);
    EXPECT_EQ(back.acSongFileSize, 0);
    EXPECT_EQ(back.orSongFileSize, 0);
    EXPECT_TRUE(back.backgorundImageArray.empty());

    db_test::RawReader raw(file.path());
    EXPECT_EQ(raw.column("SELECT createTime FROM MyOpusList"), std::vector<std::string>{"<null>"});
}

TEST(MySongDBManager, singleRowOperationsKeyOnRidAndRecordId) {
    DatabaseFile file;
    MySongDBManager manager(file.open());
    ASSERT_TRUE(manager.insertMySong(*song(1, "first")));
    // A second song with a known rid is refused and does not overwrite the first. Changing a
    // stored song goes through updateMySongInfo, which finds the row by rid.
    EXPECT_FALSE(manager.insertMySong(*song(1, "duplicate")));
    ASSERT_EQ(manager.getMySongList().size(), 1u);
    EXPECT_EQ(manager.getMySongList()[0]->name, "first");

    auto changed = song(1, "changed");
    changed->status = MySongInfo::kStatusDownloaded;
    changed->createDate = 5.5;
    EXPECT_TRUE(manager.updateMySongInfo(*changed));
    auto songs = manager.getMySongList();
    ASSERT_EQ(songs.size(), 1u);
    EXPECT_EQ(songs[0]->name, "changed");
    EXPECT_EQ(songs[0]->status, 2);
    EXPECT_EQ(songs[0]->createDate, 5.5);

    // Song 3 goes in before song 2, yet the list is expected as 1, 2, 3: songs come back by rid,
    // not in order of insertion.
    ASSERT_TRUE(manager.insertMySong(*song(3, "c")));
    ASSERT_TRUE(manager.insertMySong(*song(2, "b")));
    EXPECT_EQ(rids(manager.getMySongList()), (std::vector<int64_t>{1, 2, 3}));
    EXPECT_TRUE(manager.deleteMySong(2));
    EXPECT_EQ(rids(manager.getMySongList()), (std::vector<int64_t>{1, 3}));

    // The same recodeID may be inserted repeatedly. Deleting "a" removes all three of its rows and
    // leaves "b" and "c" in the order they were added, though every take here has rid 1.
    for (const char* id : {"a", "b", "a", "c", "a"})
        ASSERT_TRUE(manager.insertOpus(*take(id)));
    EXPECT_TRUE(manager.deleteOpus("a"));
    auto takes = manager.getMyOpusList();
    ASSERT_EQ(takes.size(), 2u);
    EXPECT_EQ(takes[0]->recodeID, "b");
    EXPECT_EQ(takes[1]->recodeID, "c");
}

TEST(MySongDBManager, replacingAListIsAllOrNothing) {
    DatabaseFile file;
    auto db = file.open();
    MySongDBManager manager(db);
    ASSERT_TRUE(manager.setMySongList({song(100, "kept"), song(101, "kept too")}));
    ASSERT_TRUE(manager.setMyOpusList({take("old")}));

    // The trigger counts the rows already in the table, so inserts pass at 0 and 1 and abort at 2.
    // A replacement that clears the table first therefore fails on its third row, with two new
    // rows already in.
    record_tables::failInsertAfter(db, "MySongList", 2);
    record_tables::failInsertAfter(db, "MyOpusList", 2);
    std::vector<std::shared_ptr<MySongInfo>> five;
    std::vector<std::shared_ptr<MyOpusInfo>> fiveTakes;
    for (int i = 1; i <= 5; ++i) {
        five.push_back(song(i, "new"));
        fiveTakes.push_back(take("new" + std::to_string(i)));
    }
    // RAISE(ABORT) undoes just the failing statement, so getting 100 and 101 back depends on the
    // manager rolling back the whole replacement, the removal of the old rows included.
    EXPECT_FALSE(manager.setMySongList(five));
    EXPECT_EQ(rids(manager.getMySongList()), (std::vector<int64_t>{100, 101}));
    EXPECT_FALSE(manager.setMyOpusList(fiveTakes));
    ASSERT_EQ(manager.getMyOpusList().size(), 1u);
    EXPECT_EQ(manager.getMyOpusList()[0]->recodeID, "old");

    // Only the song trigger is dropped. The one on MyOpusList stays, which does not matter below
    // because an empty list inserts nothing.
    record_tables::dropFailingInsert(db, "MySongList");
    EXPECT_TRUE(manager.setMySongList(five));
    EXPECT_EQ(rids(manager.getMySongList()), (std::vector<int64_t>{1, 2, 3, 4, 5}));
    // An empty list is a valid replacement: the call succeeds and leaves the table empty.
    EXPECT_TRUE(manager.setMySongList({}));
    EXPECT_TRUE(manager.getMySongList().empty());
    EXPECT_TRUE(manager.setMyOpusList({}));
    EXPECT_TRUE(manager.getMyOpusList().empty());
}
