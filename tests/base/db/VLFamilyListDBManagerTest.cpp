/*
 * Covers two caches that share one database: family lists in FamilyRankList, told apart by a type
 * number, and the family feed in FamilyDynamicInfoList. Saving a list replaces the rows of its own
 * type only, while saving the feed replaces the whole table. Neither save is undone when an insert
 * fails partway, so the rows before the failure stay. The helpers fill in more fields than the
 * tables have columns, which shows what is lost between a save and a read.
 */
#include "base/db/VLFamilyListDBManager.h"
#include "base/db/ConfigDBManager.h"
#include "base/db/VLFamilyDBManager.h"
#include "tests/base/db/RecordTablesFixture.h"

#include <gtest/gtest.h>

using record_tables::DatabaseFile;

namespace {

std::shared_ptr<VLFamilyInfo> family(int64_t fid) {
    auto info = std::make_shared<VLFamilyInfo>();
    info->fid = fid;
    info->fname = "family " + std::to_string(fid);
    info->funame = "leader";
    // Derived from fid so that rows differ: family 9 gets a cost of 18 and a sort value of 9 % 7 =
    // 2.
    info->fhotcost = fid * 2;
    info->fsort = fid % 7;
    info->fpic = "pic";
    info->fmembers = 3;
    info->fworks = 4;
    info->fbadge = "B";
    info->flevel = 5;
    // This text and the two fields after flevel that follow it have no column, so they must come
    // back at their defaults.
    info->intro = "not kept";
    info->relationRole = 1;
    info->transfer = true;
    return info;
}

std::shared_ptr<VLFamilyDynamicInfo> feedItem(int64_t wid) {
    auto item = std::make_shared<VLFamilyDynamicInfo>();
    item->fid = 1;
    item->fname = "f";
    item->fpic = "fp";
    item->type = 2;
    item->tm = 1400000000;
    item->nick = "n";
    item->level = 3;
    item->wid = wid;
    item->wname = "w";
    item->wpic = "wp";
    // Set to true because the feed table has no column for it; a read must give false.
    item->ismv = true;
    item->uname = "u";
    item->upic = "up";
    item->wealth = 99;
    return item;
}

std::vector<int64_t> fids(const std::vector<std::shared_ptr<VLFamilyInfo>>& families) {
    std::vector<int64_t> found;
    for (const auto& f : families)
        found.push_back(f->fid);
    return found;
}

class FamilyCachesTest : public testing::Test {
protected:
    // The file must come before the database, and the database before both managers, as each is
    // built from the one above.
    DatabaseFile m_file;
    std::shared_ptr<DBManager> m_db = m_file.open();
    VLFamilyListDBManager m_lists{m_db};
    VLFamilyDBManager m_feed{m_db};
};

} // namespace

TEST_F(FamilyCachesTest, freshInstallMakesBothTablesAndStoresEachVersion) {
    db_test::RawReader reader(m_file.path());
    EXPECT_EQ(
        reader.tableInfo("FamilyRankList"),
        (std::vector<std::string>{"fid INTEGER", "fname VARCHAR(32)", "funame VARCHAR(32)",
                                  "fhotcost INTEGER", "fsort INTEGER", "fpic VARCHAR(32)", "fmembers INTEGER",
                                  "fworks INTEGER", "fbadge VARCHAR(32)", "flevel INTEGER", "type INTEGER"}));
    // The column lists are compared in order, so adding, moving or retyping a column needs a
    // change here.
    EXPECT_EQ(reader.tableInfo("FamilyDynamicInfoList"),
              (std::vector<std::string>{"fid INTEGER", "fname VARCHAR(32)", "fpic VARCHAR(32)",
                                        "type INTEGER", "tm INTEGER", "nick VARCHAR(32)", "level INTEGER",
                                        "wid INTEGER", "wname VARCHAR(32)", "wpic VARCHAR(32)",
                                        "uname VARCHAR(32)", "upic VARCHAR(32)", "wealth INTEGER"}));
    auto settings = ConfigDBManager::managerFor(m_db);
    EXPECT_EQ(settings->familyListDBManagerVersion(), 1);
    EXPECT_EQ(settings->familyDBManagerVersion(), 1);
}

