/*
 * Checks how rooms and mic order entries are read from JSON and later changed in place.
 * Identifiers are kept as texts, even when they arrive as numbers beyond 32 bits. The unit of
 * limittm depends on the path: a first read stores the value as sent, while a change message
 * stores whole minutes.
 */
#include "base/model/VLRoomInfo.h"
#include "base/VLChatMsgInfo.h"
#include "base/model/VLMicOrderInfo.h"

#include <gtest/gtest.h>

using nlohmann::json;

TEST(VLRoomInfo, roomReadsItsKeysAndIdsPast32Bits) {
    // The rid is 6 above the largest signed 32-bit value, so a narrower conversion on the way to
    // text would change it.
    json dic = {{"rid", 2147483653LL},  {"name", "R%21"}, {"logo", "l"},
                {"maxcnt", "30"},       {"onlinecnt", 4}, {"level", 2},
                {"msg", "hi+there%21"}, {"pwd", "p"},     {"time_on_mic", 300}};
    auto room = VLRoomInfo::initWithDict(dic);
    EXPECT_EQ(room->rid, "2147483653");
    // The name keeps its escape on a first read, while msg is decoded.
    EXPECT_EQ(room->rname, "R%21");
    EXPECT_EQ(room->maxCnt, 30);
    EXPECT_EQ(room->onlineCnt, 4);
    EXPECT_EQ(room->msg, "hi there!");
    EXPECT_EQ(room->pwd, "p");
    EXPECT_EQ(room->limittm, 300);

    auto bare = VLRoomInfo::initWithDict(json::object());
    EXPECT_FALSE(bare->rid);
    EXPECT_FALSE(bare->rname);
    EXPECT_EQ(bare->maxCnt, 0);

    EXPECT_EQ(VLRoomInfo::initWithTopDict({{"name", "a"}, {"rname", "b"}})->rname, "b");
    EXPECT_EQ(VLRoomInfo::roomInfoArrayWithDictArray(json::array({dic, 3, dic})).size(), 2u);
}

TEST(VLRoomInfo, changeMessageKeepsTheLimitInMinutes) {
    // The division by 60 drops the remainder, so 299 seconds become 4 minutes and read back as 240
    // seconds, and anything below a minute becomes 0.
    const struct {
        int64_t seconds;
        int64_t minutes;
    } cases[] = {{300, 5}, {299, 4}, {59, 0}, {3600, 60}};
    for (const auto& c : cases) {
        VLRoomInfo room;
        room.updateRoomInfoWithChangeRoomInfoDict({{"time_on_mic", c.seconds}});
        EXPECT_EQ(room.limittm, c.minutes) << c.seconds;
        EXPECT_EQ(room.limitTimeAsSecond(), c.minutes * 60) << c.seconds;
    }
    VLRoomInfo room;
    room.rname = "old";
    room.msg = "m";
    room.limittm = 7;
    // Only the keys that are sent change the room, so msg and the limit survive. The name is
    // decoded on this path.
    room.updateRoomInfoWithChangeRoomInfoDict({{"name", "n%21"}});
    EXPECT_EQ(room.rname, "n!");
    EXPECT_EQ(room.msg, "m");
    EXPECT_EQ(room.limittm, 7);
}

TEST(VLMicOrderInfo, entryTakesSongBeforeSongname) {
    // Both song keys are present and song wins. The last check shows that songname is used when it
    // stands alone.
    auto entry = VLMicOrderInfo::initWithMicDict({{"uid", 3000000000LL},
                                                  {"nickname", "n"},
                                                  {"songid", 77},
                                                  {"song", "a"},
                                                  {"songname", "b"},
                                                  {"loc", 2},
                                                  {"idx", "5"}});
    EXPECT_EQ(entry->uid, "3000000000");
    EXPECT_EQ(entry->songid, "77");
    EXPECT_EQ(entry->songName, "a");
    EXPECT_EQ(entry->nickName, "n");
    EXPECT_EQ(entry->loc, 2);
    EXPECT_EQ(entry->idx, 5);
    EXPECT_EQ(VLMicOrderInfo::initWithMicDict({{"songname", "b"}})->songName, "b");
}

TEST(VLMicOrderInfo, copyUserInfoTakesTheMemberAndNothingEmpties) {
    VLChatMsgInfo member;
    member.setNickName("nick");
    member.setPhoto("photo");
    member.setChatid("c1");
    member.setRole(3);
    VLMicOrderInfo entry;
    entry.copyUserInfo(&member);
    EXPECT_EQ(entry.nickName, "nick");
    EXPECT_EQ(entry.photo, "photo");
    EXPECT_EQ(entry.chatid, "c1");
    EXPECT_EQ(entry.role, 3);
    // A null member clears the four copied fields instead of leaving the earlier values: the texts
    // become unset and the role goes back to 0.
    entry.copyUserInfo(nullptr);
    EXPECT_FALSE(entry.nickName);
    EXPECT_FALSE(entry.photo);
    EXPECT_FALSE(entry.chatid);
    EXPECT_EQ(entry.role, 0);
}
