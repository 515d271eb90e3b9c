/*
 * Queues reports in ErrorLogList until they are marked or deleted. A report enters through
 * keepErrorLog, which yields the logId that the update and delete calls need later.
 * getErrorLogList returns rows whose isUploaded is 0, so marking a report takes it out of the list
 * while its row stays, and deleting removes the row itself.
 */
#include "base/db/VLErrorLogDBManager.h"

#include "base/db/DBTableMigrator.h"
#include "platform/foundation/NSDateFormatter.h"

namespace {

constexpr const char* kClearErrorLogTable = "DELETE FROM ErrorLogList";
constexpr const char* kReadWaiting = "SELECT * FROM ErrorLogList WHERE isUploaded = 0";
// logId and dateTime are left out so that the database fills them: the first by autoincrement, the
// second from its default.
constexpr const char* kInsertLog =
    "INSERT INTO ErrorLogList (cid, content, status, isUploaded) VALUES(?, ?, ?, ?)";
constexpr const char* kMarkUploaded = "UPDATE ErrorLogList  SET isUploaded=? WHERE logId=?";
constexpr const char* kDeleteLog = "DELETE FROM ErrorLogList WHERE logId=?";

} // namespace

const std::shared_ptr<VLErrorLogDBManager>& VLErrorLogDBManager::defaultManager() {
    static const auto manager = std::make_shared<VLErrorLogDBManager>(DBManager::defaultMgr());
    return manager;
}

VLErrorLogDBManager::VLErrorLogDBManager(std::shared_ptr<DBManager> db) : m_dbMgr(std::move(db)) {
    // The migrator gets the create statement together with the schema version and its key.
    // createTables runs the same statement without a version.
    DBTableMigrator(m_dbMgr, {{kCreateTable}, kVersion, "kErrorLogDBManagerVersion", {}}).run();
}

void VLErrorLogDBManager::createTables() {
    m_dbMgr->inDatabase([](DBConnection& db) { db.update(kCreateTable); });
}

void VLErrorLogDBManager::clearTables() {
    m_dbMgr->inDatabase([](DBConnection& db) { db.update(kClearErrorLogTable); });
}

std::vector<std::shared_ptr<VLErrorLogInfo>> VLErrorLogDBManager::getErrorLogList() {
    // The database wrote the date as local time text; read it the same way.
    const NSDateFormatter formatter("yyyy-MM-dd HH:mm:ss");
    return m_dbMgr->inDatabase([&](DBConnection& db) {
        std::vector<std::shared_ptr<VLErrorLogInfo>> logs;
        auto rows = db.query(kReadWaiting);
        while (rows.next()) {
            auto log = std::make_shared<VLErrorLogInfo>();
            log->cid = rows.text("cid");
            log->content = rows.text("content");
            log->status = rows.text("status");
            log->logId = rows.int64("logId");
            log->isUploaded = rows.int64("isUploaded");
            // Text that does not parse leaves dateTime at the record's initial value, and the
            // report is still returned.
            if (auto date = formatter.dateFromString(rows.text("dateTime")))
                log->dateTime = date->timeIntervalSince1970();
            logs.push_back(std::move(log));
        }
        return logs;
    });
}

bool VLErrorLogDBManager::addErrorLog(const VLErrorLogInfo& log) {
    // Whether a row id came back is the whole answer; the id itself is dropped.
    return keepErrorLog(log).has_value();
}

std::optional<int64_t> VLErrorLogDBManager::keepErrorLog(const VLErrorLogInfo& log) {
    // The id is read in the same queue step, before another insert can move it.
    return m_dbMgr->inDatabase([&](DBConnection& db) -> std::optional<int64_t> {
        if (!db.update(kInsertLog, {log.cid, log.content, log.status, log.isUploaded}))
            return std::nullopt;
        // logId is an integer primary key, which SQLite makes another name for the rowid, so this
        // value can be passed straight to updateErrorLogWithId or deleteErrorLogWithId.
        return db.lastInsertRowId();
    });
}

bool VLErrorLogDBManager::updateErrorLogWithId(int64_t logId, bool uploaded) {
    return m_dbMgr->inDatabase([&](DBConnection& db) {
        // The flag is stored as 1 or 0 to match the isUploaded = 0 test in kReadWaiting. Passing
        // false puts a marked report back in the waiting list.
        return db.update(kMarkUploaded, {uploaded ? 1 : 0, logId});
    });
}

bool VLErrorLogDBManager::deleteErrorLogWithId(int64_t logId) {
    return m_dbMgr->inDatabase([&](DBConnection& db) { return db.update(kDeleteLog, {logId}); });
}
