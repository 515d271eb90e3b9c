/*
 * Saves a feed of VLFamilyDynamicInfo records as rows of FamilyDynamicInfoList and reads them back
 * in the same order. The constructor has the migrator set up the table. A save clears the table
 * and inserts the new rows inside one transaction, and the order survives because reading sorts by
 * rowid.
 */
#include "base/db/VLFamilyDBManager.h"

#include "base/db/DBTableMigrator.h"

namespace {

// No column is a key, so the same fid may appear in several rows, one for each feed item.
constexpr const char* kCreateFamilyTable =
    "CREATE TABLE IF NOT EXISTS FamilyDynamicInfoList (fid INTEGER, fname VARCHAR(32), fpic VARCHAR(32), "
    "type INTEGER, tm INTEGER, nick VARCHAR(32), level INTEGER, wid INTEGER, wname VARCHAR(32), "
    "wpic VARCHAR(32), uname VARCHAR(32), upic VARCHAR(32), wealth INTEGER)";
constexpr const char* kClearFamilyTable = "DELETE FROM FamilyDynamicInfoList";
constexpr const char* kInsertFamilyItem =
    "INSERT INTO FamilyDynamicInfoList (fid, fname, fpic, type, tm, nick, "
    "level, wid, wname, wpic, uname, upic, "
    "wealth) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
// SQLite gives each inserted row a higher rowid than those present, so this order is the order of
// saving.
constexpr const char* kReadAll = "SELECT *  FROM FamilyDynamicInfoList ORDER BY rowid";

} // namespace

const std::shared_ptr<VLFamilyDBManager>& VLFamilyDBManager::sharedManager() {
    static const auto manager = std::make_shared<VLFamilyDBManager>(DBManager::defaultMgr());
    return manager;
}

VLFamilyDBManager::VLFamilyDBManager(std::shared_ptr<DBManager> db) : m_dbMgr(std::move(db)) {
    DBTableMigrator(m_dbMgr, {{kCreateFamilyTable}, kVersion, "kFamilyDBManagerVersion", {}}).run();
}

void VLFamilyDBManager::createTables() {
    m_dbMgr->inDatabase([](DBConnection& db) { db.update(kCreateFamilyTable); });
}

void VLFamilyDBManager::clearTables() {
    m_dbMgr->inDatabase([](DBConnection& db) { db.update(kClearFamilyTable); });
}

bool VLFamilyDBManager::setFamilyDynamicInfoList(
    const std::vector<std::shared_ptr<VLFamilyDynamicInfo>>& items) {
    // It starts as true so that an empty list, which only clears the table, counts as a success.
    bool written = true;
    m_dbMgr->inTransaction([&](DBConnection& db) {
        db.update(kClearFamilyTable);
        for (const auto& item : items) {
            // Null entries are skipped and do not turn the answer to NO.
            if (!item)
                continue;
            const VLFamilyDynamicInfo& i = *item;
            written = db.update(kInsertFamilyItem, {i.fid, i.fname, i.fpic, i.type, i.tm, i.nick, i.level,
                                                    i.wid, i.wname, i.wpic, i.uname, i.upic, i.wealth});
            if (!written)
                break;
        }
        // The block answers true even after a failed insert, so the transaction is committed. If
        // the third of five rows fails, the table holds the first two, the old feed is gone and
        // the caller gets NO through written.
        return true;
    });
    // written changes only inside the block, so with an empty list it says nothing about the
    // database. The isOpen test keeps a closed one from answering YES.
    return written && m_dbMgr->isOpen();
}

std::vector<std::shared_ptr<VLFamilyDynamicInfo>> VLFamilyDBManager::getFriendsDynamicInfoList() {
    return m_dbMgr->inDatabase([](DBConnection& db) {
        std::vector<std::shared_ptr<VLFamilyDynamicInfo>> items;
        auto rows = db.query(kReadAll);
        while (rows.next()) {
            auto item = std::make_shared<VLFamilyDynamicInfo>();
            item->fid = rows.int64("fid");
            item->fname = rows.text("fname");
            item->fpic = rows.text("fpic");
            item->type = rows.int64("type");
            item->tm = rows.int64("tm");
            item->nick = rows.text("nick");
            item->level = rows.int64("level");
            item->wid = rows.int64("wid");
            item->wname = rows.text("wname");
            item->wpic = rows.text("wpic");
            item->uname = rows.text("uname");
            item->upic = rows.text("upic");
            item->wealth = rows.int64("wealth");
            items.push_back(std::move(item));
        }
        return items;
    });
}
