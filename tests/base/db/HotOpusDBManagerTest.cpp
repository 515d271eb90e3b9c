/*
 * Tests the table of popular works, where each row carries a list type next to the work itself.
 * One test upgrades a version 1 table and looks at where its old row ends up; the other saves a
 * list under one type and reads it back under the same type. As elsewhere, the old table and its
 * version must be written before the manager is constructed, since that is when the upgrade runs.
 */
#include "base/db/HotOpusDBManager.h"
#include "base/db/ConfigDBManager.h"
#include "tests/base/db/RecordTablesFixture.h"

#include <gtest/gtest.h>

using record_tables::DatabaseFile;

namespace {

std::shared_ptr<OpusBaseInfo> work(int64_t wid, const std::string& title) {
    auto info = std::make_shared<OpusBaseInfo>();
    info->wid = wid;
    info->title = title;
    return info;
}

} // namespace

TEST(HotOpusDBManager, versionOneGainsFourColumnsAndItsRowsBelongToNoList) {
    DatabaseFile file;
    // The INSERT names no columns, so its seven values fill the old columns in order, and the last
    // 1 is isVideo.
    file.write(
        {"CREATE TABLE HotOpusList (wid INTEGER, uid INTEGER , title VARCHAR(32) , workImageUrl VARCHAR(32) "
         ", userImageUrl VARCHAR(32) , username VARCHAR(32),isVideo INTEGER)",
         "INSERT INTO HotOpusList VALUES (1, 2, 'old', 'w', 'u', 'n', 1)"});
    file.writeVersion(HotOpusDBManager::kVersionKey, 1);
    auto db = file.open(true);
    HotOpusDBManager manager(db);
    EXPECT_EQ(record_tables::alterStatements(db),
              (std::vector<std::string>{"ALTER TABLE HotOpusList ADD tm integer DEFAULT 0",
                                        "ALTER TABLE HotOpusList ADD badge VARCHAR(32)",
                                        "ALTER TABLE HotOpusList ADD tjz integer DEFAULT 0",
                                        "ALTER TABLE HotOpusList ADD type integer DEFAULT 0"}));
    EXPECT_EQ(ConfigDBManager::managerFor(db)->hotOpusDBManagerVersion(), 2);
    // The added type column defaults to 0, so the old row shows up under none of the types 3 to 8.
    for (int32_t type = 3; type <= 8; ++type)
        EXPECT_TRUE(manager.getHotOpusListWithType(type).empty());
    // Asking for type 0 reaches the old row and shows that it was kept and not deleted.
    auto old = manager.getHotOpusListWithType(0);
    ASSERT_EQ(old.size(), 1u);
    EXPECT_EQ(old[0]->title, "old");
    EXPECT_TRUE(old[0]->isVideo);
    EXPECT_EQ(old[0]->tm, 0);
    EXPECT_EQ(old[0]->tjz, 0);
    // badge was added without a default, so it is NULL in the old row and loads as absent, unlike
    // tm and tjz, which load as 0.
    EXPECT_FALSE(old[0]->badge);
}

TEST(HotOpusDBManager, aListComesBackInOrderWithoutCounters) {
    DatabaseFile file;
    HotOpusDBManager manager(file.open());
    std::vector<std::shared_ptr<OpusBaseInfo>> list;
    const std::string texts[] = {"it's \"quoted\"", "a;b", "100%", "a+b", "中文标题"};
    for (int i = 0; i < 5; ++i) {
        auto entry = work(record_tables::kWideIds[i % 2] + i, texts[i]);
        entry->uid = record_tables::kWideIds[(i + 1) % 2];
        entry->workImageUrl = "w" + std::to_string(i);
        // Taking the texts backwards gives this field a different value from username, except at i
        // = 2, where both are "100%".
        entry->userImageUrl = texts[4 - i];
        entry->username = texts[i];
        entry->isVideo = i % 2 == 0;
        entry->tm = 1400000000 + i;
        // One entry has no badge, which checks that an absent value comes back as absent and not
        // as an empty text.
        entry->badge = i == 2 ? std::nullopt : std::optional<std::string>("b");
        entry->tjz = 100 * i;
        // Non-zero on purpose: if the counters were stored, the sum of the loaded ones at the end
        // would not be 0.
        entry->playCnt = 9;
        entry->giftCnt = 9;
        list.push_back(entry);
    }
    // Reading back needs the same type, because lists of different types share the one table.
    ASSERT_TRUE(manager.setHotOpusList(list, HotOpusDBManager::kTypeRankWeek));
    auto back = manager.getHotOpusListWithType(HotOpusDBManager::kTypeRankWeek);
    ASSERT_EQ(back.size(), list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(back[i]->wid, list[i]->wid);
        EXPECT_EQ(back[i]->uid, list[i]->uid);
        EXPECT_EQ(back[i]->title, list[i]->title);
        EXPECT_EQ(back[i]->workImageUrl, list[i]->workImageUrl);
        EXPECT_EQ(back[i]->userImageUrl, list[i]->userImageUrl);
        EXPECT_EQ(back[i]->username, list[i]->username);
        EXPECT_EQ(back[i]->isVideo, list[i]->isVideo);
        EXPECT_EQ(back[i]->tm, list[i]->tm);
        EXPECT_EQ(back[i]->badge, list[i]->badge);
        EXPECT_EQ(back[i]->tjz, list[i]->tjz);
        EXPECT_EQ(back[i]->playCnt + back[i]->giftCnt + back[i]->commCnt + back[i]->transCnt, 0);
    }
}
