#pragma once

#include "base/db/DBConnection.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <vector>

// The database queue: one open connection and the right to use it, taken by
// one block at a time. A block runs on the calling thread while that thread
// holds the queue, as a synchronous dispatch onto a serial queue would run;
// other callers wait. A block that calls into the queue again from the same
// thread runs inline instead of waiting for itself.
class DBQueue {
public:
    // Why a file could not be opened as a database: SQLite's code and message.
    struct OpenError {
        int code = 0;
        std::string message;
    };

    // Opens path as a database with one connection, creating the file with
    // mode 0600 when it is missing and narrowing an existing one to owner
    // access (SQLite gives its journal files the database's mode). The first
    // statement reads the schema, so a file that is no database fails here,
    // before anything writes to it. Gives nothing (and fills error) on failure.
    static std::shared_ptr<DBQueue> open(const std::string& path, OpenError* error = nullptr);

    ~DBQueue();
    DBQueue(const DBQueue&) = delete;
    DBQueue& operator=(const DBQueue&) = delete;

    // Runs block with the connection and returns its result once it has run.
    template <class F> auto inDatabase(F&& block) -> std::invoke_result_t<F&, DBConnection&> {
        std::lock_guard lock(m_mutex);
        BlockScope scope(*this);
        return block(*m_connection);
    }

    // Runs block inside a transaction: committed when it returns true, rolled
    // back otherwise. Nested calls become savepoints. Returns whether the
    // block's work was committed.
    bool inTransaction(const std::function<bool(DBConnection&)>& block);

    const std::string& path() const { return m_path; }

    // The statement trace for tests: every statement run from now on, with
    // the number of the block it ran in.
    void setTracing(bool tracing);
    std::vector<DBTraceEntry> trace() const;
    void clearTrace();

private:
    class BlockScope {
    public:
        explicit BlockScope(DBQueue& queue);
        ~BlockScope();

    private:
        DBQueue& m_queue;
    };

    DBQueue(std::string path, std::unique_ptr<DBConnection> connection);

    std::string m_path;
    std::unique_ptr<DBConnection> m_connection;
    mutable std::recursive_mutex m_mutex;
    int m_depth = 0;
    uint64_t m_blocks = 0;
};
