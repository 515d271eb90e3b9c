/*
 * Checks the stored friends feed in two ways: an old table is upgraded when a manager is made over
 * it, and a saved feed is read back field by field. The upgrade test writes the old table and its
 * version to the file before opening it, because constructing the manager is what triggers the
 * upgrade. The round-trip test builds its items from seeds, so each expected value can be worked
 * out, and then reads the same rows again as play entries.
 */
#include "base/db/FriendsDynamicDBManager.h"
#include "base/db/ConfigDBManager.h"
#include "tests/base/db/RecordTablesFixture.h"

#include <gtest/gtest.h>

using record_tables::DatabaseFile;

namespace {

// The seed's parity picks the variants. Seed 5 gives type 2, no comment, and a did based on
// kWideIds[1]; seed 2 gives type 1, the comment "a;b%c+d", and a did based on kWideIds[0].
std::shared_ptr<FriendsDynamicInfo> item(int64_t seed) {
    auto info = std::make_shared<FriendsDynamicInfo>();
    info->did = record_tables::kWideIds[seed % 2] + seed;
    info->type = 1 + seed % 2;
    info->tm = 1400000000 + seed;
    // Mixes Chinese characters with single quotes, so the text must pass into and out of SQL
    // unchanged.
    info->intro = "intro 中文 '" + std::to_string(seed) + "'";
    info->comment = seed % 2 ? std::nullopt : std::optional<std::string>("a;b%c+d");
    info->isrec = seed;
    info->wid = record_tables::kWideIds[(seed + 1) % 2];
    info->name = "work \"" + std::to_string(seed) + "\"";
    info->playCnt = 10 + seed;
    info->giftCnt = 20 + seed;
    info->commentCnt = 30 + seed;
    info->transCnt = 40 + seed;
    info->pic = "p" + std::to_string(seed);
    // Set to a non-zero value so that the round trip can show it is not kept: the test expects 0
    // back.
    info->ismv = 1;
    info->uid = record_tables::kWideIds[1] + seed;
    info->nick = "nick";
    info->avatar = "avatar";
    info->hotLevel = 3;
    info->richLevel = 4;
    info->ouid = record_tables::kWideIds[0];
    info->onick = "onick";
    info->oavatar = "oavatar";
    info->ohotlevel = 5;
    info->orichLevel = 6;
    info->oType = 2;
    return info;
}

} // namespace

TEST(FriendsDynamicDBManager, versionOneGainsTheShareTypeColumn) {
    DatabaseFile file;
    // This is the table without its otype column. The row fills just did and name, so the
    // remaining columns are NULL and must still load.
    file.write(
        {"CREATE TABLE FriendsDynamicInfoList (did INTEGER, type INTEGER , tm INTEGER, intro VARCHAR(32), "
         "comment VARCHAR(32), isrec INTEGER, wid INTEGER, name VARCHAR(32), playCnt INTEGER, giftCnt "
         "INTEGER, commentCnt INTEGER, transCnt INTEGER, pic VARCHAR(32), uid INTEGER, nick VARCHAR(32), "
         "avatar VARCHAR(32), hotlevel INTEGER, richlevel INTEGER, ouid INTEGER, onick VARCHAR(32), oavatar "
         "VARCHAR(32), ohotlevel INTEGER, orichlevel INTEGER)",
         "INSERT INTO FriendsDynamicInfoList (did, name) VALUES (7, 'old')"});
    // The version has to be in the file before the manager is made; stored as 1, it makes the
    // constructor run the one step to version 2.
    file.writeVersion(FriendsDynamicDBManager::kVersionKey, 1);
    auto db = file.open(true);
    FriendsDynamicDBManager manager(db);
    EXPECT_EQ(record_tables::alterStatements(db),
              std::vector<std::string>{"ALTER TABLE FriendsDynamicInfoList ADD otype integer DEFAULT 0"});
    EXPECT_EQ(ConfigDBManager::managerFor(db)->friendsDynamicDBManagerVersion(), 2);
    auto feed = manager.getFriendsDynamicInfoList();
    ASSERT_EQ(feed.size(), 1u);
    EXPECT_EQ(feed[0]->did, 7);
    // The old row never had a share type, so it reads the 0 given by the DEFAULT of the added
    // column.
    EXPECT_EQ(feed[0]->oType, 0);
}

TEST(FriendsDynamicDBManager, aFeedComesBackInOrderWithoutTheVideoMark) {
    DatabaseFile file;
    FriendsDynamicDBManager manager(file.open());
    std::vector<std::shared_ptr<FriendsDynamicInfo>> feed;
    // The seeds are neither rising nor falling, so comparing by index shows that the list order is
    // kept and that rows are not sorted by did or tm.
    for (int64_t seed : {5, 2, 9, 0})
        feed.push_back(item(seed));
    ASSERT_TRUE(manager.setFriendsDynamicInfoList(feed));
    auto back = manager.getFriendsDynamicInfoList();
    ASSERT_EQ(back.size(), feed.size());
    for (size_t i = 0; i < feed.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& a = *feed[i];
        const auto& b = *back[i];
        EXPECT_EQ(b.did, a.did);
        EXPECT_EQ(b.type, a.type);
        EXPECT_EQ(b.tm, a.tm);
        EXPECT_EQ(b.intro, a.intro);
        EXPECT_EQ(b.comment, a.comment);
        EXPECT_EQ(b.isrec, a.isrec);
        EXPECT_EQ(b.wid, a.wid);
        EXPECT_EQ(b.name, a.name);
        EXPECT_EQ(b.playCnt, a.playCnt);
        EXPECT_EQ(b.giftCnt, a.giftCnt);
        EXPECT_EQ(b.commentCnt, a.commentCnt);
        EXPECT_EQ(b.transCnt, a.transCnt);
        EXPECT_EQ(b.pic, a.pic);
        EXPECT_EQ(b.ismv, 0);
        EXPECT_EQ(b.uid, a.uid);
        EXPECT_EQ(b.nick, a.nick);
        EXPECT_EQ(b.avatar, a.avatar);
        EXPECT_EQ(b.hotLevel, a.hotLevel);
        EXPECT_EQ(b.richLevel, a.richLevel);
        EXPECT_EQ(b.ouid, a.ouid);
        EXPECT_EQ(b.onick, a.onick);
        EXPECT_EQ(b.oavatar, a.oavatar);
        EXPECT_EQ(b.ohotlevel, a.ohotlevel);
        EXPECT_EQ(b.orichLevel, a.orichLevel);
        EXPECT_EQ(b.oType, a.oType);
    }

    // The same rows seen as play entries: pic becomes the work image, avatar the user image, name
    // the title and nick the username. The first entry comes from seed 5, so its image is "p5".
    auto plays = manager.getOpusBaseInfoList();
    ASSERT_EQ(plays.size(), feed.size());
    EXPECT_EQ(plays[0]->wid, feed[0]->wid);
    EXPECT_EQ(plays[0]->uid, feed[0]->uid);
    EXPECT_EQ(plays[0]->workImageUrl, feed[0]->pic);
    EXPECT_EQ(plays[0]->userImageUrl, feed[0]->avatar);
    EXPECT_EQ(plays[0]->title, feed[0]->name);
    EXPECT_EQ(plays[0]->username, feed[0]->nick);
    // The feed item has tm 1400000005, but the play entry does not take it over and stays at 0.
    EXPECT_EQ(plays[0]->tm, 0);
    EXPECT_FALSE(plays[0]->badge);
}
