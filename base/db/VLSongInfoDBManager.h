#pragma once

#include "base/db/DBManager.h"
#include "base/model/SongInfo.h"

#include <cstdint>
#include <memory>
#include <vector>

// The last list of recommended songs the song library showed (SongInfoList),
// so that the library can show it at once on its next opening.
class VLSongInfoDBManager {
public:
    static constexpr int64_t kVersion = 1;
    static constexpr const char* kVersionKey = "kSongInfoDBManagerVersion";

    static const std::shared_ptr<VLSongInfoDBManager>& defaultManager();
    explicit VLSongInfoDBManager(std::shared_ptr<DBManager> db);

    void createTables();
    void clearTables();
    void clearSongInfoList();
    // Appends the songs in order, stopping at the first failed insert (the
    // rows before it stay); NO for an empty list or after a failure. The
    // library replaces its cache with clearSongInfoList first.
    bool setSongInfoList(const std::vector<std::shared_ptr<SongInfo>>& songs);
    std::vector<std::shared_ptr<SongInfo>> getSongInfoList();

private:
    std::shared_ptr<DBManager> m_dbMgr;
};
