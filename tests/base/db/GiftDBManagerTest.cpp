/*
 * Exercises the gift table through GiftDBManager: its creation and stored version, saving and
 * loading whole lists, single inserts, and dropping the table. Tests on the fixture share one file
 * and one open database, with a gift manager already built on it, so the table exists before a
 * test body starts. The version is checked through the settings store of the same database.
 */
#include "base/db/GiftDBManager.h"
#include "base/db/ConfigDBManager.h"
#include "tests/base/db/RecordTablesFixture.h"

#include <gtest/gtest.h>

using record_tables::DatabaseFile;

namespace {

// Amounts are multiples of the id, so mixed-up columns show: id 3 gives 30, 33 and 36. Odd ids set
// sort and even ids set is_luxurybi, so the two flags differ in each gift.
std::shared_ptr<GiftInfo> gift(int64_t id, const std::string& name) {
    auto info = std::make_shared<GiftInfo>();
    info->giftID = id;
    info->giftName = name;
    info->qc_value = id * 10;
    info->wealth_value = id * 11;
    info->popular_point = id * 12;
    info->fan_qc = 5;
    info->fan_bk = 6;
    info->limit = 2;
    info->days = 30;
    info->sort = id % 2 == 1;
    info->is_luxurybi = id % 2 == 0;
    return info;
}

std::vector<int64_t> ids(const std::vector<std::shared_ptr<GiftInfo>>& gifts) {
    std::vector<int64_t> found;
    for (const auto& g : gifts)
        found.push_back(g->giftID);
    return found;
}

class GiftDBManagerTest : public testing::Test {
protected:
    // The order matters: the file must exist before it is opened, and the database must be open
    // before the manager is built on it.
    DatabaseFile m_file;
    std::shared_ptr<DBManager> m_db = m_file.open();
    GiftDBManager m_gifts{m_db};
};

} // namespace

TEST_F(GiftDBManagerTest, freshInstallMakesTheTableAndStoresVersionOne) {
    // The list has no column for fan_qc or fan_bk, which is why a loaded gift cannot bring them
    // back.
    EXPECT_EQ(db_test::RawReader(m_file.path()).tableInfo("gift"),
              (std::vector<std::string>{"id INTEGER pk notnull", "gift_name CHAR(256)", "qc_value INTEGER",
                                        "wealth_value INTEGER", "popular_point INTEGER", "g_limit INTEGER",
                                        "g_days INTEGER", "g_sort INTEGER", "is_luxurybi INTEGER"}));
    EXPECT_EQ(ConfigDBManager::managerFor(m_db)->giftDBManagerVersion(), 1);
}

TEST(GiftDBManager, storedLaterVersionIsKept) {
    DatabaseFile file;
    // Version 2 is above the 1 that a fresh install stores, and making the manager must not lower
    // it.
    file.writeVersion("kGiftDBManagerVersion", 2);
    auto db = file.open();
    GiftDBManager gifts(db);
    EXPECT_EQ(ConfigDBManager::managerFor(db)->giftDBManagerVersion(), 2);
}

TEST_F(GiftDBManagerTest, savedListLoadsBackEqualButForTheReceiversGains) {
    // 3000000000 does not fit in a signed 32-bit integer, so this id shows that the full width is
    // kept.
    std::vector<std::shared_ptr<GiftInfo>> saved = {gift(3, "rose"), gift(1, "it's"),
                                                    gift(3000000000LL, "wide")};
    m_gifts.saveGiftInfoList(saved);
    auto loaded = m_gifts.loadGiftInfoList();
    ASSERT_EQ(loaded.size(), saved.size());
    for (size_t i = 0; i < saved.size(); ++i) {
        // Works on a copy with the two unstored fields set to 0, so that the remaining fields can
        // be compared with one equality check.
        GiftInfo expected = *saved[i];
        expected.fan_qc = 0;
        expected.fan_bk = 0;
        // Gifts are matched by id, so this test does not depend on the order in which they load.
        const auto match = std::find_if(loaded.begin(), loaded.end(),
                                        [&](const auto& g) { return g->giftID == expected.giftID; });
        ASSERT_NE(match, loaded.end());
        EXPECT_EQ(**match, expected) << expected.giftID;
    }
    // Saving replaces the previous content, so an empty list leaves an empty table.
    m_gifts.saveGiftInfoList({});
    EXPECT_TRUE(m_gifts.loadGiftInfoList().empty());
}

TEST_F(GiftDBManagerTest, repeatedIdKeepsTheFirstAndTheRestAreStored) {
    // The second gift with id 1 is turned down, but saving goes on: id 4, which comes after it, is
    // still stored.
    m_gifts.saveGiftInfoList({gift(1, "first"), gift(2, "two"), gift(1, "second"), gift(4, "four")});
    auto loaded = m_gifts.loadGiftInfoList();
    EXPECT_EQ(ids(loaded), (std::vector<int64_t>{1, 2, 4}));
    EXPECT_EQ(loaded[0]->giftName, "first");
    EXPECT_FALSE(m_gifts.insertItem(gift(2, "again")));
    EXPECT_TRUE(m_gifts.insertItem(gift(9, "nine")));
}

TEST_F(GiftDBManagerTest, droppedTableRefusesInsertsUntilTheManagerIsMadeAgain) {
    m_gifts.saveGiftInfoList({gift(1, "a")});
    m_gifts.dropTables();
    EXPECT_EQ(ConfigDBManager::managerFor(m_db)->giftDBManagerVersion(), 0);
    // Dropping sets the stored version to 0 and leaves this manager without a table, so the insert
    // reports failure and loading gives an empty list.
    EXPECT_FALSE(m_gifts.insertItem(gift(2, "b")));
    EXPECT_TRUE(m_gifts.loadGiftInfoList().empty());
    // Constructing a manager creates the table again and stores version 1, after which inserts
    // succeed.
    GiftDBManager again(m_db);
    EXPECT_EQ(ConfigDBManager::managerFor(m_db)->giftDBManagerVersion(), 1);
    EXPECT_TRUE(again.insertItem(gift(2, "b")));
}

TEST(GiftDBManagerDeathTest, insertingNothingIsAProgrammingError) {
    DatabaseFile file;
    GiftDBManager gifts(file.open());
    // The call runs in a child process that must end abnormally, with "giftInfo" appearing in its
    // error output.
    EXPECT_DEATH(gifts.insertItem(nullptr), "giftInfo");
}
