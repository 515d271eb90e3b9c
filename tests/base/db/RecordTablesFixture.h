#pragma once

// Helpers of the record-table tests: a database file in a folder of its own,
// fixture files written through the SQLite C API before any manager opens
// them, and triggers that make an insert fail on the manager's connection.
#include "base/db/DBManager.h"
#include "tests/base/db/DBTestFiles.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace record_tables {

inline constexpr const char* kCreateConfig =
    "CREATE TABLE IF NOT EXISTS config (key        CHAR(256) PRIMARY KEY,value      CHAR(512))";

class DatabaseFile {
public:
    const std::string& path() const { return m_path; }

    // Runs statements on a connection of its own, as an older app left the file.
    void write(const std::vector<std::string>& statements) const {
        sqlite3* db = nullptr;
        sqlite3_open_v2(m_path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        for (const auto& statement : statements) {
            char* error = nullptr;
            if (sqlite3_exec(db, statement.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
                ADD_FAILURE() << statement << ": " << (error ? error : "");
                sqlite3_free(error);
            }
        }
        sqlite3_close_v2(db);
    }

    // A fixture file holding the stored version of one manager.
    void writeVersion(const std::string& key, int64_t version) const {
        write({kCreateConfig,
               "INSERT INTO config (key, value) VALUES ('" + key + "', '" + std::to_string(version) + "')"});
    }

    std::shared_ptr<DBManager> open(bool tracing = false) const {
        auto db = std::make_shared<DBManager>(m_path);
        if (tracing && db->fmDabaseQueue())
            db->fmDabaseQueue()->setTracing(true);
        return db;
    }

private:
    db_test::TempDatabaseFolder m_folder;
    std::string m_path = m_folder.file(DBManager::kDatabaseFileName);
};

// The statements a queue ran, in order.
inline std::vector<std::string> statements(const std::shared_ptr<DBManager>& db) {
    std::vector<std::string> texts;
    for (const auto& entry : db->fmDabaseQueue()->trace())
        texts.push_back(entry.sql);
    return texts;
}

inline std::vector<std::string> alterStatements(const std::shared_ptr<DBManager>& db) {
    std::vector<std::string> alters;
    for (const auto& text : statements(db)) {
        if (text.rfind("ALTER", 0) == 0)
            alters.push_back(text);
    }
    return alters;
}

// Makes the insert into table fail once `rowsBefore` rows matching `where`
// are in it; the trigger lives on the manager's own connection only.
inline void failInsertAfter(const std::shared_ptr<DBManager>& db, const std::string& table, int rowsBefore,
                            const std::string& where = "1") {
    db->inDatabase([&](DBConnection& connection) {
        std::string sql = "CREATE TEMP TRIGGER failing_insert_" + table + " BEFORE INSERT ON " + table +
                          " WHEN (SELECT count(*) FROM " + table + " WHERE " + where +
                          ") >= " + std::to_string(rowsBefore) + " BEGIN SELECT RAISE(ABORT, 'refused'); END";
        EXPECT_TRUE(connection.update(sql));
    });
}

inline void dropFailingInsert(const std::shared_ptr<DBManager>& db, const std::string& table) {
    db->inDatabase(
        [&](DBConnection& connection) { connection.update("DROP TRIGGER failing_insert_" + table); });
}

// The "name type" lines of a table's columns whose name is column.
inline std::vector<std::string> columnsNamed(const std::string& path, const std::string& table,
                                             const std::string& column) {
    std::vector<std::string> found;
    for (const auto& line : db_test::RawReader(path).tableInfo(table)) {
        if (line.rfind(column + " ", 0) == 0)
            found.push_back(line);
    }
    return found;
}

// Ids that do not fit 32 bits.
inline constexpr int64_t kWideIds[] = {(int64_t{1} << 31) + 5, 10000000000};

} // namespace record_tables
