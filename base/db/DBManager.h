#pragma once

#include "base/db/DBQueue.h"

#include <memory>
#include <string>
#include <type_traits>

// Owns the database queue of one SQLite file. Every table manager runs all of
// its statements through the queue of the DBManager it was made over; the app's
// managers share defaultMgr, the one on the app's file in Documents.
//
// When the file cannot be opened as a database the queue is absent: every
// block is skipped and gives its result type's empty value (no rows, NO), and
// the file is left exactly as it was.
class DBManager {
public:
    static constexpr const char* kDatabaseFileName = "ZuvoSing.db.sqlite";

    // The shared manager on Documents/"ZuvoSing.db.sqlite", opened once.
    static const std::shared_ptr<DBManager>& defaultMgr();

    explicit DBManager(std::string path);

    const std::shared_ptr<DBQueue>& fmDabaseQueue() const { return m_dbQueue; }
    const std::string& path() const { return m_path; }
    bool isOpen() const { return m_dbQueue != nullptr; }

    // Runs block on the queue; without a queue it gives the empty result.
    template <class F> auto inDatabase(F&& block) -> std::invoke_result_t<F&, DBConnection&> {
        using Result = std::invoke_result_t<F&, DBConnection&>;
        if (!m_dbQueue) {
            if constexpr (std::is_void_v<Result>)
                return;
            else
                return Result{};
        }
        return m_dbQueue->inDatabase(block);
    }

    // Runs block in a transaction; NO without a queue or when rolled back.
    bool inTransaction(const std::function<bool(DBConnection&)>& block) {
        return m_dbQueue && m_dbQueue->inTransaction(block);
    }

private:
    std::string m_path;
    std::shared_ptr<DBQueue> m_dbQueue;
};
