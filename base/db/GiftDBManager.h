#pragma once

#include "base/db/DBManager.h"
#include "base/model/GiftInfo.h"

#include <memory>
#include <vector>

// The cached gift catalogue in the table gift, replaced whole on every save.
// The receiver's gains (fan_qc, fan_bk) have no column and read back 0.
class GiftDBManager {
public:
    static constexpr int64_t kVersion = 1;

    static const std::shared_ptr<GiftDBManager>& sharedManager();
    explicit GiftDBManager(std::shared_ptr<DBManager> db);

    // Clears the table and inserts every gift in order, in one transaction;
    // a gift that cannot be inserted (a repeated id) is passed over.
    void saveGiftInfoList(const std::vector<std::shared_ptr<GiftInfo>>& gifts);
    bool insertItem(const std::shared_ptr<GiftInfo>& gift);
    std::vector<std::shared_ptr<GiftInfo>> loadGiftInfoList();
    void clearTables();
    // Drops the table and stores version 0: the table comes back only when
    // the manager is made again, and inserts fail until then.
    void dropTables();

    void createTables();
    void upgrade() {}
    void upgrade(int64_t) {}
    void upgradeFrom1To2() {}

private:
    static bool insert(DBConnection& db, const GiftInfo& gift);

    std::shared_ptr<DBManager> m_dbMgr;
};
