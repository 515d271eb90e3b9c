/*
 * Opens the SQLite file behind the table managers and carries on when that fails: the queue then
 * stays null, and the header's inDatabase and inTransaction answer with empty results.
 */
#include "base/db/DBManager.h"

#include "base/Tools/VLFileManager.h"
#include "base/Tools/VLLog.h"

#include <cstdio>
#include <filesystem>

DBManager::DBManager(std::string path) : m_path(std::move(path)) {
    DBQueue::OpenError error;
    m_dbQueue = DBQueue::open(m_path, &error);
    if (m_dbQueue)
        return;
    // One clear line, and the app carries on as a fresh install that keeps nothing.
    std::string line = platform::FormatString(
        "DBManager: cannot open the database \"%s\" (SQLite error %d: %s); the app runs without local data",
        m_path, error.code, error.message);
    std::fprintf(stderr, "%s\n", line.c_str());
    VLLOG("%s", line);
}

const std::shared_ptr<DBManager>& DBManager::defaultMgr() {
    static const std::shared_ptr<DBManager> manager = [] {
        std::string documents = VLFileManager::getPathWithType(3);
        std::error_code ignored;
        // SQLite creates no folders, so this one must exist first; an error here shows up as a
        // failed open.
        std::filesystem::create_directories(documents, ignored);
        return std::make_shared<DBManager>(documents + "/" + kDatabaseFileName);
    }();
    return manager;
}
