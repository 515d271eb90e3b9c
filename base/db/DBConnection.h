#pragma once

#include "base/db/DBResultSet.h"
#include "base/db/DBValue.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// A prepared statement kept by the connection for its text. One that an open
// result set holds is in use and never handed out a second time.
struct DBCachedStatement {
    sqlite3_stmt* handle = nullptr;
    const std::string* sql = nullptr;
    bool inUse = false;
};

// One statement as a block of the queue ran it: its text as written, with the
// placeholders unfilled, and the number of the outermost block it ran in.
struct DBTraceEntry {
    std::string sql;
    uint64_t block = 0;
};

// The open database as a block of DBQueue sees it. Only reachable inside such
// a block, so statements never run concurrently. Statements are prepared once
// per text and kept; every argument is bound to a "?", never spliced in.
class DBConnection {
public:
    using Arguments = std::initializer_list<DBValue>;

    ~DBConnection();
    DBConnection(const DBConnection&) = delete;
    DBConnection& operator=(const DBConnection&) = delete;

    // Runs a statement that returns no rows (or whose rows are not wanted).
    // Returns whether it succeeded; a failure is logged without its arguments.
    bool update(std::string_view sql, Arguments arguments = {});

    // Runs a query. The result set must be closed (or destroyed) before the
    // block ends. A statement that cannot be prepared gives an empty result set.
    DBResultSet query(std::string_view sql, Arguments arguments = {});

    int64_t lastInsertRowId() const;
    int changes() const;
    int lastErrorCode() const;
    std::string lastErrorMessage() const;

    // The one way to build a table name at run time: prefix plus a user id
    // made only of decimal digits, double-quoted. Anything else gives nothing.
    static std::optional<std::string> userTableName(std::string_view prefix, std::string_view userId);

private:
    friend class DBQueue;
    friend class DBResultSet;

    struct TextHash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };

    explicit DBConnection(sqlite3* db) : m_db(db) {}

    DBCachedStatement* acquire(std::string_view sql);
    void release(DBCachedStatement* statement);
    bool bind(DBCachedStatement& statement, Arguments arguments, bool copyText);
    void reportFailure(std::string_view sql, int code) const;

    void beginBlock(uint64_t block) { m_block = block; }
    void endBlock();
    void finalizeAll();

    sqlite3* m_db = nullptr;
    std::unordered_map<std::string, std::vector<std::unique_ptr<DBCachedStatement>>, TextHash,
                       std::equal_to<>>
        m_statements;
    int m_statementsInUse = 0;
    uint64_t m_block = 0;
    bool m_tracing = false;
    std::vector<DBTraceEntry> m_trace;
};
