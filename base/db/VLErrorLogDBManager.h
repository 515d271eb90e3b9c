#pragma once

#include "base/db/DBManager.h"
#include "base/model/VLErrorLogInfo.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// The recharge reports waiting for delivery, in ErrorLogList. The table's
// date column is the one the database fills itself, with local time text.
class VLErrorLogDBManager {
public:
    static constexpr int64_t kVersion = 1;
    static constexpr const char* kCreateTable =
        "CREATE TABLE IF NOT EXISTS ErrorLogList (logId              integer PRIMARY KEY autoincrement, "
        "cid                VARCHAR(64), content            TEXT, status             VARCHAR(32), "
        "isUploaded           INTEGER, dateTime           TIMESTAMP default (datetime('now', 'localtime')))";

    static const std::shared_ptr<VLErrorLogDBManager>& defaultManager();
    explicit VLErrorLogDBManager(std::shared_ptr<DBManager> db);

    void createTables();
    void clearTables();
    void clearErrorLogList() { clearTables(); }
    // The reports not yet delivered, in the order the database gives them.
    std::vector<std::shared_ptr<VLErrorLogInfo>> getErrorLogList();
    bool addErrorLog(const VLErrorLogInfo& log);
    // Adds the report and gives its row id, none when it could not be written.
    std::optional<int64_t> keepErrorLog(const VLErrorLogInfo& log);
    bool updateErrorLogWithId(int64_t logId, bool uploaded);
    // A delivered report has no further use and holds the session id and the
    // receipt in clear, so it is removed rather than marked.
    bool deleteErrorLogWithId(int64_t logId);

private:
    std::shared_ptr<DBManager> m_dbMgr;
};
