/*
 * Runs TestDBManager through insert, update, query, delete, clear and drop on the table named
 * test, with a new database file for each test. Records are built by one helper and lists are
 * reduced to their keys by another, so expectations stay short and also fix the row order. Where
 * the state of the file itself matters, it is read by path beside the manager.
 */
#include "base/db/TestDBManager.h"
#include "tests/base/db/DBTestFiles.h"

#include <gtest/gtest.h>

using db_test::RawReader;
using db_test::TempDatabaseFolder;

namespace {

std::shared_ptr<TestDataInfo> person(std::string sid, std::string name, int64_t age, std::string addr) {
    auto info = std::make_shared<TestDataInfo>();
    info->setSid(std::move(sid));
    info->setName(std::move(name));
    info->setAge(age);
    info->setAddr(std::move(addr));
    return info;
}

std::vector<std::string> sids(const std::vector<std::shared_ptr<TestDataInfo>>& items) {
    std::vector<std::string> keys;
    for (const auto& item : items)
        keys.push_back(item->sid());
    return keys;
}

class TestDBManagerTest : public testing::Test {
protected:
    // The order of these members matters: the folder gives the path the database opens, and the
    // manager needs that database. They are destroyed in reverse, so the folder goes last.
    TempDatabaseFolder m_folder;
    std::shared_ptr<DBManager> m_db = std::make_shared<DBManager>(m_folder.file());
    TestDBManager m_manager{m_db};
};

} // namespace

TEST_F(TestDBManagerTest, theTableHasTheDeclaredColumns) {
    EXPECT_EQ(
        RawReader(m_folder.file()).tableInfo("test"),
        (std::vector<std::string>{"sid CHAR(32) pk notnull", "name CHAR(32)", "age INTEGER", "addr TEXT"}));
}

TEST_F(TestDBManagerTest, aMissingKeyAnswersNoAndLeavesTheRecordAsItWas) {
    auto kept = person("keep", "Kept", 7, "Nowhere");
    // The record is filled beforehand, so a query that cleared or half filled it on a miss would
    // be noticed.
    TestDataInfo record = *kept;
    EXPECT_FALSE(m_manager.queryItemWithID("absent", record));
    EXPECT_EQ(record.sid(), "keep");
    EXPECT_EQ(record.name(), "Kept");
    EXPECT_EQ(record.age(), 7);
    EXPECT_EQ(record.addr(), "Nowhere");
}

TEST_F(TestDBManagerTest, anEmptyTableAppendsNothing) {
    // The list starts with one entry because queryAllItems appends to what it is given and must
    // not clear it.
    std::vector<std::shared_ptr<TestDataInfo>> items{person("already", "", 0, "")};
    m_manager.queryAllItems(items);
    EXPECT_EQ(sids(items), std::vector<std::string>{"already"});
}

TEST_F(TestDBManagerTest, anUpdatedRecordReadsBackWithItsNewValues) {
    ASSERT_TRUE(m_manager.insertItem(person("1", "Ann", 30, "1 Hill Road")));
    EXPECT_TRUE(m_manager.updateItem(*person("1", "Bea", 41, "2 Vale Street")));
    TestDataInfo back;
    ASSERT_TRUE(m_manager.queryItemWithID("1", back));
    EXPECT_EQ(back.sid(), "1");
    EXPECT_EQ(back.name(), "Bea");
    EXPECT_EQ(back.age(), 41);
    EXPECT_EQ(back.addr(), "2 Vale Street");
}

TEST_F(TestDBManagerTest, aDuplicateKeyInABatchStopsThereAndKeepsTheRowsBefore) {
    ASSERT_TRUE(m_manager.insertItem(person("b", "B", 2, "")));
    EXPECT_FALSE(m_manager.insertItem(person("b", "again", 3, "")));
    // The row b is already stored, so a goes in, b collides and c is never tried. The result is b,
    // a: the batch is not undone as a whole.
    EXPECT_FALSE(
        m_manager.insertItems({person("a", "A", 1, ""), person("b", "B2", 2, ""), person("c", "C", 3, "")}));
    std::vector<std::shared_ptr<TestDataInfo>> items;
    m_manager.queryAllItems(items);
    EXPECT_EQ(sids(items), (std::vector<std::string>{"b", "a"}));
    // A stopped batch must leave the manager able to take the next one.
    EXPECT_TRUE(m_manager.insertItems({person("d", "D", 4, ""), person("e", "E", 5, "")}));
}

TEST_F(TestDBManagerTest, deleteClearAndDropEmptyTheTable) {
    m_manager.insertItems({person("1", "A", 1, ""), person("2", "B", 2, "")});
    EXPECT_TRUE(m_manager.deleteItem("1"));
    std::vector<std::shared_ptr<TestDataInfo>> items;
    m_manager.queryAllItems(items);
    EXPECT_EQ(sids(items), std::vector<std::string>{"2"});
    m_manager.clearTables();
    EXPECT_EQ(RawReader(m_folder.file()).count("SELECT count(*) FROM test"), 0);
    m_manager.dropTables();
    EXPECT_TRUE(RawReader(m_folder.file()).tableInfo("test").empty());
    // Inserting does not bring a dropped table back, so this reports failure.
    EXPECT_FALSE(m_manager.insertItem(person("3", "C", 3, "")));
}

TEST_F(TestDBManagerTest, missingRecordsAreAFaultOfTheCaller) {
    // A null record or an empty batch ends the process instead of returning false. EXPECT_DEATH
    // runs each call in a child process and looks for the text in its error output.
    EXPECT_DEATH(m_manager.insertItem(nullptr), "item");
    EXPECT_DEATH(m_manager.insertItems({}), "items && items.count");
}
