/*
 * Records purchase orders in a SQLite table keyed by cid. addOrder writes a row, which can then be
 * found by its cid or, when just the user and product are known, as the oldest match. Neither
 * look-up removes or marks the row, so an order keeps being found until removeOrder or clearTables
 * deletes it.
 */
#include "base/db/VLStoreOrderDBManager.h"

#include "base/db/DBTableMigrator.h"

namespace {

constexpr const char* kClearStoreOrderTable = "DELETE FROM StoreOrderList";
// created is left out, so SQLite fills in its default. Adding a cid again replaces the whole row
// and renews that time: with A added first, B second and then A again, B becomes the oldest.
constexpr const char* kInsertOrder =
    "INSERT OR REPLACE INTO StoreOrderList (cid, uid, productId) VALUES(?, ?, ?)";
constexpr const char* kReadByCid = "SELECT cid, uid, productId FROM StoreOrderList WHERE cid = ?";
// created holds whole seconds, so two orders of the same second tie. rowid then puts the one
// inserted first ahead.
constexpr const char* kReadOldest =
    "SELECT cid, uid, productId FROM StoreOrderList WHERE uid = ? AND productId = ? "
    "ORDER BY created, rowid LIMIT 1";
constexpr const char* kDeleteOrder = "DELETE FROM StoreOrderList WHERE cid = ?";

} // namespace

const std::shared_ptr<VLStoreOrderDBManager>& VLStoreOrderDBManager::defaultManager() {
    static const auto manager = std::make_shared<VLStoreOrderDBManager>(DBManager::defaultMgr());
    return manager;
}

VLStoreOrderDBManager::VLStoreOrderDBManager(std::shared_ptr<DBManager> db) : m_dbMgr(std::move(db)) {
    DBTableMigrator(m_dbMgr, {{kCreateTable}, kVersion, "kStoreOrderDBManagerVersion", {}}).run();
}

void VLStoreOrderDBManager::clearTables() {
    m_dbMgr->inDatabase([](DBConnection& db) { db.update(kClearStoreOrderTable); });
}

bool VLStoreOrderDBManager::addOrder(const Order& order) {
    return m_dbMgr->inDatabase([&](DBConnection& db) {
        return db.update(kInsertOrder, {order.cid, order.uid, order.productId});
    });
}

std::optional<VLStoreOrderDBManager::Order> VLStoreOrderDBManager::orderWithCid(const std::string& cid) {
    // The return type is spelled out because nullopt and an Order would not deduce to one type.
    return m_dbMgr->inDatabase([&](DBConnection& db) -> std::optional<Order> {
        auto rows = db.query(kReadByCid, {cid});
        if (!rows.next())
            return std::nullopt;
        return Order{rows.text("cid"), rows.text("uid"), rows.text("productId")};
    });
}

std::optional<VLStoreOrderDBManager::Order> VLStoreOrderDBManager::oldestOrder(const std::string& uid,
                                                                               const std::string& productId) {
    return m_dbMgr->inDatabase([&](DBConnection& db) -> std::optional<Order> {
        auto rows = db.query(kReadOldest, {uid, productId});
        if (!rows.next())
            return std::nullopt;
        return Order{rows.text("cid"), rows.text("uid"), rows.text("productId")};
    });
}

bool VLStoreOrderDBManager::removeOrder(const std::string& cid) {
    return m_dbMgr->inDatabase([&](DBConnection& db) { return db.update(kDeleteOrder, {cid}); });
}
