#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace devservice {

// Statements with text parameters over the state connection, for routes
// that run inside ServiceState::withDatabase (which holds the lock). Every
// value is bound; SQLite converts texts to numbers where a column wants one.
class StateSql {
public:
    using Row = std::map<std::string, std::string>;

    explicit StateSql(sqlite3* db) : m_db(db) {}

    bool run(const char* sql, std::initializer_list<std::string> values = {});
    std::vector<Row> rows(const char* sql, std::initializer_list<std::string> values = {});
    std::optional<Row> row(const char* sql, std::initializer_list<std::string> values = {});
    int64_t lastId() const;
    // Rows changed by the last statement.
    int changes() const;

    // The text as a whole decimal number; fallback for anything else.
    static int64_t toInteger(const std::string& text, int64_t fallback = 0);

private:
    sqlite3_stmt* prepare(const char* sql, std::initializer_list<std::string> values);

    sqlite3* m_db;
};

} // namespace devservice
