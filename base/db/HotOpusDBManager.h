#pragma once

#include "base/db/DBManager.h"
#include "base/model/OpusBaseInfo.h"

#include <cstdint>
#include <memory>
#include <vector>

// The last received copy of several lists of works (HotOpusList), each under
// its list type, so a screen can show its list at once while a fresh copy is
// fetched. Play, gift, comment and share counts are not kept.
class HotOpusDBManager {
public:
    static constexpr int64_t kVersion = 2;
    static constexpr const char* kVersionKey = "kHotOpusDBManagerVersion";

    // The list types in use.
    static constexpr int32_t kTypeSquareHot = 3;
    static constexpr int32_t kTypeNewest = 4;
    static constexpr int32_t kTypeRankDay = 5;
    static constexpr int32_t kTypeRankWeek = 6;
    static constexpr int32_t kTypeRankMonth = 7;
    static constexpr int32_t kTypeRankAll = 8;

    static const std::shared_ptr<HotOpusDBManager>& sharedManager();
    explicit HotOpusDBManager(std::shared_ptr<DBManager> db);

    void createTables();
    void dropTables();
    void clearTablesWithType(int32_t type);
    // Clears the type, then writes the list in order, stopping at the first
    // failed insert (the rows before it stay). NO for an empty list or after
    // a failure.
    bool setHotOpusList(const std::vector<std::shared_ptr<OpusBaseInfo>>& list, int32_t type);
    std::vector<std::shared_ptr<OpusBaseInfo>> getHotOpusListWithType(int32_t type);

private:
    std::shared_ptr<DBManager> m_dbMgr;
};
