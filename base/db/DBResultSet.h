#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class DBConnection;
struct DBCachedStatement;

// The rows of one query, read one at a time. Columns are found by name
// (case-insensitively). Texts come back byte for byte, so an embedded NUL or
// invalid UTF-8 survives. Closing (or destroying) the set resets its statement
// for reuse; a set must be closed before the block that made it ends.
class DBResultSet {
public:
    DBResultSet() = default;
    DBResultSet(DBResultSet&& other) noexcept;
    DBResultSet& operator=(DBResultSet&& other) noexcept;
    DBResultSet(const DBResultSet&) = delete;
    DBResultSet& operator=(const DBResultSet&) = delete;
    ~DBResultSet() { close(); }

    // Moves to the next row; false at the end, on an error (logged) or once closed.
    bool next();

    // Reads of the current row; a missing column or NULL reads as empty or 0.
    std::string text(std::string_view column) const;
    int32_t int32(std::string_view column) const;
    int64_t int64(std::string_view column) const;
    double real(std::string_view column) const;
    bool boolean(std::string_view column) const { return int64(column) != 0; }
    bool isNull(std::string_view column) const;

    void close();

private:
    friend class DBConnection;
    DBResultSet(DBConnection* connection, DBCachedStatement* statement)
        : m_connection(connection), m_statement(statement) {}
    int columnIndex(std::string_view column) const;

    DBConnection* m_connection = nullptr;
    DBCachedStatement* m_statement = nullptr;
    bool m_onRow = false;
};
