/*
 * Runs SQL with bound text parameters on a connection it borrows and never closes. run and rows
 * both get their statement from prepare and finalize it themselves; row builds on rows. Results
 * come back as maps from column name to text.
 */
#include "devservice/server/StateSql.h"

#include <sqlite3.h>

#include <charconv>

namespace devservice {

// Returns nullptr when the SQL does not compile; otherwise the caller must finalize the statement.
// SQLITE_TRANSIENT makes SQLite copy each text, so the values need not outlive this call.
sqlite3_stmt* StateSql::prepare(const char* sql, std::initializer_list<std::string> values) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr) != SQLITE_OK)
        return nullptr;
    int index = 1;
    for (const auto& value : values)
        sqlite3_bind_text(statement, index++, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    return statement;
}

// Steps once, so it suits statements that change data; a query that yields a row also counts as
// success.
bool StateSql::run(const char* sql, std::initializer_list<std::string> values) {
    sqlite3_stmt* statement = prepare(sql, values);
    if (!statement)
        return false;
    int step = sqlite3_step(statement);
    sqlite3_finalize(statement);
    return step == SQLITE_DONE || step == SQLITE_ROW;
}

// An empty result can mean no match or SQL that failed to prepare. A NULL column reads as "", and
// of two columns with the same name the later one stays.
std::vector<StateSql::Row> StateSql::rows(const char* sql, std::initializer_list<std::string> values) {
    std::vector<Row> result;
    sqlite3_stmt* statement = prepare(sql, values);
    if (!statement)
        return result;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        Row row;
        for (int i = 0; i < sqlite3_column_count(statement); ++i) {
            // By its length, so that a stored picture keeps the bytes after a NUL.
            auto text = reinterpret_cast<const char*>(sqlite3_column_text(statement, i));
            row[sqlite3_column_name(statement, i)] =
                text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement, i))) : "";
        }
        result.push_back(std::move(row));
    }
    sqlite3_finalize(statement);
    return result;
}

// Fetches all matching rows and keeps the first, so a LIMIT in the SQL saves work on large tables.
std::optional<StateSql::Row> StateSql::row(const char* sql, std::initializer_list<std::string> values) {
    auto all = rows(sql, values);
    return all.empty() ? std::nullopt : std::optional<Row>(all.front());
}

// Belongs to the connection, so read it before another insert, within the same withDatabase call.
int64_t StateSql::lastId() const {
    return sqlite3_last_insert_rowid(m_db);
}

int StateSql::changes() const {
    return sqlite3_changes(m_db);
}

// The number must span the whole text: "-5" gives -5, while "12a", " 12", "+5", an empty text and
// values beyond 64 bits give the fallback.
int64_t StateSql::toInteger(const std::string& text, int64_t fallback) {
    int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && !text.empty() ? value : fallback;
}

} // namespace devservice
