/*
 * Caches a list of songs in one SQLite table and rebuilds it as new SongInfo objects on each read.
 * Saving only appends, so the old rows have to be cleared before a new list is meant to take their
 * place. The constructor runs the table migrator, and the methods then reach the database through
 * the same DBManager.
 */
#include "base/db/VLSongInfoDBManager.h"

#include "base/db/CacheTableRows.h"
#include "base/db/DBTableMigrator.h"

namespace {

constexpr const char* kCreateSongInfoTable =
    "CREATE TABLE IF NOT EXISTS SongInfoList (rid                INTEGER, name               VARCHAR(32), "
    "artist             VARCHAR(32), album              VARCHAR(32), duration           INTEGER, format     "
    "        VARCHAR(32), hot                INTEGER, res                VARCHAR(32), imageurl           "
    "VARCHAR(32) )";
constexpr const char* kClearSongInfoTable = "DELETE FROM SongInfoList";
// The columns stand in another order than in the CREATE statement: imageurl is third here but last
// in the table. The values bound in setSongInfoList follow this list, so a change to one needs the
// same change in the other.
constexpr const char* kInsertSong = "INSERT INTO SongInfoList (rid, name, imageurl, artist, album, duration, "
                                    "format, hot, res) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?)";
// There is no ORDER BY. The saved order comes back because SQLite scans a table without indexes by
// rowid, and each insert takes the next rowid.
constexpr const char* kSelectSongs = "SELECT *  FROM SongInfoList";

DBTableSchema songInfoSchema() {
    DBTableSchema schema;
    schema.createStatements = {kCreateSongInfoTable};
    schema.version = VLSongInfoDBManager::kVersion;
    schema.versionKey = VLSongInfoDBManager::kVersionKey;
    return schema;
}

} // namespace

const std::shared_ptr<VLSongInfoDBManager>& VLSongInfoDBManager::defaultManager() {
    static const auto manager = std::make_shared<VLSongInfoDBManager>(DBManager::defaultMgr());
    return manager;
}

VLSongInfoDBManager::VLSongInfoDBManager(std::shared_ptr<DBManager> db) : m_dbMgr(std::move(db)) {
    DBTableMigrator(m_dbMgr, songInfoSchema()).run();
}

void VLSongInfoDBManager::createTables() {
    // IF NOT EXISTS lets this run again on an existing table, which keeps its rows.
    m_dbMgr->inDatabase([](DBConnection& db) { db.update(kCreateSongInfoTable); });
}

void VLSongInfoDBManager::clearTables() {
    m_dbMgr->inDatabase([](DBConnection& db) { db.update(kClearSongInfoTable); });
}

void VLSongInfoDBManager::clearSongInfoList() {
    // Removes the rows but keeps the table, so inserts can follow at once.
    clearTables();
}

bool VLSongInfoDBManager::setSongInfoList(const std::vector<std::shared_ptr<SongInfo>>& songs) {
    // Nothing in the table makes rid unique: saving the same 20 songs twice without a clear leaves
    // 40 rows.
    return CacheTableRows::insertInOrder(*m_dbMgr, songs, [](DBConnection& db, const SongInfo& song) {
        return db.update(kInsertSong, {song.rid, song.name, song.imageUrl, song.artist, song.album,
                                       song.duration, song.format, song.hot, song.res});
    });
}

std::vector<std::shared_ptr<SongInfo>> VLSongInfoDBManager::getSongInfoList() {
    return m_dbMgr->inDatabase([](DBConnection& db) {
        std::vector<std::shared_ptr<SongInfo>> songs;
        DBResultSet rows = db.query(kSelectSongs);
        while (rows.next()) {
            auto song = std::make_shared<SongInfo>();
            song->rid = rows.int64("rid");
            song->name = CacheTableRows::text(rows, "name");
            song->artist = CacheTableRows::text(rows, "artist");
            song->album = CacheTableRows::text(rows, "album");
            song->duration = rows.int64("duration");
            song->format = CacheTableRows::text(rows, "format");
            song->hot = rows.int64("hot");
            song->res = CacheTableRows::text(rows, "res");
            song->imageUrl = CacheTableRows::text(rows, "imageurl");
            songs.push_back(std::move(song));
        }
        return songs;
    });
}
