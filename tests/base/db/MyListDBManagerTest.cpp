/*
 * Exercises MyListDBManager, which keeps many lists in the one MyList table and tells them apart
 * by the type column. Each test makes a DatabaseFile, opens it, builds a manager on the
 * connection, writes through setters and reads back through getters. The upgrade test differs: it
 * fills the file first, because the manager brings an old table up to date while it is being
 * constructed. Raw reads of the file confirm what the getters cannot show.
 */
#include "base/db/MyListDBManager.h"
#include "base/db/ConfigDBManager.h"
#include "tests/base/db/RecordTablesFixture.h"

#include <gtest/gtest.h>

#include <functional>

using record_tables::DatabaseFile;

namespace {

// Derives digest from rid, so rid 3 gets digest 6 and the two columns differ for nonzero ids. The
// type is left out because the setter that stores the row decides it.
std::shared_ptr<ListInfo> row(int64_t rid, const std::string& name, int64_t num = 0) {
    auto info = std::make_shared<ListInfo>();
    info->rid = rid;
    info->digest = rid * 2;
    info->name = name;
    info->imageUrl = "img";
    info->detail = "detail";
    info->num = num;
    return info;
}

std::vector<std::string> names(const MyListDBManager::List& list) {
    std::vector<std::string> texts;
    for (const auto& entry : list)
        texts.push_back(entry->name.value_or("<none>"));
    return texts;
}

} // namespace

TEST(MyListDBManager, versionOneLosesItsGroupRowsBeforeGainingTheCount) {
    DatabaseFile file;
    // The old layout has no num column. Types 3, 3 and 17 put two rows in the category list and
    // one above the fixed range, which ends at 16.
    file.write({"CREATE TABLE MyList (rid INTEGER, digest INTEGER , name VARCHAR(32) , imageUrl VARCHAR(32) "
                ", detail "
                "VARCHAR(32) , type INTEGER)",
                "INSERT INTO MyList VALUES (1, 2, 'pop', 'i', 'd', 3)",
                "INSERT INTO MyList VALUES (2, 3, 'rock', 'i', 'd', 3)",
                "INSERT INTO MyList VALUES (9, 9, 'group singer', 'i', 'd', 17)"});
    file.writeVersion(MyListDBManager::kVersionKey, 1);
    // Tracing has to be on before the manager is constructed, since the upgrade statements run in
    // its constructor.
    auto db = file.open(true);
    MyListDBManager manager(db);
    auto ran = record_tables::statements(db);
    // The match is on the exact SQL text, so rewording either statement in the manager fails this
    // test.
    auto del = std::find(ran.begin(), ran.end(), "DELETE FROM MyList WHERE type > 16");
    auto alter = std::find(ran.begin(), ran.end(), "ALTER TABLE MyList ADD num integer DEFAULT 0");
    ASSERT_NE(del, ran.end());
    ASSERT_NE(alter, ran.end());
    // Both iterators point into the same vector, so comparing them compares the order in which the
    // statements ran.
    EXPECT_LT(del, alter);
    EXPECT_EQ(ConfigDBManager::managerFor(db)->myListDBManagerVersion(), 2);

    auto categories = manager.getCategoryList();
    EXPECT_EQ(names(categories), (std::vector<std::string>{"pop", "rock"}));
    // Rows written before the column existed take its default of 0.
    EXPECT_EQ(categories[0]->num, 0);
    EXPECT_EQ(db_test::RawReader(file.path()).count("SELECT count(*) FROM MyList WHERE type = 17"), 0);
}

