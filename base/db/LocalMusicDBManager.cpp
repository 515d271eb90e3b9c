/*
 * Creates, empties and drops the SQLite table music, and has DBTableMigrator check its version
 * when the manager is made.
 */
#include "base/db/LocalMusicDBManager.h"

#include "base/db/DBTableMigrator.h"

namespace {

// rid is the primary key, so SQLite refuses a second row with the same rid.
constexpr const char* kCreateLocalMusicTable =
    "CREATE TABLE IF NOT EXISTS music (rid        CHAR(32) PRIMARY KEY NOT NULL, album      TEXT, artist     "
    "TEXT, songname   CHAR(256), path       CHAR(256), fsize      INTEGER)";
constexpr const char* kDropLocalMusicTable = "DROP TABLE music";
constexpr const char* kClearLocalMusicTable = "DELETE FROM music";

// No upgrade steps are declared, since version 1 is the first; a column added later needs a higher
// kVersion and a step from 1.
DBTableSchema localMusicSchema() {
    DBTableSchema schema;
    schema.createStatements = {kCreateLocalMusicTable};
    schema.version = LocalMusicDBManager::kVersion;
    schema.versionKey = LocalMusicDBManager::kVersionKey;
    return schema;
}

} // namespace

const std::shared_ptr<LocalMusicDBManager>& LocalMusicDBManager::sharedManager() {
    // Made on the first call, and kept for the rest of the run.
    static const auto manager = std::make_shared<LocalMusicDBManager>(DBManager::defaultMgr());
    return manager;
}

LocalMusicDBManager::LocalMusicDBManager(std::shared_ptr<DBManager> db) : m_dbMgr(std::move(db)) {
    DBTableMigrator(m_dbMgr, localMusicSchema()).run();
}

void LocalMusicDBManager::createTables() {
    m_dbMgr->inDatabase([](DBConnection& db) { db.update(kCreateLocalMusicTable); });
}

// The stored version stays; createTables() can make the table again.
void LocalMusicDBManager::dropTables() {
    m_dbMgr->inDatabase([](DBConnection& db) { db.update(kDropLocalMusicTable); });
}

void LocalMusicDBManager::clearTables() {
    m_dbMgr->inDatabase([](DBConnection& db) { db.update(kClearLocalMusicTable); });
}

bool LocalMusicDBManager::queryLocalMusic(const std::any&) {
    return true;
}

bool LocalMusicDBManager::insertLocalMusic(const std::any&) {
    return true;
}
