/*
 * Stores, changes and reads back rows of the table test, keyed by sid, through a shared DBManager.
 * The constructor creates the table, so a manager can be used as soon as it is made. Each
 * operation hands inDatabase a block that runs a fixed statement with values bound to its question
 * marks, and the operations with a result return the block's answer. Rows travel as TestDataInfo
 * records, written from their getters and filled through their setters.
 */
#include "base/db/TestDBManager.h"

#include <cstdio>
#include <cstdlib>

namespace {

// IF NOT EXISTS lets every new manager run this again, but a table already there keeps its old
// columns when this text changes.
constexpr const char* kCreateTestTable =
    "CREATE TABLE IF NOT EXISTS test (sid        CHAR(32) PRIMARY KEY NOT NULL, "
    "name       CHAR(32) , age        INTEGER , addr       TEXT)";
constexpr const char* kClearTestTable = "DELETE FROM test";
// Without IF EXISTS, SQLite reports an error when the table is already gone. After a drop the
// other statements fail until createTables runs again.
constexpr const char* kDropTestTable = "DROP TABLE test";
constexpr const char* kInsertTestItem = "INSERT INTO test (sid, name, age, addr) VALUES (?,?,?,?)";
constexpr const char* kInsertItems = "INSERT INTO test (sid, name, age, addr) VALUES(?, ?, ?, ?)";
constexpr const char* kDeleteItem = "DELETE FROM test where sid=?";
constexpr const char* kUpdateItem = "UPDATE test set name = ?, age=?, addr=? where sid=?";
constexpr const char* kQueryItem = "SELECT name, age, addr FROM test where sid = ?";
constexpr const char* kQueryAll = "SELECT sid, name, age, addr FROM test";

// A missing record is a fault of the calling code.
void require(bool condition, const char* text) {
    if (condition)
        return;
    std::fprintf(stderr, "base/db/TestDBManager: assertion failed: %s\n", text);
    std::abort();
}

} // namespace

const std::shared_ptr<TestDBManager>& TestDBManager::sharedManager() {
    static const auto manager = std::make_shared<TestDBManager>(DBManager::defaultMgr());
    return manager;
}

TestDBManager::TestDBManager(std::shared_ptr<DBManager> db) : m_dbMgr(std::move(db)) {
    createTables();
}

void TestDBManager::createTables() {
    m_dbMgr->inDatabase([](DBConnection& db) { db.update(kCreateTestTable); });
}

void TestDBManager::clearTables() {
    m_dbMgr->inDatabase([](DBConnection& db) { db.update(kClearTestTable); });
}

void TestDBManager::dropTables() {
    m_dbMgr->inDatabase([](DBConnection& db) { db.update(kDropTestTable); });
}

bool TestDBManager::insertItem(const std::shared_ptr<TestDataInfo>& item) {
    require(item != nullptr, "item");
    return m_dbMgr->inDatabase([&](DBConnection& db) {
        return db.update(kInsertTestItem, {item->sid(), item->name(), item->age(), item->addr()});
    });
}

bool TestDBManager::insertItems(const std::vector<std::shared_ptr<TestDataInfo>>& items) {
    // An empty list ends the process here, so written is set by at least one insert before it is
    // returned.
    require(!items.empty(), "items && items.count");
    return m_dbMgr->inDatabase([&](DBConnection& db) {
        bool written = false;
        for (const auto& item : items) {
            require(item != nullptr, "item");
            // With sids a, b, a and an empty table, two rows are written, the third breaks the
            // primary key, and the answer is false with a and b kept.
            written = db.update(kInsertItems, {item->sid(), item->name(), item->age(), item->addr()});
            if (!written)
                break;
        }
        return written;
    });
}

bool TestDBManager::deleteItem(std::string_view sid) {
    return m_dbMgr->inDatabase([&](DBConnection& db) { return db.update(kDeleteItem, {sid}); });
}

bool TestDBManager::updateItem(const TestDataInfo& item) {
    return m_dbMgr->inDatabase([&](DBConnection& db) {
        // Values are bound by position, so sid comes last to meet the where clause.
        return db.update(kUpdateItem, {item.name(), item.age(), item.addr(), item.sid()});
    });
}

bool TestDBManager::queryItemWithID(std::string_view sid, TestDataInfo& item) {
    return m_dbMgr->inDatabase([&](DBConnection& db) {
        auto rows = db.query(kQueryItem, {sid});
        if (!rows.next())
            return false;
        // The query does not select sid, so the key comes from the argument.
        item.setSid(std::string(sid));
        item.setName(rows.text("name"));
        item.setAge(rows.int64("age"));
        item.setAddr(rows.text("addr"));
        return true;
    });
}

void TestDBManager::queryAllItems(std::vector<std::shared_ptr<TestDataInfo>>& items) {
    m_dbMgr->inDatabase([&](DBConnection& db) {
        auto rows = db.query(kQueryAll);
        while (rows.next()) {
            auto item = std::make_shared<TestDataInfo>();
            item->setSid(rows.text("sid"));
            item->setName(rows.text("name"));
            item->setAge(rows.int64("age"));
            item->setAddr(rows.text("addr"));
            items.push_back(std::move(item));
        }
    });
}
