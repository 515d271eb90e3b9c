/*
 * Fetches one integer from the config table over a separate read-only connection and returns 0
 * when the open, the query or the row is missing.
 */
#pragma once

#include "base/db/DBManager.h"

#include <sqlite3.h>

#include <cstdint>

// The stored save count, read from the settings database file itself.
inline int64_t storedSaveCount() {
    sqlite3* db = nullptr;
    int64_t count = 0;
    if (sqlite3_open_v2(DBManager::defaultMgr()->path().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM config WHERE key = 'kDBConfigSaveTimes'", -1,
                               &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            count = sqlite3_column_int64(statement, 0);
        sqlite3_finalize(statement);
    }
    // SQLite can hand back a handle even when the open fails, so the close runs on both paths.
    sqlite3_close(db);
    return count;
}
