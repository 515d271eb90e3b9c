#include "base/db/DBConnection.h"

#include "base/Tools/VLLog.h"

#include <sqlite3.h>

#include <algorithm>
#include <cassert>

namespace {

// SQLite takes a null text pointer for NULL, so an empty text needs a real one.
const char* textPointer(std::string_view text) {
    return text.data() ? text.data() : "";
}

} // namespace

DBConnection::~DBConnection() {
    finalizeAll();
}

bool DBConnection::update(std::string_view sql, Arguments arguments) {
    DBCachedStatement* statement = acquire(sql);
    if (!statement)
        return false;
    bool ok = bind(*statement, arguments, false);
    if (ok) {
        int code = sqlite3_step(statement->handle);
        ok = code == SQLITE_DONE || code == SQLITE_ROW;
        if (!ok)
            reportFailure(sql, code);
    }
    release(statement);
    return ok;
}

DBResultSet DBConnection::query(std::string_view sql, Arguments arguments) {
    DBCachedStatement* statement = acquire(sql);
    if (!statement)
        return {};
    // The arguments may die before the rows are read, so SQLite copies them.
    if (!bind(*statement, arguments, true)) {
        release(statement);
        return {};
    }
    return DBResultSet(this, statement);
}

int64_t DBConnection::lastInsertRowId() const {
    return sqlite3_last_insert_rowid(m_db);
}

int DBConnection::changes() const {
    return sqlite3_changes(m_db);
}

int DBConnection::lastErrorCode() const {
    return sqlite3_errcode(m_db);
}

std::string DBConnection::lastErrorMessage() const {
    return sqlite3_errmsg(m_db);
}

std::optional<std::string> DBConnection::userTableName(std::string_view prefix, std::string_view userId) {
    if (userId.empty() ||
        !std::all_of(userId.begin(), userId.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    // The prefix is a constant of the code; quoting keeps the name one identifier.
    std::string name;
    name.reserve(prefix.size() + userId.size() + 2);
    name += '"';
    name += prefix;
    name += userId;
    name += '"';
    return name;
}

DBCachedStatement* DBConnection::acquire(std::string_view sql) {
    if (m_tracing)
        m_trace.push_back({std::string(sql), m_block});
    auto found = m_statements.find(sql);
    if (found == m_statements.end())
        found =
            m_statements.emplace(std::string(sql), std::vector<std::unique_ptr<DBCachedStatement>>()).first;
    for (auto& cached : found->second) {
        if (!cached->inUse) {
            cached->inUse = true;
            ++m_statementsInUse;
            return cached.get();
        }
    }
    // First use of this text, or every prepared copy is held by an open result set.
    sqlite3_stmt* handle = nullptr;
    int code = sqlite3_prepare_v2(m_db, found->first.data(), static_cast<int>(found->first.size()), &handle,
                                  nullptr);
    if (code != SQLITE_OK || !handle) {
        reportFailure(sql, code == SQLITE_OK ? SQLITE_MISUSE : code);
        sqlite3_finalize(handle);
        return nullptr;
    }
    auto cached = std::make_unique<DBCachedStatement>();
    cached->handle = handle;
    cached->sql = &found->first;
    cached->inUse = true;
    ++m_statementsInUse;
    found->second.push_back(std::move(cached));
    return found->second.back().get();
}

void DBConnection::release(DBCachedStatement* statement) {
    sqlite3_reset(statement->handle);
    sqlite3_clear_bindings(statement->handle);
    statement->inUse = false;
    --m_statementsInUse;
}

bool DBConnection::bind(DBCachedStatement& statement, Arguments arguments, bool copyText) {
    sqlite3_stmt* handle = statement.handle;
    int expected = sqlite3_bind_parameter_count(handle);
    if (static_cast<int>(arguments.size()) != expected) {
        reportFailure(*statement.sql, SQLITE_RANGE);
        return false;
    }
    auto destructor = copyText ? SQLITE_TRANSIENT : SQLITE_STATIC;
    int index = 1;
    for (const DBValue& argument : arguments) {
        int code = SQLITE_OK;
        const auto& value = argument.storage();
        if (auto* text = std::get_if<std::string_view>(&value))
            code =
                sqlite3_bind_text64(handle, index, textPointer(*text), text->size(), destructor, SQLITE_UTF8);
        else if (auto* integer = std::get_if<int64_t>(&value))
            code = sqlite3_bind_int64(handle, index, *integer);
        else if (auto* real = std::get_if<double>(&value))
            code = sqlite3_bind_double(handle, index, *real);
        else
            code = sqlite3_bind_null(handle, index);
        if (code != SQLITE_OK) {
            reportFailure(*statement.sql, code);
            return false;
        }
        ++index;
    }
    return true;
}

void DBConnection::reportFailure(std::string_view sql, int code) const {
    // The line names the statement and SQLite's answer, never a bound value:
    // the settings hold the login record.
    VLLOG("DB Error: %d \"%s\" in statement: %s", code, sqlite3_errmsg(m_db), sql);
}

void DBConnection::endBlock() {
    // A result set left open past its block would hold a statement (and a read
    // transaction) for good; that is a fault of the calling code.
    assert(m_statementsInUse == 0 && "every result set closes before its block ends");
    m_block = 0;
}

void DBConnection::finalizeAll() {
    for (auto& [sql, statements] : m_statements)
        for (auto& statement : statements)
            sqlite3_finalize(statement->handle);
    m_statements.clear();
}
