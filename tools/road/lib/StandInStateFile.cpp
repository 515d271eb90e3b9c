/*
 * Runs single SQL statements on a SQLite file through one helper, runOn, which opens, binds, steps
 * and closes within the call, so no connection or lock outlives it. The two readers open the file
 * read-only and keep the first row's first column; changeOne opens it for writing and checks how
 * many rows changed.
 */
#include "StandInStateFile.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <utility>

namespace {

constexpr int kBusyMilliseconds = 2000;

bool wholeNumber(const std::string& value) {
    // At most 18 characters pass, so std::stoll can't overflow; a lone minus sign or an empty
    // string stays text.
    const size_t digits = value.starts_with('-') ? 1 : 0;
    return value.size() > digits && value.size() < 19 &&
           std::all_of(value.begin() + static_cast<long>(digits), value.end(),
                       [](unsigned char c) { return std::isdigit(c) != 0; });
}

// Runs the statement with its values; `row` sees each row's statement.
template <typename Row>
bool runOn(const std::string& path, int flags, const std::string& sql, const std::vector<std::string>& values,
           Row row, int* changes = nullptr) {
    sqlite3* db = nullptr;
    bool done = false;
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, kBusyMilliseconds);
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK) {
            for (size_t i = 0; i < values.size(); ++i) {
                // SQLite numbers its parameters from 1, so values[0] fills the first question
                // mark.
                const int index = static_cast<int>(i) + 1;
                if (wholeNumber(values[i]))
                    sqlite3_bind_int64(statement, index, std::stoll(values[i]));
                else
                    sqlite3_bind_text(statement, index, values[i].c_str(), -1, SQLITE_TRANSIENT);
            }
            int result = SQLITE_ROW;
            while ((result = sqlite3_step(statement)) == SQLITE_ROW)
                row(statement);
            // Rows may already have reached the callback when a later step fails, so success means
            // the statement ran to its end.
            done = result == SQLITE_DONE;
            if (changes)
                *changes = sqlite3_changes(db);
        }
        // Must come before the close, which refuses while a statement is open; after a failed
        // prepare the pointer is null and this does nothing.
        sqlite3_finalize(statement);
    }
    // A failed open can still leave a handle that has to be released, so the close stands outside
    // the success branch.
    sqlite3_close(db);
    return done;
}

} // namespace

int64_t StandInStateFile::number(const std::string& sql, const std::vector<std::string>& values) const {
    int64_t value = -1;
    bool first = true;
    const bool done = runOn(m_path, SQLITE_OPEN_READONLY, sql, values, [&](sqlite3_stmt* statement) {
        // The exchange lets the first row alone set the value; a null there leaves -1, even if
        // later rows hold numbers.
        if (std::exchange(first, false) && sqlite3_column_type(statement, 0) != SQLITE_NULL)
            value = sqlite3_column_int64(statement, 0);
    });
    return done ? value : -1;
}

std::optional<std::string> StandInStateFile::text(const std::string& sql,
                                                  const std::vector<std::string>& values) const {
    std::optional<std::string> value;
    bool first = true;
    const bool done = runOn(m_path, SQLITE_OPEN_READONLY, sql, values, [&](sqlite3_stmt* statement) {
        if (std::exchange(first, false) && sqlite3_column_type(statement, 0) != SQLITE_NULL)
            value = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    });
    return done ? value : std::nullopt;
}

bool StandInStateFile::changeOne(const std::string& sql, const std::vector<std::string>& values) const {
    int changes = 0;
    // Without the create flag a missing file is a failure, not a new empty database. A statement
    // that changes two rows returns false, but its changes stay.
    return runOn(
               m_path, SQLITE_OPEN_READWRITE, sql, values, [](sqlite3_stmt*) {}, &changes) &&
           changes == 1;
}
