#pragma once

#include "base/db/DBManager.h"
#include "base/model/VLFamilyInfo.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

// The family rank lists last received, in FamilyRankList. type tells the
// lists apart (0 the week's leaders, 1 yesterday, 2 the rest of the week,
// 3 the new families); a save replaces one list whole.
class VLFamilyListDBManager {
public:
    static constexpr int64_t kVersion = 1;

    static const std::shared_ptr<VLFamilyListDBManager>& sharedManager();
    explicit VLFamilyListDBManager(std::shared_ptr<DBManager> db);

    void createTables();
    void clearTablesWithType(int32_t type);
    // Replaces list type with families, in order, stopping at the first row
    // that cannot be written; YES when every row was written.
    bool setFamilyList(const std::vector<std::shared_ptr<VLFamilyInfo>>& families, int32_t type);
    // Replaces several lists, in the order given, in one transaction: a row
    // that cannot be written leaves every list as it was. YES when all were
    // written.
    using TypedList = std::pair<int32_t, std::vector<std::shared_ptr<VLFamilyInfo>>>;
    bool setFamilyLists(const std::vector<TypedList>& lists);
    std::vector<std::shared_ptr<VLFamilyInfo>> getFamilyListWithType(int32_t type);
    void dropTables();

private:
    static bool writeList(DBConnection& db, const std::vector<std::shared_ptr<VLFamilyInfo>>& families,
                          int32_t type);

    std::shared_ptr<DBManager> m_dbMgr;
};