TEST(MyListDBManager, everyFixedListKeepsItsOwnRows) {
    using Setter = bool (MyListDBManager::*)(const MyListDBManager::List&);
    using Getter = MyListDBManager::List (MyListDBManager::*)();
    struct Pair {
        int32_t type;
        Setter set;
        Getter get;
    };
    using M = MyListDBManager;
    // Ties each type number to its setter and getter. Files on disk hold these numbers, so
    // changing one would make stored rows show up in another list.
    const Pair pairs[] = {
        {1, &M::setRankList, &M::getRankList},
        {2, &M::setSingerTypeList, &M::getSingerTypeList},
        {3, &M::setCategoryList, &M::getCategoryList},
        {4, &M::setHotSingerList, &M::getHotSingerList},
        {5, &M::setHomeImageList, &M::getHomeImageList},
        {6, &M::setMusicImageList, &M::getMusicImageList},
        {7, &M::setSearchList, &M::getSearchList},
        {8, &M::setDayWealthList, &M::getDayWealthList},
        {9, &M::setWeekWealthList, &M::getWeekWealthList},
        {10, &M::setMonthWealthList, &M::getMonthWealthList},
        {11, &M::setAllWealthList, &M::getAllWealthList},
        {12, &M::setDayPointList, &M::getDayPointList},
        {13, &M::setWeekPointList, &M::getWeekPointList},
        {14, &M::setMonthPointList, &M::getMonthPointList},
        {15, &M::setAllPointList, &M::getAllPointList},
        {16, &M::setSearchRoomList, &M::getSearchRoomList},
    };
    DatabaseFile file;
    MyListDBManager manager(file.open());
    // Every list is written before the first is read, so a setter that cleared or overwrote
    // another type would be caught below. Both rows of a list carry the same rid, which shows that
    // rid need not be unique here.
    for (const auto& pair : pairs) {
        std::string label = "list " + std::to_string(pair.type);
        ASSERT_TRUE((manager.*pair.set)({row(pair.type, label + " a"), row(pair.type, label + " b", 7)}));
    }
    for (const auto& pair : pairs) {
        SCOPED_TRACE(pair.type);
        std::string label = "list " + std::to_string(pair.type);
        auto list = (manager.*pair.get)();
        EXPECT_EQ(names(list), (std::vector<std::string>{label + " a", label + " b"}));
        EXPECT_EQ(names(manager.getDataWithType(pair.type)), names(list));
        EXPECT_EQ(list[1]->num, 7);
    }
}

TEST(MyListDBManager, rowsComeBackWholeWithWideIdsAndAwkwardTexts) {
    DatabaseFile file;
    MyListDBManager manager(file.open());
    MyListDBManager::List list;
    const std::string texts[] = {"it's \"quoted\"", "a;b", "100%", "a+b", "中文"};
    for (int i = 0; i < 5; ++i) {
        // The two wide ids alternate between the columns: at i = 0 rid is 2147483653 while digest
        // and num are 10000000000, and at i = 1 they swap. A column cut to 32 bits or mixed up
        // with another would show.
        auto entry = row(record_tables::kWideIds[i % 2], texts[i], record_tables::kWideIds[(i + 1) % 2]);
        entry->digest = record_tables::kWideIds[(i + 1) % 2];
        entry->imageUrl = texts[4 - i];
        // Row 3 has no detail, and the comparison below accepts only an absent value for it, not
        // an empty string.
        entry->detail = i == 3 ? std::nullopt : std::optional<std::string>(texts[i]);
        list.push_back(entry);
    }
    ASSERT_TRUE(manager.setRankList(list));
    auto back = manager.getRankList();
    // Stops here on a size mismatch, because the loop indexes back by the size of list.
    ASSERT_EQ(back.size(), list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(back[i]->rid, list[i]->rid);
        EXPECT_EQ(back[i]->digest, list[i]->digest);
        EXPECT_EQ(back[i]->name, list[i]->name);
        EXPECT_EQ(back[i]->imageUrl, list[i]->imageUrl);
        EXPECT_EQ(back[i]->detail, list[i]->detail);
        EXPECT_EQ(back[i]->num, list[i]->num);
    }
}

TEST(MyListDBManager, singerGroupsNeverShareATypeWithTheFixedLists) {
    DatabaseFile file;
    MyListDBManager manager(file.open());
    // Search texts are fixed list 7, and the singer group stored next is also numbered 7.
    // Rewriting either one must leave the other alone.
    ASSERT_TRUE(manager.setSearchList({row(0, "searched text")}));
    ASSERT_TRUE(manager.setSingerList({row(1, "singer one"), row(2, "singer two")}, 7));
    EXPECT_EQ(names(manager.getSearchList()), std::vector<std::string>{"searched text"});
    EXPECT_EQ(names(manager.getSingerListWithtype(7)),
              (std::vector<std::string>{"singer one", "singer two"}));

    ASSERT_TRUE(manager.setSearchList({row(0, "newer text")}));
    EXPECT_EQ(names(manager.getSingerListWithtype(7)),
              (std::vector<std::string>{"singer one", "singer two"}));
    EXPECT_EQ(names(manager.getSearchList()), std::vector<std::string>{"newer text"});

    ASSERT_TRUE(manager.setSingerList({row(3, "wide group")}, record_tables::kWideIds[1]));
    EXPECT_EQ(names(manager.getSingerListWithtype(record_tables::kWideIds[1])),
              std::vector<std::string>{"wide group"});
    EXPECT_TRUE(manager.getSingerListWithtype(8).empty());

    // A negative group number is refused and stores nothing, and group 7 still reads back
    // unchanged afterwards.
    EXPECT_FALSE(manager.setSingerList({row(4, "negative")}, -8));
    EXPECT_TRUE(manager.getSingerListWithtype(-8).empty());
    EXPECT_EQ(names(manager.getSingerListWithtype(7)),
              (std::vector<std::string>{"singer one", "singer two"}));
}
