#pragma once

#include "base/db/DBManager.h"
#include "base/model/FriendsDynamicInfo.h"
#include "base/model/OpusBaseInfo.h"

#include <cstdint>
#include <memory>
#include <vector>

// The last received friends' feed (FriendsDynamicInfoList), in the order it
// was received, so the feed screen can show it at once on start.
class FriendsDynamicDBManager {
public:
    static constexpr int64_t kVersion = 2;
    static constexpr const char* kVersionKey = "kFriendsDynamicDBManagerVersion";

    static const std::shared_ptr<FriendsDynamicDBManager>& sharedManager();
    explicit FriendsDynamicDBManager(std::shared_ptr<DBManager> db);

    void createTables();
    void dropTables();
    void clearTables();
    // Empties the table, then writes the feed in order, stopping at the first
    // failed insert (the items before it stay). NO for an empty feed or after
    // a failure.
    bool setFriendsDynamicInfoList(const std::vector<std::shared_ptr<FriendsDynamicInfo>>& feed);
    // The stored items; ismv is not stored and reads 0.
    std::vector<std::shared_ptr<FriendsDynamicInfo>> getFriendsDynamicInfoList();
    // The same rows as play-list entries.
    std::vector<std::shared_ptr<OpusBaseInfo>> getOpusBaseInfoList();

private:
    std::shared_ptr<DBManager> m_dbMgr;
};
