/*
 * Stores the user's songs and recorded takes in two SQLite tables, MySongList and MyOpusList,
 * which share most of their song columns. Rows can be written one at a time, or a whole table can
 * be swapped through replaceTable inside one transaction. Both ways of inserting go through
 * insertSong or insertTake, so the binding order for inserts is kept in one place per table, and
 * readSongColumns fills the common fields on the way back. The constructor runs the migration
 * before any other method can use the tables.
 */
#include "base/db/MySongDBManager.h"

#include "base/db/CacheTableRows.h"
#include "base/db/DBTableMigrator.h"

namespace {

// rid is an INTEGER PRIMARY KEY, so a song can be listed only once, and SQLite uses rid as the row
// id itself. isPcLyric stands before createTime here but comes last in a table that got it from an
// upgrade, so reading by name rather than by position is what works for both.
constexpr const char* kCreateMySongList =
    "CREATE TABLE IF NOT EXISTS MySongList (rid               INTEGER PRIMARY KEY NOT NULL, name             "
    " "
    "VARCHAR(50) , artist            VARCHAR(50) , album             VARCHAR(50) , duration          "
    "INTEGER,format            VARCHAR(50),hot               INTEGER,res               "
    "VARCHAR(50),imageUrl          VARCHAR(50),status            INTEGER,acSongUrl         "
    "VARCHAR(50),acsongFileName    VARCHAR(50),orSongUrl         VARCHAR(50),orsongFileName    "
    "VARCHAR(50),aclyricFileName   VARCHAR(50),orlyricFileName   VARCHAR(50),downProgress      "
    "DOUBLE,isPcLyric         INTEGER,createTime        TIMESTAMP default (datetime('now', 'localtime')))";
// rid is not unique here: several takes of one song can stand side by side, told apart by
// recodeID, which the table itself does not force to be unique. The timestamp defaults would apply
// only to an insert that leaves those columns out, and kInsertOpus names both.
constexpr const char* kCreateMyOpusList =
    "CREATE TABLE IF NOT EXISTS MyOpusList (rid               INTEGER NOT NULL, name              "
    "VARCHAR(50) , artist            VARCHAR(50) , album             VARCHAR(50) , duration          "
    "INTEGER,format            VARCHAR(50),hot               INTEGER,res               "
    "VARCHAR(50),imageUrl          VARCHAR(50),status            INTEGER,acSongUrl         "
    "VARCHAR(50),acsongFileName    VARCHAR(50),orSongUrl         VARCHAR(50),orsongFileName    "
    "VARCHAR(50),aclyricFileName   VARCHAR(50),orlyricFileName   VARCHAR(50),downProgress      "
    "DOUBLE,createTime        TIMESTAMP default (datetime('now', 'localtime')),recodeID          "
    "VARCHAR(50),eumFormat         INTEGER,strLocalPath      VARCHAR(50),uiDuration        "
    "DOUBLE,uiPoints          INTEGER,uiDefeat          INTEGER,eumLocalState     INTEGER,recordDate        "
    "TIMESTAMP default (datetime('now', 'localtime')),is_video          INTEGER,kid               "
    "INTEGER,strLocalPicPack   VARCHAR(50),uid               VARCHAR(50),bid               INTEGER DEFAULT "
    "0)";

constexpr const char* kDropMySongList = "DROP TABLE MySongList";
constexpr const char* kDropMyOpusList = "DROP TABLE MyOpusList";
constexpr const char* kClearMySongList = "DELETE FROM MySongList";
constexpr const char* kClearMyOpusList = "DELETE FROM MyOpusList";
// The 19 placeholders are bound by position in insertSong. A plain INSERT fails on a rid that is
// already present instead of replacing the row.
constexpr const char* kInsertMySong =
    "INSERT INTO MySongList (rid, name, artist, album, duration, format, hot, res, imageUrl, status, "
    "acSongUrl, "
    "acsongFileName, orSongUrl, orsongFileName, aclyricFileName, orlyricFileName, downProgress, isPcLyric, "
    "createTime) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
constexpr const char* kDeleteMySong = "DELETE FROM MySongList WHERE rid=?";
// rid is bound last, as the WHERE value after the 18 assignments. createTime is one of those, so
// an update also overwrites the stored creation date with the record's.
constexpr const char* kUpdateMySong =
    "UPDATE MySongList SET name=?,artist=?,album=?,duration=?,format=?,hot=?,res=?,imageUrl=?, status=?, "
    "acSongUrl=?, acsongFileName=?, orSongUrl=?, orsongFileName=?, aclyricFileName=?, orlyricFileName=?, "
    "downProgress=?, isPcLyric=?, createTime=? WHERE rid=?";
constexpr const char* kSelectMySongs = "SELECT *  FROM MySongList";
// The 31 placeholders follow the order in which insertTake lists its values. A new column must go
// into the names, the placeholders and insertTake at the same position; otherwise the values after
// it shift, and SQLite's loose typing may store them without complaint.
constexpr const char* kInsertOpus =
    "INSERT INTO MyOpusList (rid, name, artist, album, duration, format, hot, res, imageUrl, status, "
    "acSongUrl, "
    "acsongFileName, orSongUrl, orsongFileName, aclyricFileName, orlyricFileName, downProgress, createTime, "
    "recodeID, eumFormat, strLocalPath, uiDuration, uiPoints, uiDefeat, eumLocalState, recordDate, is_video, "
    "kid, strLocalPicPack,uid, bid) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
    "?, "
    "?, ?, ?, ?, ?, ?, ?, ?)";
constexpr const char* kDeleteOpus = "DELETE FROM MyOpusList WHERE recodeID=?";
constexpr const char* kSelectOpus = "SELECT *  FROM MyOpusList";

DBTableSchema mySongSchema() {
    DBTableSchema schema;
    schema.createStatements = {kCreateMySongList, kCreateMyOpusList};
    schema.version = MySongDBManager::kVersion;
    schema.versionKey = MySongDBManager::kVersionKey;
    // New tables already get uid, bid and isPcLyric from the create statements; these steps are
    // for older ones. Rows present at the upgrade get NULL for uid and 0 for bid in MyOpusList,
    // and 0 for isPcLyric in MySongList.
    schema.upgrades = {
        {1, {"ALTER TABLE MyOpusList ADD uid varchar(50)"}},
        {2, {"ALTER TABLE MyOpusList ADD bid integer DEFAULT 0"}},
        {3, {"ALTER TABLE MySongList ADD isPcLyric INTEGER DEFAULT 0"}},
    };
    return schema;
}

// The song columns both tables share, read by name.
void readSongColumns(const DBResultSet& rows, MySongInfo& song) {
    song.rid = rows.int64("rid");
    song.name = CacheTableRows::text(rows, "name");
    song.artist = CacheTableRows::text(rows, "artist");
    song.album = CacheTableRows::text(rows, "album");
    song.duration = rows.int64("duration");
    song.format = CacheTableRows::text(rows, "format");
    song.hot = rows.int64("hot");
    song.res = CacheTableRows::text(rows, "res");
    song.imageUrl = CacheTableRows::text(rows, "imageUrl");
    song.status = rows.int32("status");
    song.acSongUrl = CacheTableRows::text(rows, "acSongUrl");
    // Column and field names differ for the four file columns: acsongFileName fills acSongPath,
    // and the other three follow the same pattern. The inserts and the update must pair them the
    // same way.
    song.acSongPath = CacheTableRows::text(rows, "acsongFileName");
    song.orSongUrl = CacheTableRows::text(rows, "orSongUrl");
    song.orSongPath = CacheTableRows::text(rows, "orsongFileName");
    song.aclyricPath = CacheTableRows::text(rows, "aclyricFileName");
    song.orlyricPath = CacheTableRows::text(rows, "orlyricFileName");
    // The record holds a float and the table a DOUBLE. Widening is exact, so the cast gives back
    // the same value: 0.1f is stored as about 0.1000000015 and reads as 0.1f again.
    song.downProgress = static_cast<float>(rows.real("downProgress"));
    song.createDate = CacheTableRows::date(rows, "createTime");
}

// isPCLyric goes between the progress and the date, matching kInsertMySong rather than the order
// in which kUpdateMySong starts.
bool insertSong(DBConnection& db, const MySongInfo& song) {
    return db.update(kInsertMySong,
                     {song.rid, song.name, song.artist, song.album, song.duration, song.format, song.hot,
                      song.res, song.imageUrl, song.status, song.acSongUrl, song.acSongPath, song.orSongUrl,
                      song.orSongPath, song.aclyricPath, song.orlyricPath,
                      static_cast<double>(song.downProgress), song.isPCLyric, song.createDate});
}

// MyOpusList has no isPcLyric column, so that field of a take is neither saved here nor read back
// in getMyOpusList. createDate therefore follows downProgress directly, and the take's own fields
// come after it.
bool insertTake(DBConnection& db, const MyOpusInfo& opus) {
    return db.update(kInsertOpus, {opus.rid,
                                   opus.name,
                                   opus.artist,
                                   opus.album,
                                   opus.duration,
                                   opus.format,
                                   opus.hot,
                                   opus.res,
                                   opus.imageUrl,
                                   opus.status,
                                   opus.acSongUrl,
                                   opus.acSongPath,
                                   opus.orSongUrl,
                                   opus.orSongPath,
                                   opus.aclyricPath,
                                   opus.orlyricPath,
                                   static_cast<double>(opus.downProgress),
                                   opus.createDate,
                                   opus.recodeID,
                                   opus.eumFormat,
                                   opus.strLocalPath,
                                   static_cast<double>(opus.uiDuration),
                                   opus.uiPoints,
                                   opus.uiDefeat,
                                   opus.eumLocalState,
                                   opus.recordDate,
                                   opus.is_video,
                                   opus.kid,
                                   opus.strLocalPicPack,
                                   opus.uid,
                                   opus.bid});
}

} // namespace

