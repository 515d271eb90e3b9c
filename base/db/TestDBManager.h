#pragma once

#include "base/db/DBManager.h"
#include "base/db/TestDataInfo.h"

#include <memory>
#include <string_view>
#include <vector>

// The developer test table "test": the smallest complete table manager, used
// by the database factory's self-test and as the database layer's reference.
// It keeps no schema version. Every operation is one block on the queue.
class TestDBManager {
public:
    static const std::shared_ptr<TestDBManager>& sharedManager();
    explicit TestDBManager(std::shared_ptr<DBManager> db);

    void createTables();
    void clearTables();
    void dropTables();

    bool insertItem(const std::shared_ptr<TestDataInfo>& item);
    // Inserts in order and stops at the first failure, keeping the rows before
    // it; answers whether the last insert tried was written.
    bool insertItems(const std::vector<std::shared_ptr<TestDataInfo>>& items);
    bool deleteItem(std::string_view sid);
    bool updateItem(const TestDataInfo& item);
    // Fills item with the key and the row's values when there is a row;
    // otherwise answers NO and leaves item as it was.
    bool queryItemWithID(std::string_view sid, TestDataInfo& item);
    // Appends one new record per row, in table order.
    void queryAllItems(std::vector<std::shared_ptr<TestDataInfo>>& items);

private:
    std::shared_ptr<DBManager> m_dbMgr;
};
