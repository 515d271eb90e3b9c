#include "base/db/DBManager.h"

#include <cstdio>

DBManager::DBManager(std::string path) : m_path(std::move(path)) {
    DBQueue::OpenError error;
    m_dbQueue = DBQueue::open(m_path, &error);
    if (m_dbQueue)
        return;
    // One clear line, and the app carries on as a fresh install that keeps nothing.
    std::fprintf(
        stderr,
        "DBManager: cannot open the database \"%s\" (SQLite error %d: %s); the app runs without local "
        "data\n",
        m_path.c_str(), error.code, error.message.c_str());
}
