// The eight record tables as a fresh install makes them, a second start over
// them, and a database file that cannot be opened.
#include "base/db/ConfigDBManager.h"
#include "base/db/DBManagerFactory.h"
#include "base/db/FriendsDynamicDBManager.h"
#include "base/db/HotOpusDBManager.h"
#include "base/db/LocalMusicDBManager.h"
#include "base/db/MyListDBManager.h"
#include "base/db/MySongDBManager.h"
#include "base/db/VLCollectionDBManager.h"
#include "base/db/VLSongInfoDBManager.h"
#include "tests/base/db/RecordTablesFixture.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

namespace {

// The statements as the schema stores them.
const std::pair<const char*, const char*> kTableSql[] = {
    {"MySongList",
     "CREATE TABLE MySongList (rid               INTEGER PRIMARY KEY NOT NULL, name             "
     " VARCHAR(50) , artist            VARCHAR(50) , album             VARCHAR(50) , duration   "
     "       INTEGER,format            VARCHAR(50),hot               INTEGER,res               V"
     "ARCHAR(50),imageUrl          VARCHAR(50),status            INTEGER,acSongUrl         VARCH"
     "AR(50),acsongFileName    VARCHAR(50),orSongUrl         VARCHAR(50),orsongFileName    VARCH"
     "AR(50),aclyricFileName   VARCHAR(50),orlyricFileName   VARCHAR(50),downProgress      DOUBL"
     "E,isPcLyric         INTEGER,createTime        TIMESTAMP default (datetime('now', 'localtim"
     "e')))"},
    {"MyOpusList",
     "CREATE TABLE MyOpusList (rid               INTEGER NOT NULL, name              VARCHAR(50)"
     " , artist            VARCHAR(50) , album             VARCHAR(50) , duration          INTEG"
     "ER,format            VARCHAR(50),hot               INTEGER,res               VARCHAR(50),i"
     "mageUrl          VARCHAR(50),status            INTEGER,acSongUrl         VARCHAR(50),acson"
     "gFileName    VARCHAR(50),orSongUrl         VARCHAR(50),orsongFileName    VARCHAR(50),aclyr"
     "icFileName   VARCHAR(50),orlyricFileName   VARCHAR(50),downProgress      DOUBLE,createTime"
     "        TIMESTAMP default (datetime('now', 'localtime')),recodeID          VARCHAR(50),eum"
     "Format         INTEGER,strLocalPath      VARCHAR(50),uiDuration        DOUBLE,uiPoints    "
     "      INTEGER,uiDefeat          INTEGER,eumLocalState     INTEGER,recordDate        TIMEST"
     "AMP default (datetime('now', 'localtime')),is_video          INTEGER,kid               INT"
     "EGER,strLocalPicPack   VARCHAR(50),uid               VARCHAR(50),bid               INTEGER"
     " DEFAULT 0)"},
    {"SongInfoList",
     "CREATE TABLE SongInfoList (rid                INTEGER, name               VARCHAR(32), art"
     "ist             VARCHAR(32), album              VARCHAR(32), duration           INTEGER, f"
     "ormat             VARCHAR(32), hot                INTEGER, res                VARCHAR(32),"
     " imageurl           VARCHAR(32) )"},
    {"music", "CREATE TABLE music (rid        CHAR(32) PRIMARY KEY NOT NULL, album      TEXT, artist     "
              "TEXT, songname   CHAR(256), path       CHAR(256), fsize      INTEGER)"},
    {"HotOpusList",
     "CREATE TABLE HotOpusList (wid             INTEGER, uid             INTEGER , title        "
     "   VARCHAR(32) , workImageUrl    VARCHAR(32) , userImageUrl    VARCHAR(32) , username     "
     "   VARCHAR(32),isVideo         INTEGER,tm              INTEGER,badge           VARCHAR(32)"
     ",tjz             INTEGER,type            INTEGER)"},
    {"CollectionList",
     "CREATE TABLE CollectionList (wid        VARCHAR(32) PRIMARY KEY NOT NULL, imageUrl   VARCH"
     "AR(32), title      VARCHAR(32), artist     VARCHAR(32), sourceUrl  VARCHAR(32), downloadPr"
     "ogress      DOUBLE,fileName   VARCHAR(32),isVideo    INTEGER,createDate TIMESTAMP default "
     "(datetime('now', 'localtime')))"},
    {"FriendsDynamicInfoList",
     "CREATE TABLE FriendsDynamicInfoList (did                INTEGER, type               INTEGE"
     "R , tm                 INTEGER, intro              VARCHAR(32), comment            VARCHAR"
     "(32), isrec              INTEGER, wid                INTEGER, name               VARCHAR(3"
     "2), playCnt            INTEGER, giftCnt            INTEGER, commentCnt         INTEGER, tr"
     "ansCnt           INTEGER, pic                VARCHAR(32), uid                INTEGER, nick"
     "               VARCHAR(32), avatar             VARCHAR(32), hotlevel           INTEGER, ri"
     "chlevel          INTEGER, ouid               INTEGER, onick              VARCHAR(32), oava"
     "tar            VARCHAR(32), ohotlevel          INTEGER, orichlevel         INTEGER, otype "
     "             INTEGER)"},
    {"MyList", "CREATE TABLE MyList (rid        INTEGER, digest     INTEGER , name       VARCHAR(32) , ima"
               "geUrl   VARCHAR(32) , detail     VARCHAR(32) , type       INTEGER,num        INTEGER DEFAU"
               "LT 0)"},
};

// Everything in the file that a start could change.
std::vector<std::string> snapshot(const std::string& path) {
    // The reader is opened on the path, apart from the manager's own connection, so the lines show
    // what has reached the file and not what a manager holds in memory.
    db_test::RawReader raw(path);
    // SQLite keeps a NULL sql for the index it builds itself behind a text primary key, such as
    // those of music and CollectionList. Joining NULL with || would turn the whole line into NULL,
    // so ifnull puts an empty string there. Sorting by name makes two snapshots comparable line by
    // line.
    std::vector<std::string> lines = raw.column("SELECT type || ' ' || name || ' ' || ifnull(sql, '') FROM "
                                                "sqlite_master ORDER BY name");
    // The config rows carry the stored table versions, so a second start that rewrote a version to
    // another number would show up here even with the tables untouched.
    for (const auto& line : raw.column("SELECT key || '=' || value FROM config ORDER BY key"))
        lines.push_back(line);
    // Only the number of rows goes into the snapshot, giving lines such as "MySongList rows 1".
    // That catches a table that was emptied, dropped and made again, or filled twice, but not a
    // changed value within a row.
    for (const auto& [table, sql] : kTableSql)
        lines.push_back(std::string(table) + " rows " +
                        std::to_string(raw.count(std::string("SELECT count(*) FROM ") + table)));
    return lines;
}

// Seven managers stand for the eight tables, because MySongDBManager keeps both MySongList and
// MyOpusList. The shared pointers keep the managers alive as long as this value, which lets a test
// hold them all or drop them together.
struct Managers {
    std::shared_ptr<MySongDBManager> mySong;
    std::shared_ptr<VLSongInfoDBManager> songInfo;
    std::shared_ptr<LocalMusicDBManager> localMusic;
    std::shared_ptr<HotOpusDBManager> hotOpus;
    std::shared_ptr<VLCollectionDBManager> collection;
    std::shared_ptr<FriendsDynamicDBManager> friendsDynamic;
    std::shared_ptr<MyListDBManager> myList;
};

// Builds all the managers over one DBManager. Callers write rows straight after this, so the
// constructors alone have to bring the tables into being. The braces fill Managers by position and
// are evaluated left to right, so this list must follow the order of its fields, which is also the
// order in which the tables are set up.
Managers openAll(const std::shared_ptr<DBManager>& db) {
    return {std::make_shared<MySongDBManager>(db),       std::make_shared<VLSongInfoDBManager>(db),
            std::make_shared<LocalMusicDBManager>(db),   std::make_shared<HotOpusDBManager>(db),
            std::make_shared<VLCollectionDBManager>(db), std::make_shared<FriendsDynamicDBManager>(db),
            std::make_shared<MyListDBManager>(db)};
}

// Gives six of the eight tables something to lose in the second start. MyOpusList and music get no
// row here, so for them the snapshot covers the statement and a count that must stay the same.
void fillSomeRows(const Managers& m) {
    auto song = std::make_shared<MySongInfo>();
    // rid is the primary key of MySongList, so the song gets a definite one.
    song->rid = 1;
    m.mySong->insertMySong(*song);
    m.songInfo->setSongInfoList({std::make_shared<SongInfo>()});
    m.hotOpus->setHotOpusList({std::make_shared<OpusBaseInfo>()}, 3);
    VLCollectionInfo collected;
    // wid is the primary key of CollectionList and may not be NULL. An entry without one is
    // refused, so this field has to be set even for an otherwise blank entry.
    collected.wid = "1";
    m.collection->insertCollectionInfo(collected);
    m.friendsDynamic->setFriendsDynamicInfoList({std::make_shared<FriendsDynamicInfo>()});
    m.myList->setRankList({std::make_shared<ListInfo>()});
}

} // namespace