TEST(FamilyCaches, storedLaterVersionsAreKept) {
    DatabaseFile file;
    // Each cache has a version key of its own, and both must survive a start by managers that
    // would themselves store 1.
    file.writeVersion("kFamilyListDBManagerVersion", 2);
    file.writeVersion("kFamilyDBManagerVersion", 2);
    auto db = file.open();
    VLFamilyListDBManager lists(db);
    VLFamilyDBManager feed(db);
    EXPECT_EQ(ConfigDBManager::managerFor(db)->familyListDBManagerVersion(), 2);
    EXPECT_EQ(ConfigDBManager::managerFor(db)->familyDBManagerVersion(), 2);
}

TEST_F(FamilyCachesTest, listSaveReplacesOnlyItsOwnList) {
    // One neighbour list on each side of type 2 and one at 0, holding families 100, 101 and 103,
    // to show that the save below leaves them alone.
    for (int32_t type : {0, 1, 3})
        ASSERT_TRUE(m_lists.setFamilyList({family(100 + type)}, type));
    // The ids are in no sorted order, and neither are their sort values 2, 3, 0, 1, 5, so the read
    // has to return the order of saving. 2147483653 is 6 above the largest signed 32-bit number
    // and would turn negative if cut to 32 bits.
    ASSERT_TRUE(m_lists.setFamilyList({family(9), family(3), family(2147483653LL), family(1), family(5)}, 2));
    EXPECT_EQ(fids(m_lists.getFamilyListWithType(2)), (std::vector<int64_t>{9, 3, 2147483653LL, 1, 5}));
    for (int32_t type : {0, 1, 3})
        EXPECT_EQ(fids(m_lists.getFamilyListWithType(type)), std::vector<int64_t>{100 + type});

    auto read = m_lists.getFamilyListWithType(2)[0];
    EXPECT_EQ(read->fname, "family 9");
    EXPECT_EQ(read->funame, "leader");
    EXPECT_EQ(read->fhotcost, 18);
    EXPECT_EQ(read->fsort, 2);
    EXPECT_EQ(read->fbadge, "B");
    EXPECT_EQ(read->flevel, 5);
    EXPECT_FALSE(read->intro);
    EXPECT_EQ(read->relationRole, 0);
    EXPECT_FALSE(read->transfer);

    // Saving an empty list is a valid way to clear one type, and it succeeds.
    EXPECT_TRUE(m_lists.setFamilyList({}, 2));
    EXPECT_TRUE(m_lists.getFamilyListWithType(2).empty());
    EXPECT_EQ(m_lists.getFamilyListWithType(1).size(), 1u);
}

TEST_F(FamilyCachesTest, failedInsertStopsTheSaveAndKeepsTheRowsBeforeIt) {
    // Two inserts pass and the third fails. Families 1 and 2 stay, and 4 is not stored either.
    record_tables::failInsertAfter(m_db, "FamilyRankList", 2);
    EXPECT_FALSE(m_lists.setFamilyList({family(1), family(2), family(3), family(4)}, 2));
    EXPECT_EQ(fids(m_lists.getFamilyListWithType(2)), (std::vector<int64_t>{1, 2}));

    record_tables::failInsertAfter(m_db, "FamilyDynamicInfoList", 2);
    EXPECT_FALSE(m_feed.setFamilyDynamicInfoList({feedItem(1), feedItem(2), feedItem(3)}));
    // The feed is read through getFriendsDynamicInfoList, although it was saved as family items.
    EXPECT_EQ(m_feed.getFriendsDynamicInfoList().size(), 2u);
}

TEST_F(FamilyCachesTest, feedSaveReplacesEveryEarlierRow) {
    ASSERT_TRUE(m_feed.setFamilyDynamicInfoList({feedItem(1), feedItem(2)}));
    // Nothing of the first save may remain: items 1 and 2 are gone, and the wide id 3000000000
    // comes back whole.
    ASSERT_TRUE(m_feed.setFamilyDynamicInfoList({feedItem(7), feedItem(3000000000LL)}));
    auto items = m_feed.getFriendsDynamicInfoList();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->wid, 7);
    EXPECT_EQ(items[1]->wid, 3000000000LL);
    EXPECT_EQ(items[0]->fname, "f");
    EXPECT_EQ(items[0]->nick, "n");
    EXPECT_EQ(items[0]->tm, 1400000000);
    EXPECT_EQ(items[0]->upic, "up");
    EXPECT_EQ(items[0]->wealth, 99);
    EXPECT_FALSE(items[0]->ismv);
    m_feed.clearTables();
    EXPECT_TRUE(m_feed.getFriendsDynamicInfoList().empty());
}
