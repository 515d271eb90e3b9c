/*
 * Runs parameterised SQL on the state file's database and hands back rows of text. execute and
 * query reach the same helper through withDatabase, and scalar builds on query. The helper runs
 * the schema first each time, so the schema's statements must bear being repeated.
 */
#include "devservice/server/RouteStore.h"

#include <sqlite3.h>

namespace devservice {

namespace {

std::vector<RouteStore::Row> run(sqlite3* db, const std::string& schema, const std::string& sql,
                                 const std::vector<std::string>& values, bool* ok) {
    std::vector<RouteStore::Row> rows;
    *ok = false;
    if (!db || sqlite3_exec(db, schema.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
        return rows;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
        return rows;
    // SQLite numbers parameters from 1, hence i + 1. SQLITE_TRANSIENT makes it keep its own copy
    // of each value.
    for (size_t i = 0; i < values.size(); ++i)
        sqlite3_bind_text(statement, static_cast<int>(i + 1), values[i].data(),
                          static_cast<int>(values[i].size()), SQLITE_TRANSIENT);
    int result;
    while ((result = sqlite3_step(statement)) == SQLITE_ROW) {
        RouteStore::Row row;
        for (int column = 0; column < sqlite3_column_count(statement); ++column) {
            // The text is fetched before its byte count, since converting a column to text can
            // change its length; the count keeps embedded zero bytes.
            auto text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
            row.emplace_back(
                text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement, column)))
                     : std::string());
        }
        rows.push_back(std::move(row));
    }
    *ok = result == SQLITE_DONE;
    sqlite3_finalize(statement);
    return rows;
}

} // namespace

bool RouteStore::execute(const std::string& sql, const std::vector<std::string>& values) {
    bool ok = false;
    m_state.withDatabase([&](sqlite3* db) { run(db, m_schema, sql, values, &ok); });
    return ok;
}

std::vector<RouteStore::Row> RouteStore::query(const std::string& sql,
                                               const std::vector<std::string>& values) {
    std::vector<Row> rows;
    bool ok = false;
    m_state.withDatabase([&](sqlite3* db) { rows = run(db, m_schema, sql, values, &ok); });
    return rows;
}

std::string RouteStore::scalar(const std::string& sql, const std::vector<std::string>& values,
                               std::string fallback) {
    auto rows = query(sql, values);
    // The fallback stands in for a missing row; a NULL in the first column comes back as ""
    // instead.
    return rows.empty() || rows.front().empty() ? fallback : rows.front().front();
}

} // namespace devservice