// Goes through the shared accessors the app uses instead of managers built by hand, and therefore
// through the default database. The tables come into being as the accessors are first called, and
// the checks on the file must come after all of them.
TEST(RecordTables, aFreshInstallCreatesTheTablesAsWrittenAndStoresTheVersions) {
    auto db = DBManager::defaultMgr();
    ASSERT_TRUE(db->isOpen());
    // Tracing goes on before the first manager is asked for, so that the statements run while the
    // tables are set up are among those alterStatements looks through further down.
    db->fmDabaseQueue()->setTracing(true);
    // The factory and the accessor of the class must give the same manager. Two separate ones
    // would each run the setup on the same tables.
    EXPECT_EQ(DBManagerFactory::getMySongDBManager(), MySongDBManager::sharedManager());
    EXPECT_EQ(DBManagerFactory::getSongInfoDBManager(), VLSongInfoDBManager::defaultManager());
    EXPECT_EQ(DBManagerFactory::getLocalMusicDBManager(), LocalMusicDBManager::sharedManager());
    EXPECT_EQ(DBManagerFactory::getHotOpusDBManager(), HotOpusDBManager::sharedManager());
    EXPECT_EQ(DBManagerFactory::getFriendsDynamicDBManager(), FriendsDynamicDBManager::sharedManager());
    EXPECT_EQ(DBManagerFactory::getMyListDBManager(), MyListDBManager::sharedManager());
    // No factory call is compared for this manager. It is asked for only so that CollectionList
    // exists when the loop below looks for it.
    VLCollectionDBManager::sharedManager();

    db_test::RawReader raw(db->path());
    // Walks the expected statements, so a further table in the file would not fail here, while a
    // missing one does.
    for (const auto& [table, sql] : kTableSql) {
        SCOPED_TRACE(table);
        // The comparison is exact down to the padding between column names and types, since SQLite
        // keeps the text of the statement. A column added afterwards would change that text as
        // well. Comparing with a list of one makes a missing table fail as an empty list.
        EXPECT_EQ(raw.column("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?", table, true),
                  std::vector<std::string>{sql});
    }
    // A new install must create each table in its final shape at once, not make an older shape and
    // then add columns to it.
    EXPECT_TRUE(record_tables::alterStatements(db).empty());

    // Six versions are checked for seven managers; none is read for VLCollectionDBManager.
    auto settings = ConfigDBManager::managerFor(db);
    EXPECT_EQ(settings->mySongDBManagerVersion(), 4);
    EXPECT_EQ(settings->songinfoDBManagerVersion(), 1);
    EXPECT_EQ(settings->localMusicDBManagerVersion(), 1);
    EXPECT_EQ(settings->hotOpusDBManagerVersion(), 2);
    EXPECT_EQ(settings->friendsDynamicDBManagerVersion(), 2);
    EXPECT_EQ(settings->myListDBManagerVersion(), 2);
}

