/*
 * Holds several family lists in the one table FamilyRankList, told apart by the type column. Both
 * setters go through writeList, which clears one type and inserts its new rows on the connection
 * of the caller's transaction. They differ on failure: setFamilyList keeps what was written, while
 * setFamilyLists undoes the whole batch. Reading takes one type and returns its rows in the order
 * they were saved.
 */
#include "base/db/VLFamilyListDBManager.h"

#include "base/db/DBTableMigrator.h"

namespace {

constexpr const char* kCreateFamilyListTable =
    "CREATE TABLE IF NOT EXISTS FamilyRankList (fid INTEGER, fname VARCHAR(32), funame VARCHAR(32), "
    "fhotcost INTEGER, fsort INTEGER, fpic VARCHAR(32), fmembers INTEGER, fworks INTEGER, fbadge "
    "VARCHAR(32), "
    "flevel INTEGER, type INTEGER)";
constexpr const char* kClearList = "DELETE FROM FamilyRankList where type=?";
constexpr const char* kInsertFamily = "INSERT INTO FamilyRankList (fid, fname, funame, fhotcost, fsort, "
                                      "fpic, fmembers, fworks, fbadge, flevel, "
                                      "type) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
// Rows of different types share one rowid sequence. If type 1 has rows 1 to 3 and type 2 has rows
// 4 and 5, saving type 1 again starts at 6, and the order within each type still holds.
constexpr const char* kReadList = "SELECT *  FROM FamilyRankList where type=? ORDER BY rowid";
constexpr const char* kDropFamilyListTable = "DROP TABLE FamilyRankList";

} // namespace

const std::shared_ptr<VLFamilyListDBManager>& VLFamilyListDBManager::sharedManager() {
    static const auto manager = std::make_shared<VLFamilyListDBManager>(DBManager::defaultMgr());
    return manager;
}

VLFamilyListDBManager::VLFamilyListDBManager(std::shared_ptr<DBManager> db) : m_dbMgr(std::move(db)) {
    DBTableMigrator(m_dbMgr, {{kCreateFamilyListTable}, kVersion, "kFamilyListDBManagerVersion", {}}).run();
}

void VLFamilyListDBManager::createTables() {
    m_dbMgr->inDatabase([](DBConnection& db) { db.update(kCreateFamilyListTable); });
}

void VLFamilyListDBManager::clearTablesWithType(int32_t type) {
    m_dbMgr->inDatabase([&](DBConnection& db) { db.update(kClearList, {type}); });
}

bool VLFamilyListDBManager::writeList(DBConnection& db,
                                      const std::vector<std::shared_ptr<VLFamilyInfo>>& families,
                                      int32_t type) {
    // Clearing is limited to this type, so the other lists stay as they are. An empty families
    // vector therefore just empties this one list.
    db.update(kClearList, {type});
    for (const auto& family : families) {
        if (!family)
            continue;
        const VLFamilyInfo& f = *family;
        // The type bound here is the argument, not a field of the record, so the rows are found
        // again under the type they were saved with.
        if (!db.update(kInsertFamily, {f.fid, f.fname, f.funame, f.fhotcost, f.fsort, f.fpic, f.fmembers,
                                       f.fworks, f.fbadge, f.flevel, type}))
            return false;
    }
    return true;
}

bool VLFamilyListDBManager::setFamilyList(const std::vector<std::shared_ptr<VLFamilyInfo>>& families,
                                          int32_t type) {
    bool written = true;
    // One transaction for the whole replacement; the rows written before a
    // failure stay, as they would without it.
    m_dbMgr->inTransaction([&](DBConnection& db) {
        written = writeList(db, families, type);
        // Answering true commits even when writeList stopped early; the failure reaches the caller
        // through written.
        return true;
    });
    // An empty list leaves written true whatever the state of the database, so the answer also
    // requires it to be open.
    return written && m_dbMgr->isOpen();
}

bool VLFamilyListDBManager::setFamilyLists(const std::vector<TypedList>& lists) {
    return m_dbMgr->inTransaction([&](DBConnection& db) {
        // Lists are written in order, and a failure in a later one also undoes the earlier ones.
        // If type 1 is written and type 2 then fails, both keep their old rows. When a type occurs
        // twice, the second list clears the first and replaces it.
        for (const auto& [type, families] : lists)
            if (!writeList(db, families, type))
                return false;
        return true;
    });
}

std::vector<std::shared_ptr<VLFamilyInfo>> VLFamilyListDBManager::getFamilyListWithType(int32_t type) {
    return m_dbMgr->inDatabase([&](DBConnection& db) {
        std::vector<std::shared_ptr<VLFamilyInfo>> families;
        auto rows = db.query(kReadList, {type});
        while (rows.next()) {
            // The record's fields come from the row except type, which is not copied; the caller
            // already knows it from the argument.
            auto family = std::make_shared<VLFamilyInfo>();
            family->fid = rows.int64("fid");
            family->fname = rows.text("fname");
            family->funame = rows.text("funame");
            family->fhotcost = rows.int64("fhotcost");
            family->fsort = rows.int64("fsort");
            family->fpic = rows.text("fpic");
            family->fmembers = rows.int64("fmembers");
            family->fworks = rows.int64("fworks");
            family->fbadge = rows.text("fbadge");
            family->flevel = rows.int64("flevel");
            families.push_back(std::move(family));
        }
        return families;
    });
}

void VLFamilyListDBManager::dropTables() {
    // Reads and writes fail after this until createTables is called, and a second drop is an error
    // in SQLite.
    m_dbMgr->inDatabase([](DBConnection& db) { db.update(kDropFamilyListTable); });
}
