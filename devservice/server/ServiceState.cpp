/*
 * Keeps users and sessions in one SQLite connection that all methods share under a single mutex.
 * open must succeed before anything else is of use: it connects, sets the busy timeout and runs
 * the schema. The session and user methods take the lock and go through stepWithTexts, which
 * prepares, binds, steps once and finalizes. withDatabase lends the raw connection to other code
 * under that same lock.
 */
#include "devservice/server/ServiceState.h"

#include <openssl/rand.h>
#include <sqlite3.h>

#include <cstdio>

namespace devservice {

namespace {

// Runs on each open, so every statement has to be harmless on an existing file: the tables are
// made only if missing and the seeded user is ignored if already there.
const char* const kStateSchema = R"(
CREATE TABLE IF NOT EXISTS users (uid TEXT PRIMARY KEY, nickname TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS sessions (sid TEXT PRIMARY KEY, uid TEXT NOT NULL, created REAL NOT NULL);
INSERT OR IGNORE INTO users (uid, nickname) VALUES ('10001', 'Lyra');
)";

// Two hex digits per byte, so 16 bytes give 32 characters. The buffer limits bytes to 32.
std::string randomHex(int bytes) {
    unsigned char buffer[32] = {};
    RAND_bytes(buffer, bytes);
    std::string text;
    char digits[3];
    for (int i = 0; i < bytes; ++i) {
        std::snprintf(digits, sizeof digits, "%02x", buffer[i]);
        text += digits;
    }
    return text;
}

constexpr int kBusyMilliseconds = 5000;

} // namespace

ServiceState::~ServiceState() {
    if (m_db)
        sqlite3_close(m_db);
}

bool ServiceState::open(const std::string& path, std::string* error) {
    std::lock_guard lock(m_mutex);
    // SQLite usually hands back a handle even when opening fails, which is why the message can be
    // read from m_db and the destructor still closes it.
    if (sqlite3_open(path.c_str(), &m_db) != SQLITE_OK) {
        *error = "cannot open the state file " + path + ": " + sqlite3_errmsg(m_db);
        return false;
    }
    // Roads and tests read the file from outside while the service writes:
    // a write waits for their reads instead of failing halfway through a
    // transaction, which would leave the file locked.
    sqlite3_busy_timeout(m_db, kBusyMilliseconds);
    if (!execute(kStateSchema)) {
        *error = "cannot open the state file " + path + ": " + sqlite3_errmsg(m_db);
        return false;
    }
    return true;
}

// Adds a session without touching the user's earlier ones; those stay live until endSessions
// removes them all.
std::string ServiceState::openSession(const std::string& uid) {
    std::string sid = randomHex(16);
    std::lock_guard lock(m_mutex);
    stepWithTexts("INSERT INTO sessions (sid, uid, created) VALUES (?, ?, julianday('now'))", {sid, uid});
    return sid;
}

bool ServiceState::hasLiveSession(const std::string& uid, const std::string& sid) {
    std::lock_guard lock(m_mutex);
    bool found = false;
    stepWithTexts("SELECT 1 FROM sessions WHERE uid = ? AND sid = ?", {uid, sid}, &found);
    return found;
}

void ServiceState::endSessions(const std::string& uid) {
    std::lock_guard lock(m_mutex);
    stepWithTexts("DELETE FROM sessions WHERE uid = ?", {uid});
}

bool ServiceState::userExists(const std::string& uid) {
    std::lock_guard lock(m_mutex);
    bool found = false;
    stepWithTexts("SELECT 1 FROM users WHERE uid = ?", {uid}, &found);
    return found;
}

// The mutex is not recursive, so work must not call back into this object's locking methods. The
// pointer is null if open has not run.
void ServiceState::withDatabase(const std::function<void(sqlite3*)>& work) {
    std::lock_guard lock(m_mutex);
    work(m_db);
}

bool ServiceState::execute(const char* sql) {
    return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Callers hold m_mutex. Values bind in order to the question marks, which SQLite numbers from 1.
// If preparing fails, hasRow is left untouched, so callers start it at false.
bool ServiceState::stepWithTexts(const char* sql, std::initializer_list<std::string> values, bool* hasRow) {
    sqlite3_stmt* statement = nullptr;
    if (!m_db || sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr) != SQLITE_OK)
        return false;
    int index = 1;
    for (const auto& value : values)
        sqlite3_bind_text(statement, index++, value.c_str(), static_cast<int>(value.size()),
                          SQLITE_TRANSIENT);
    int result = sqlite3_step(statement);
    if (hasRow)
        *hasRow = result == SQLITE_ROW;
    sqlite3_finalize(statement);
    return result == SQLITE_ROW || result == SQLITE_DONE;
}

} // namespace devservice
