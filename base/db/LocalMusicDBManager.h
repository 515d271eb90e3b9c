#pragma once

#include "base/db/DBManager.h"

#include <any>
#include <cstdint>
#include <memory>

// Owns the table of songs found as local files ("music"). Its two
// operations are placeholders: they touch no row and answer YES.
class LocalMusicDBManager {
public:
    static constexpr int64_t kVersion = 1;
    static constexpr const char* kVersionKey = "kLocalMusicDBManagerVersion";

    static const std::shared_ptr<LocalMusicDBManager>& sharedManager();
    explicit LocalMusicDBManager(std::shared_ptr<DBManager> db);

    void createTables();
    void dropTables();
    void clearTables();
    bool queryLocalMusic(const std::any& music);
    bool insertLocalMusic(const std::any& music);

private:
    std::shared_ptr<DBManager> m_dbMgr;
};
