#pragma once

#include "base/db/DBManager.h"
#include "base/model/VLCollectionInfo.h"

#include <memory>
#include <string_view>
#include <vector>

// The works the user collected for offline playback (CollectionList), one
// row per wid. The table has a single schema and keeps no version.
class VLCollectionDBManager {
public:
    static const std::shared_ptr<VLCollectionDBManager>& sharedManager();
    explicit VLCollectionDBManager(std::shared_ptr<DBManager> db);

    void createTables();
    // Every stored entry, in table order; isDownLoading is never stored.
    std::vector<std::shared_ptr<VLCollectionInfo>> getCollectionList();
    // Replaces the entry of the same wid in one transaction: when the insert
    // fails the old row stays and the answer is NO.
    bool insertCollectionInfo(const VLCollectionInfo& info);
    bool deleteCollectionInfo(std::string_view wid);

private:
    std::shared_ptr<DBManager> m_dbMgr;
};