// The one instance lives until the program ends and shares the default DBManager; its first use
// triggers the migration.
const std::shared_ptr<MySongDBManager>& MySongDBManager::sharedManager() {
    static const auto manager = std::make_shared<MySongDBManager>(DBManager::defaultMgr());
    return manager;
}

MySongDBManager::MySongDBManager(std::shared_ptr<DBManager> db) : m_dbMgr(std::move(db)) {
    DBTableMigrator(m_dbMgr, mySongSchema()).run();
}

// With IF NOT EXISTS in both statements, a call after dropping just one table brings that one back
// and leaves the rows of the other alone.
void MySongDBManager::createTables() {
    m_dbMgr->inDatabase([](DBConnection& db) {
        db.update(kCreateMySongList);
        db.update(kCreateMyOpusList);
    });
}

// Removes the table itself, so songs can be neither saved nor read until createTables runs again;
// clearMySongTable empties it and keeps it usable.
void MySongDBManager::dropMySongTable() {
    m_dbMgr->inDatabase([](DBConnection& db) { db.update(kDropMySongList); });
}

void MySongDBManager::dropMyOpusTable() {
    m_dbMgr->inDatabase([](DBConnection& db) { db.update(kDropMyOpusList); });
}

void MySongDBManager::clearMySongTable() {
    m_dbMgr->inDatabase([](DBConnection& db) { db.update(kClearMySongList); });
}

