/*
 * Stores a list of gifts in one SQLite table keyed by the gift's id. Saving clears and refills the
 * table inside a single transaction, while insertItem() adds one row; both go through insert(),
 * which fixes the order of the bound values. Loading turns each row back into a GiftInfo. Dropping
 * the table also resets the stored version, which the migrator reads when a manager is next made.
 */
#include "base/db/GiftDBManager.h"

#include "base/db/DBTableMigrator.h"

#include <cstdio>
#include <cstdlib>

namespace {

// The primary key makes SQLite refuse a second row with the same id.
constexpr const char* kCreateGiftTable =
    "CREATE TABLE IF NOT EXISTS gift (id INTEGER PRIMARY KEY NOT NULL, gift_name CHAR(256), qc_value "
    "INTEGER, "
    "wealth_value INTEGER, popular_point INTEGER, g_limit INTEGER, g_days INTEGER, g_sort INTEGER, "
    "is_luxurybi INTEGER)";
constexpr const char* kClearGiftTable = "DELETE FROM gift";
constexpr const char* kDropGiftTable = "DROP TABLE gift";
constexpr const char* kInsertGift =
    "INSERT INTO gift (id, gift_name, qc_value, wealth_value, popular_point, "
    "g_limit, g_days, g_sort, is_luxurybi) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)";
constexpr const char* kLoadGifts = "SELECT *  FROM gift";

} // namespace

const std::shared_ptr<GiftDBManager>& GiftDBManager::sharedManager() {
    static const auto manager = std::make_shared<GiftDBManager>(DBManager::defaultMgr());
    return manager;
}

GiftDBManager::GiftDBManager(std::shared_ptr<DBManager> db) : m_dbMgr(std::move(db)) {
    // The empty braces at the end are the upgrade steps: version 1 has none.
    DBTableMigrator(m_dbMgr, {{kCreateGiftTable}, kVersion, "kGiftDBManagerVersion", {}}).run();
}

void GiftDBManager::createTables() {
    m_dbMgr->inDatabase([](DBConnection& db) { db.update(kCreateGiftTable); });
}

void GiftDBManager::saveGiftInfoList(const std::vector<std::shared_ptr<GiftInfo>>& gifts) {
    m_dbMgr->inTransaction([&](DBConnection& db) {
        db.update(kClearGiftTable);
        for (const auto& gift : gifts) {
            // Null entries are skipped, and the result of insert() is ignored: ids 5, 7, 5 leave
            // two rows, with the first 5 kept.
            if (gift)
                insert(db, *gift);
        }
        return true;
    });
}

bool GiftDBManager::insertItem(const std::shared_ptr<GiftInfo>& gift) {
    // Unlike saveGiftInfoList(), which skips a null gift, this ends the process.
    if (!gift) {
        std::fprintf(stderr, "base/db/GiftDBManager: assertion failed: giftInfo\n");
        std::abort();
    }
    return m_dbMgr->inDatabase([&](DBConnection& db) { return insert(db, *gift); });
}

bool GiftDBManager::insert(DBConnection& db, const GiftInfo& gift) {
    // The values follow the column list of kInsertGift; sort and is_luxurybi are stored as 1 or 0.
    return db.update(kInsertGift,
                     {gift.giftID, gift.giftName, gift.qc_value, gift.wealth_value, gift.popular_point,
                      gift.limit, gift.days, gift.sort ? 1 : 0, gift.is_luxurybi ? 1 : 0});
}

std::vector<std::shared_ptr<GiftInfo>> GiftDBManager::loadGiftInfoList() {
    return m_dbMgr->inDatabase([](DBConnection& db) {
        std::vector<std::shared_ptr<GiftInfo>> gifts;
        auto rows = db.query(kLoadGifts);
        while (rows.next()) {
            auto gift = std::make_shared<GiftInfo>();
            gift->giftID = rows.int64("id");
            gift->giftName = rows.text("gift_name");
            gift->qc_value = rows.int64("qc_value");
            gift->wealth_value = rows.int64("wealth_value");
            gift->popular_point = rows.int64("popular_point");
            gift->limit = rows.int64("g_limit");
            gift->days = rows.int64("g_days");
            gift->sort = rows.int64("g_sort") != 0;
            gift->is_luxurybi = rows.boolean("is_luxurybi");
            gifts.push_back(std::move(gift));
        }
        return gifts;
    });
}

// The table and its stored version stay, so inserts go on working.
void GiftDBManager::clearTables() {
    m_dbMgr->inDatabase([](DBConnection& db) { db.update(kClearGiftTable); });
}

void GiftDBManager::dropTables() {
    m_dbMgr->inDatabase([](DBConnection& db) { db.update(kDropGiftTable); });
    // Version 0 makes the next migrator run take its nothing-stored path: create the table, then
    // store kVersion.
    ConfigDBManager::managerFor(m_dbMgr)->setGiftDBManagerVersion(0);
}
