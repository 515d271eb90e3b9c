/*
 * Keeps several lists of works in one SQLite table, told apart by the type column. Saving a list
 * removes the rows of its type and inserts the new ones, so the other lists stay untouched;
 * reading selects by the same type. The constructor runs DBTableMigrator first, which adds the
 * columns an older table lacks, type among them.
 */
#include "base/db/HotOpusDBManager.h"

#include "base/db/CacheTableRows.h"
#include "base/db/DBTableMigrator.h"

namespace {

// No column is a key, so the same work can stand under several types, or twice in one list.
constexpr const char* kCreateHotOpusTable =
    "CREATE TABLE IF NOT EXISTS HotOpusList (wid             INTEGER, uid             INTEGER , title        "
    "   "
    "VARCHAR(32) , workImageUrl    VARCHAR(32) , userImageUrl    VARCHAR(32) , username        "
    "VARCHAR(32),isVideo         INTEGER,tm              INTEGER,badge           VARCHAR(32),tjz             "
    "INTEGER,type            INTEGER)";
constexpr const char* kDropHotOpusTable = "DROP TABLE HotOpusList";
constexpr const char* kClearHotOpusType = "DELETE FROM HotOpusList where type=?";
constexpr const char* kInsertWork =
    "INSERT INTO HotOpusList (wid, uid, title, workImageUrl, userImageUrl, "
    "username, isVideo, tm, badge, tjz, type) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
// Without an ORDER BY, the list's order rests on SQLite scanning the table by rowid.
constexpr const char* kSelectHotOpusType = "SELECT *  FROM HotOpusList where type=?";

DBTableSchema hotOpusSchema() {
    DBTableSchema schema;
    schema.createStatements = {kCreateHotOpusTable};
    schema.version = HotOpusDBManager::kVersion;
    schema.versionKey = HotOpusDBManager::kVersionKey;
    // Rows from version 1 get type 0, which is none of the list types in use (3 to 8), so reads
    // and clears of those lists pass them by.
    schema.upgrades = {
        {1,
         {"ALTER TABLE HotOpusList ADD tm integer DEFAULT 0", "ALTER TABLE HotOpusList ADD badge VARCHAR(32)",
          "ALTER TABLE HotOpusList ADD tjz integer DEFAULT 0",
          "ALTER TABLE HotOpusList ADD type integer DEFAULT 0"}},
    };
    return schema;
}

} // namespace

const std::shared_ptr<HotOpusDBManager>& HotOpusDBManager::sharedManager() {
    // The first call makes the manager and so also brings the table up to date.
    static const auto manager = std::make_shared<HotOpusDBManager>(DBManager::defaultMgr());
    return manager;
}

HotOpusDBManager::HotOpusDBManager(std::shared_ptr<DBManager> db) : m_dbMgr(std::move(db)) {
    DBTableMigrator(m_dbMgr, hotOpusSchema()).run();
}

void HotOpusDBManager::createTables() {
    m_dbMgr->inDatabase([](DBConnection& db) { db.update(kCreateHotOpusTable); });
}

// Removes the lists of all types at once; the stored version is not changed.
void HotOpusDBManager::dropTables() {
    m_dbMgr->inDatabase([](DBConnection& db) { db.update(kDropHotOpusTable); });
}

void HotOpusDBManager::clearTablesWithType(int32_t type) {
    m_dbMgr->inDatabase([&](DBConnection& db) { db.update(kClearHotOpusType, {type}); });
}

bool HotOpusDBManager::setHotOpusList(const std::vector<std::shared_ptr<OpusBaseInfo>>& list, int32_t type) {
    // Clearing comes first and in its own block, so an empty list leaves the type with no rows.
    clearTablesWithType(type);
    return CacheTableRows::insertInOrder(*m_dbMgr, list, [type](DBConnection& db, const OpusBaseInfo& work) {
        // The type bound last is the argument, not a field of the work; the values follow the
        // column order of kInsertWork.
        return db.update(kInsertWork, {work.wid, work.uid, work.title, work.workImageUrl, work.userImageUrl,
                                       work.username, work.isVideo, work.tm, work.badge, work.tjz, type});
    });
}

std::vector<std::shared_ptr<OpusBaseInfo>> HotOpusDBManager::getHotOpusListWithType(int32_t type) {
    return m_dbMgr->inDatabase([&](DBConnection& db) {
        std::vector<std::shared_ptr<OpusBaseInfo>> list;
        DBResultSet rows = db.query(kSelectHotOpusType, {type});
        while (rows.next()) {
            // Fields without a column keep the defaults of OpusBaseInfo. The type is not copied to
            // the work: the caller already knows it.
            auto work = std::make_shared<OpusBaseInfo>();
            work->wid = rows.int64("wid");
            work->uid = rows.int64("uid");
            work->title = CacheTableRows::text(rows, "title");
            work->workImageUrl = CacheTableRows::text(rows, "workImageUrl");
            work->userImageUrl = CacheTableRows::text(rows, "userImageUrl");
            work->username = CacheTableRows::text(rows, "username");
            work->isVideo = rows.boolean("isVideo");
            work->tm = rows.int64("tm");
            work->badge = CacheTableRows::text(rows, "badge");
            work->tjz = rows.int64("tjz");
            list.push_back(std::move(work));
        }
        return list;
    });
}
