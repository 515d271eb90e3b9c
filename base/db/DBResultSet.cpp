/*
 * Steps a prepared SQLite statement and reads its current row by column name. next() sets m_onRow,
 * and columnIndex() answers -1 while it is false, so a read before the first next(), after the
 * last row or after close() gives the empty value without touching the statement. close() hands
 * the statement back to its connection, and a move leaves the source closed, so one statement is
 * not released twice.
 */
#include "base/db/DBResultSet.h"

#include "base/db/DBConnection.h"

#include <sqlite3.h>

#include <strings.h>
#include <utility>

DBResultSet::DBResultSet(DBResultSet&& other) noexcept
    : m_connection(std::exchange(other.m_connection, nullptr)),
      m_statement(std::exchange(other.m_statement, nullptr)), m_onRow(std::exchange(other.m_onRow, false)) {}

DBResultSet& DBResultSet::operator=(DBResultSet&& other) noexcept {
    // Without this check a self-assignment would close the set and lose its rows.
    if (this != &other) {
        close();
        m_connection = std::exchange(other.m_connection, nullptr);
        m_statement = std::exchange(other.m_statement, nullptr);
        m_onRow = std::exchange(other.m_onRow, false);
    }
    return *this;
}

bool DBResultSet::next() {
    if (!m_statement)
        return false;
    int code = sqlite3_step(m_statement->handle);
    m_onRow = code == SQLITE_ROW;
    // SQLITE_DONE is the normal end, so it ends the loop without a report.
    if (code != SQLITE_ROW && code != SQLITE_DONE)
        m_connection->reportFailure(*m_statement->sql, code);
    return m_onRow;
}

std::string DBResultSet::text(std::string_view column) const {
    int index = columnIndex(column);
    if (index < 0)
        return {};
    // Read the bytes first: the length then belongs to the same conversion.
    auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(m_statement->handle, index));
    int length = sqlite3_column_bytes(m_statement->handle, index);
    return bytes ? std::string(bytes, static_cast<size_t>(length)) : std::string();
}

int32_t DBResultSet::int32(std::string_view column) const {
    int index = columnIndex(column);
    // sqlite3_column_int keeps the low 32 bits: a stored 4294967297 reads as 1.
    return index < 0 ? 0 : sqlite3_column_int(m_statement->handle, index);
}

int64_t DBResultSet::int64(std::string_view column) const {
    int index = columnIndex(column);
    return index < 0 ? 0 : sqlite3_column_int64(m_statement->handle, index);
}

double DBResultSet::real(std::string_view column) const {
    int index = columnIndex(column);
    return index < 0 ? 0 : sqlite3_column_double(m_statement->handle, index);
}

bool DBResultSet::isNull(std::string_view column) const {
    int index = columnIndex(column);
    // A column that is not found, or a set that is not on a row, counts as NULL too.
    return index < 0 || sqlite3_column_type(m_statement->handle, index) == SQLITE_NULL;
}

void DBResultSet::close() {
    if (m_statement)
        m_connection->release(m_statement);
    m_connection = nullptr;
    m_statement = nullptr;
    m_onRow = false;
}

int DBResultSet::columnIndex(std::string_view column) const {
    if (!m_onRow)
        return -1;
    int count = sqlite3_column_count(m_statement->handle);
    for (int i = 0; i < count; ++i) {
        const char* name = sqlite3_column_name(m_statement->handle, i);
        // The view need not end in NUL, so the lengths are compared first and strncasecmp stays
        // within them. Of two columns with the same name the leftmost wins.
        if (name && column.size() == std::char_traits<char>::length(name) &&
            strncasecmp(name, column.data(), column.size()) == 0)
            return i;
    }
    return -1;
}
