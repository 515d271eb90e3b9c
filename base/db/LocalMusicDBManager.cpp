#include "base/db/LocalMusicDBManager.h"

#include "base/db/DBTableMigrator.h"

namespace {

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS music (rid        CHAR(32) PRIMARY KEY NOT NULL, album      TEXT, artist     "
    "TEXT, songname   CHAR(256), path       CHAR(256), fsize      INTEGER)";
constexpr const char* kDropTable = "DROP TABLE music";
constexpr const char* kClearTable = "DELETE FROM music";

DBTableSchema schema() {
    DBTableSchema schema;
    schema.createStatements = {kCreateTable};
    schema.version = LocalMusicDBManager::kVersion;
    schema.versionKey = LocalMusicDBManager::kVersionKey;
    return schema;
}

} // namespace

const std::shared_ptr<LocalMusicDBManager>& LocalMusicDBManager::sharedManager() {
    static const auto manager = std::make_shared<LocalMusicDBManager>(DBManager::defaultMgr());
    return manager;
}

LocalMusicDBManager::LocalMusicDBManager(std::shared_ptr<DBManager> db) : m_dbMgr(std::move(db)) {
    DBTableMigrator(m_dbMgr, schema()).run();
}

void LocalMusicDBManager::createTables() {
    m_dbMgr->inDatabase([](DBConnection& db) { db.update(kCreateTable); });
}

void LocalMusicDBManager::dropTables() {
    m_dbMgr->inDatabase([](DBConnection& db) { db.update(kDropTable); });
}

void LocalMusicDBManager::clearTables() {
    m_dbMgr->inDatabase([](DBConnection& db) { db.update(kClearTable); });
}

bool LocalMusicDBManager::queryLocalMusic(const std::any&) {
    return true;
}

bool LocalMusicDBManager::insertLocalMusic(const std::any&) {
    return true;
}