void MySongDBManager::clearMyOpusTable() {
    m_dbMgr->inDatabase([](DBConnection& db) { db.update(kClearMyOpusList); });
}

bool MySongDBManager::insertMySong(const MySongInfo& song) {
    return m_dbMgr->inDatabase([&](DBConnection& db) { return insertSong(db, song); });
}

// Deletes the row alone; the files named by its paths are not touched.
bool MySongDBManager::deleteMySong(int64_t rid) {
    return m_dbMgr->inDatabase([&](DBConnection& db) { return db.update(kDeleteMySong, {rid}); });
}

// Matching no row is not an SQL error, so a record with an unknown rid changes nothing and is not
// inserted either.
bool MySongDBManager::updateMySongInfo(const MySongInfo& song) {
    return m_dbMgr->inDatabase([&](DBConnection& db) {
        return db.update(kUpdateMySong,
                         {song.name, song.artist, song.album, song.duration, song.format, song.hot, song.res,
                          song.imageUrl, song.status, song.acSongUrl, song.acSongPath, song.orSongUrl,
                          song.orSongPath, song.aclyricPath, song.orlyricPath,
                          static_cast<double>(song.downProgress), song.isPCLyric, song.createDate, song.rid});
    });
}

// There is no ORDER BY, and SQLite walks this table by row id, which is rid here. Songs saved in
// the order 7, 3 therefore come back as 3, 7, not as they were passed in.
std::vector<std::shared_ptr<MySongInfo>> MySongDBManager::getMySongList() {
    return m_dbMgr->inDatabase([](DBConnection& db) {
        std::vector<std::shared_ptr<MySongInfo>> songs;
        DBResultSet rows = db.query(kSelectMySongs);
        while (rows.next()) {
            auto song = std::make_shared<MySongInfo>();
            readSongColumns(rows, *song);
            song->isPCLyric = rows.boolean("isPcLyric");
            songs.push_back(std::move(song));
        }
        return songs;
    });
}

