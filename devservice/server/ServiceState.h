#pragma once

#include <functional>
#include <mutex>
#include <string>

struct sqlite3;

namespace devservice {

// The stand-in's state in one SQLite file: users and their sessions. Later
// routes add their own tables through withDatabase. Any thread; every
// statement runs under one lock.
class ServiceState {
public:
    static constexpr const char* kSeededUid = "10001";

    ServiceState() = default;
    ~ServiceState();
    ServiceState(const ServiceState&) = delete;
    ServiceState& operator=(const ServiceState&) = delete;

    // Opens or creates the file, makes the tables and the seed rows.
    bool open(const std::string& path, std::string* error);

    // Starts a session for the user and returns its new session id.
    std::string openSession(const std::string& uid);
    bool hasLiveSession(const std::string& uid, const std::string& sid);
    void endSessions(const std::string& uid);
    bool userExists(const std::string& uid);

    void withDatabase(const std::function<void(sqlite3*)>& work);

private:
    bool execute(const char* sql);
    bool stepWithTexts(const char* sql, std::initializer_list<std::string> values, bool* hasRow = nullptr);

    std::mutex m_mutex;
    sqlite3* m_db = nullptr;
};

} // namespace devservice
