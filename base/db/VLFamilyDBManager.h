#pragma once

#include "base/db/DBManager.h"
#include "base/model/VLFamilyDynamicInfo.h"

#include <memory>
#include <vector>

// The families' feed last received, in FamilyDynamicInfoList, replaced whole
// on every save.
class VLFamilyDBManager {
public:
    static constexpr int64_t kVersion = 1;

    static const std::shared_ptr<VLFamilyDBManager>& sharedManager();
    explicit VLFamilyDBManager(std::shared_ptr<DBManager> db);

    void createTables();
    void clearTables();
    // Replaces the feed with items, in order, stopping at the first row
    // that cannot be written; YES when every row was written.
    bool setFamilyDynamicInfoList(const std::vector<std::shared_ptr<VLFamilyDynamicInfo>>& items);
    std::vector<std::shared_ptr<VLFamilyDynamicInfo>> getFriendsDynamicInfoList();

private:
    std::shared_ptr<DBManager> m_dbMgr;
};