// Two records with the same rid break the primary key at the second insert, and the whole
// replacement is then given up.
bool MySongDBManager::setMySongList(const std::vector<std::shared_ptr<MySongInfo>>& songs) {
    return replaceTable(kClearMySongList, songs, insertSong);
}

bool MySongDBManager::insertOpus(const MyOpusInfo& opus) {
    return m_dbMgr->inDatabase([&](DBConnection& db) { return insertTake(db, opus); });
}

// Removes every row that carries this recodeID and leaves the recording at strLocalPath where it
// is.
bool MySongDBManager::deleteOpus(std::string_view recodeID) {
    return m_dbMgr->inDatabase([&](DBConnection& db) { return db.update(kDeleteOpus, {recodeID}); });
}

std::vector<std::shared_ptr<MyOpusInfo>> MySongDBManager::getMyOpusList() {
    return m_dbMgr->inDatabase([](DBConnection& db) {
        std::vector<std::shared_ptr<MyOpusInfo>> takes;
        DBResultSet rows = db.query(kSelectOpus);
        while (rows.next()) {
            auto opus = std::make_shared<MyOpusInfo>();
            // MyOpusInfo is also a MySongInfo, so the shared reader fills that part and only the
            // take's own columns remain to be read below.
            readSongColumns(rows, *opus);
            opus->recodeID = CacheTableRows::text(rows, "recodeID");
            opus->eumFormat = rows.int64("eumFormat");
            opus->strLocalPath = CacheTableRows::text(rows, "strLocalPath");
            opus->uiDuration = static_cast<float>(rows.real("uiDuration"));
            opus->uiPoints = rows.int64("uiPoints");
            opus->uiDefeat = rows.int64("uiDefeat");
            opus->eumLocalState = rows.int32("eumLocalState");
            opus->recordDate = CacheTableRows::date(rows, "recordDate");
            opus->is_video = rows.boolean("is_video");
            opus->kid = rows.int64("kid");
            opus->strLocalPicPack = CacheTableRows::text(rows, "strLocalPicPack");
            opus->uid = CacheTableRows::text(rows, "uid");
            opus->bid = rows.int64("bid");
            takes.push_back(std::move(opus));
        }
        return takes;
    });
}

// Unlike in setMySongList, repeated rid values are accepted, because MyOpusList has no key on it.
bool MySongDBManager::setMyOpusList(const std::vector<std::shared_ptr<MyOpusInfo>>& takes) {
    return replaceTable(kClearMyOpusList, takes, insertTake);
}

// Record follows from the list passed in, and insert is insertSong or insertTake. The template is
// defined in this source file, so its callers have to live here too, as both do.
template <class Record, class Insert>
bool MySongDBManager::replaceTable(const char* clear, const std::vector<std::shared_ptr<Record>>& records,
                                   Insert insert) {
    // The user's files are listed only here: a failed write must leave the
    // old list whole rather than a part of the new one.
    return m_dbMgr->inTransaction([&](DBConnection& db) {
        // The clear must run inside the same transaction as the inserts; done ahead of it, a later
        // failure could no longer restore the old rows.
        if (!db.update(clear))
            return false;
        for (const auto& record : records) {
            // A null entry counts as a failed write. In a list of three with a null in second
            // place, the first row is already inserted, yet it is given up as well and the old
            // list stays.
            if (!record || !insert(db, *record))
                return false;
        }
        // An empty list gets here with nothing to insert, so it empties the table and answers YES,
        // where MyListDBManager's saves answer NO.
        return true;
    });
}
