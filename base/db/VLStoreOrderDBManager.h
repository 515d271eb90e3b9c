#pragma once

#include "base/db/DBManager.h"

#include <memory>
#include <optional>
#include <string>

// The store purchases waiting for the pay server's word, in StoreOrderList:
// the customer id the pay server issued, the user it was issued to and the
// product bought. A purchase is verified with its own order even when it
// completes after its screen closed or after a restart; the row goes once
// the pay server has answered for good. No session id is kept.
class VLStoreOrderDBManager {
public:
    static constexpr int64_t kVersion = 1;
    static constexpr const char* kCreateTable =
        "CREATE TABLE IF NOT EXISTS StoreOrderList (cid VARCHAR(64) PRIMARY KEY, uid VARCHAR(64), "
        "productId VARCHAR(128), created TIMESTAMP default (datetime('now')))";

    struct Order {
        std::string cid;
        std::string uid;
        std::string productId;
    };

    static const std::shared_ptr<VLStoreOrderDBManager>& defaultManager();
    explicit VLStoreOrderDBManager(std::shared_ptr<DBManager> db);

    void clearTables();
    bool addOrder(const Order& order);
    std::optional<Order> orderWithCid(const std::string& cid);
    // The oldest waiting order of the user for the product.
    std::optional<Order> oldestOrder(const std::string& uid, const std::string& productId);
    bool removeOrder(const std::string& cid);

private:
    std::shared_ptr<DBManager> m_dbMgr;
};