TEST(RecordTables, aSecondStartInANewProcessChangesNothing) {
    record_tables::DatabaseFile file;
    // The Managers value is a temporary that ends with this statement, so the parent does not
    // carry these managers into the fork.
    fillSomeRows(openAll(file.open()));
    // Taken once the rows are in and before the child exists, so any difference found later comes
    // from the child's start.
    std::vector<std::string> before = snapshot(file.path());

    // The child opens the file afresh, as the app's next start would.
    pid_t child = fork();
    // A failed fork returns -1, and waiting for that number would mean waiting for any child at
    // all.
    ASSERT_NE(child, -1);
    if (child == 0) {
        auto db = file.open(true);
        openAll(db);
        // _exit ends the child without running destructors or exit handlers. With a plain return
        // the child would destroy its copy of the fixture and go on running the remaining tests
        // beside the parent. Code 3 marks a start that altered a table and stays apart from 0 for
        // success.
        _exit(record_tables::alterStatements(db).empty() ? 0 : 3);
    }
    int status = 0;
    // Blocks until the child is done; without it the second snapshot could be taken in the middle
    // of the child's start.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The exit code has a meaning only when the child left by itself. If a signal ended it, the
    // test stops here.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(snapshot(file.path()), before);
}

TEST(RecordTables, aFolderInPlaceOfTheDatabaseReadsEmptyAndRefusesWrites) {
    record_tables::DatabaseFile file;
    // SQLite cannot open a directory as a database file, which makes the failure certain without
    // relying on file permissions.
    std::filesystem::create_directory(file.path());
    auto db = file.open();
    // Everything below describes a closed database, so the test stops if the open went through.
    ASSERT_FALSE(db->isOpen());
    // The constructors must get through their table setup without a database, as the app would
    // still build its managers.
    Managers m = openAll(db);

    auto song = std::make_shared<MySongInfo>();
    auto opus = std::make_shared<MyOpusInfo>();
    EXPECT_FALSE(m.mySong->insertMySong(*song));
    EXPECT_FALSE(m.mySong->insertOpus(*opus));
    EXPECT_FALSE(m.mySong->setMySongList({song}));
    // There is no row to insert here, yet the save must still report failure instead of passing as
    // a success with nothing to do.
    EXPECT_FALSE(m.mySong->setMySongList({}));
    EXPECT_FALSE(m.mySong->setMyOpusList({opus}));
    EXPECT_FALSE(m.mySong->deleteMySong(1));
    EXPECT_FALSE(m.mySong->deleteOpus("1"));
    EXPECT_FALSE(m.mySong->updateMySongInfo(*song));
    // Reads have no way to report an error through their result: a closed database looks the same
    // to the caller as an empty table.
    EXPECT_TRUE(m.mySong->getMySongList().empty());
    EXPECT_TRUE(m.mySong->getMyOpusList().empty());
    EXPECT_FALSE(m.songInfo->setSongInfoList({std::make_shared<SongInfo>()}));
    EXPECT_TRUE(m.songInfo->getSongInfoList().empty());
    EXPECT_FALSE(m.hotOpus->setHotOpusList({std::make_shared<OpusBaseInfo>()}, 3));
    EXPECT_TRUE(m.hotOpus->getHotOpusListWithType(3).empty());
    VLCollectionInfo collected;
    collected.wid = "1";
    EXPECT_FALSE(m.collection->insertCollectionInfo(collected));
    EXPECT_FALSE(m.collection->deleteCollectionInfo("1"));
    EXPECT_TRUE(m.collection->getCollectionList().empty());
    EXPECT_FALSE(m.friendsDynamic->setFriendsDynamicInfoList({std::make_shared<FriendsDynamicInfo>()}));
    EXPECT_TRUE(m.friendsDynamic->getFriendsDynamicInfoList().empty());
    EXPECT_TRUE(m.friendsDynamic->getOpusBaseInfoList().empty());
    EXPECT_FALSE(m.myList->setRankList({std::make_shared<ListInfo>()}));
    EXPECT_FALSE(m.myList->setSingerList({std::make_shared<ListInfo>()}, 7));
    EXPECT_TRUE(m.myList->getRankList().empty());
    // An empty batch counts as done even with the database closed, unlike the empty song list
    // above, which is refused.
    EXPECT_TRUE(m.localMusic->insertLocalMusic({}));
    // None of the calls may have replaced the folder with a new database file.
    EXPECT_TRUE(std::filesystem::is_directory(file.path()));
}
