#include "base/db/DBQueue.h"

#include <sqlite3.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr mode_t kOwnerOnly = 0600;

// Takes group and other access away from an existing regular file.
void narrowToOwner(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & 077) != 0)
        chmod(path.c_str(), info.st_mode & kOwnerOnly);
}

// The database holds the login record, so it must never be readable by other
// local users, whatever the umask. A missing file is made 0600 before SQLite
// sees it; SQLite then makes its journal files with the same mode.
void prepareFile(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        if (errno != ENOENT)
            return;
        int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, kOwnerOnly);
        if (fd >= 0) {
            fchmod(fd, kOwnerOnly);
            ::close(fd);
        }
        return;
    }
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        narrowToOwner(path + suffix);
}

// Reads the schema, which makes SQLite check the file's header and first page.
int readSchema(sqlite3* db) {
    sqlite3_stmt* statement = nullptr;
    int code = sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master", -1, &statement, nullptr);
    if (code == SQLITE_OK) {
        code = sqlite3_step(statement);
        if (code == SQLITE_ROW)
            code = SQLITE_OK;
    }
    sqlite3_finalize(statement);
    return code;
}

void fail(DBQueue::OpenError* error, sqlite3* db, int code) {
    if (error) {
        error->code = code;
        error->message = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    }
    sqlite3_close_v2(db);
}

} // namespace

std::shared_ptr<DBQueue> DBQueue::open(const std::string& path, OpenError* error) {
    prepareFile(path);
    sqlite3* db = nullptr;
    // The queue serialises every use of the connection, so SQLite's own mutex is not needed.
    int code = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (code == SQLITE_OK)
        code = readSchema(db);
    if (code != SQLITE_OK) {
        fail(error, db, code);
        return nullptr;
    }
    // WAL with synchronous NORMAL: a committed write survives a crash of the
    // app, and lists written row by row stay fast.
    sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    sqlite3_busy_timeout(db, 5000);
    return std::shared_ptr<DBQueue>(new DBQueue(path, std::unique_ptr<DBConnection>(new DBConnection(db))));
}

DBQueue::DBQueue(std::string path, std::unique_ptr<DBConnection> connection)
    : m_path(std::move(path)), m_connection(std::move(connection)) {}

DBQueue::~DBQueue() {
    sqlite3* db = m_connection->m_db;
    m_connection.reset();
    sqlite3_close_v2(db);
}

bool DBQueue::inTransaction(const std::function<bool(DBConnection&)>& block) {
    return inDatabase([&](DBConnection& db) {
        if (!db.update("SAVEPOINT lyrano_transaction"))
            return false;
        if (block(db) && db.update("RELEASE lyrano_transaction"))
            return true;
        db.update("ROLLBACK TO lyrano_transaction");
        db.update("RELEASE lyrano_transaction");
        return false;
    });
}

void DBQueue::setTracing(bool tracing) {
    std::lock_guard lock(m_mutex);
    m_connection->m_tracing = tracing;
}

std::vector<DBTraceEntry> DBQueue::trace() const {
    std::lock_guard lock(m_mutex);
    return m_connection->m_trace;
}

void DBQueue::clearTrace() {
    std::lock_guard lock(m_mutex);
    m_connection->m_trace.clear();
}

DBQueue::BlockScope::BlockScope(DBQueue& queue) : m_queue(queue) {
    if (m_queue.m_depth++ == 0)
        m_queue.m_connection->beginBlock(++m_queue.m_blocks);
}

DBQueue::BlockScope::~BlockScope() {
    if (--m_queue.m_depth == 0)
        m_queue.m_connection->endBlock();
}
