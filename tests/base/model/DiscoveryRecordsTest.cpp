/*
 * Feeds hand-written dictionaries to the parsers for feed items, nearby works, nearby people and
 * star entries, and compares the resulting fields. Numbers arrive sometimes as JSON numbers and
 * sometimes as text, and both must give the same kind of field. The parsers differ in how they
 * treat text: the feed parser URL-decodes it, while the nearby work and star parsers keep it as
 * sent. Each test builds its own input, and the two feed tests start from one shared sample.
 */
#include "base/model/FriendsDynamicInfo.h"
#include "base/model/VLPeopleNearbyInfo.h"
#include "base/model/VLSuperStarInfo.h"
#include "base/model/VLWorkNearbyInfo.h"

#include <gtest/gtest.h>

using nlohmann::json;

namespace {

// Builds a fresh feed item on each call, so a test can erase or replace keys without affecting
// another. The ids and levels differ between "user" (7, 3, 4) and "other" (8, 5, 6), so a value
// read from the wrong block shows up.
json feedItem() {
    return {{"id", "1001"},
            {"type", "2"},
            {"tm", "1400000000"},
            {"intro", "%E4%B8%AD+b"},
            {"comment", "c%21"},
            {"isrec", 1},
            {"work",
             {{"id", "55"},
              {"name", "w+n"},
              {"play", "10"},
              {"vote", 11},
              {"cmt", "12"},
              {"trans", 13},
              {"pic", "p%2F1"},
              {"ismv", "1"}}},
            {"user", {{"uid", "7"}, {"nick", "n"}, {"avatar", "a"}, {"hotlevel", "3"}, {"richlevel", 4}}},
            {"other",
             {{"uid", 8},
              {"nick", "o+n"},
              {"avatar", "oa"},
              {"hotlevel", 5},
              {"richlevel", "6"},
              {"type", "2"}}}};
}

} // namespace

TEST(FriendsDynamicInfo, itemsReadTheWorkTheUserAndTheAuthor) {
    auto item = FriendsDynamicInfo::parseInfoWithDict(feedItem());
    ASSERT_TRUE(item);
    EXPECT_EQ(item->did, 1001);
    EXPECT_EQ(item->type, 2);
    // Decoding turns the six escaped bytes into one UTF-8 character and the plus into a space.
    EXPECT_EQ(item->intro, "中 b");
    EXPECT_EQ(item->comment, "c!");
    EXPECT_EQ(item->isrec, 1);
    EXPECT_EQ(item->wid, 55);
    EXPECT_EQ(item->name, "w n");
    EXPECT_EQ(item->playCnt, 10);
    // The gift count comes from the work's "vote" key, and the comment count below from "cmt".
    EXPECT_EQ(item->giftCnt, 11);
    EXPECT_EQ(item->commentCnt, 12);
    EXPECT_EQ(item->transCnt, 13);
    EXPECT_EQ(item->pic, "p/1");
    EXPECT_EQ(item->ismv, 1);
    EXPECT_EQ(item->uid, 7);
    EXPECT_EQ(item->hotLevel, 3);
    EXPECT_EQ(item->richLevel, 4);
    EXPECT_EQ(item->ouid, 8);
    EXPECT_EQ(item->onick, "o n");
    EXPECT_EQ(item->oavatar, "oa");
    EXPECT_EQ(item->ohotlevel, 5);
    EXPECT_EQ(item->orichLevel, 6);
    EXPECT_EQ(item->oType, 2);
}

TEST(FriendsDynamicInfo, withoutAnAuthorTheSixAuthorFieldsStayEmpty) {
    // Covers a missing author, an empty one, and values of the wrong kind; none of them may make
    // the whole item fail.
    for (const json& other : {json(), json::object(), json("text"), json::array({1})}) {
        json dic = feedItem();
        // The null entry stands for "key absent" and is erased rather than stored as a JSON null.
        if (other.is_null())
            dic.erase("other");
        else
            dic["other"] = other;
        auto item = FriendsDynamicInfo::parseInfoWithDict(dic);
        ASSERT_TRUE(item);
        EXPECT_EQ(item->ouid, 0);
        EXPECT_FALSE(item->onick);
        EXPECT_FALSE(item->oavatar);
        EXPECT_EQ(item->ohotlevel + item->orichLevel + item->oType, 0);
        // The user's own levels must survive: a bad author block clears only the author fields.
        EXPECT_EQ(item->hotLevel, 3);
        EXPECT_EQ(item->richLevel, 4);
    }
    // With no item at all the parser returns nothing, so callers must test the result before using
    // it, unlike the missing author above.
    EXPECT_FALSE(FriendsDynamicInfo::parseInfoWithDict(json::object()));
    EXPECT_FALSE(FriendsDynamicInfo::parseInfoWithDict(json()));
}

// Keys are matched by exact spelling and case, so "WID" is as foreign to the parser as "unknown",
// and neither disturbs the fields that were set.
TEST(VLWorkNearbyInfo, everyKeyNamingAFieldSetsItAndOthersAreIgnored) {
    auto work = VLWorkNearbyInfo::initWithDict({{"wid", 12},
                                                {"uid", "34"},
                                                {"wname", "w"},
                                                {"wpic", "p%20q"},
                                                {"uname", "u"},
                                                {"play", "1"},
                                                {"gift", 2},
                                                {"comment", "3"},
                                                {"trans", 4},
                                                {"distance", "500"},
                                                {"gender", 2},
                                                {"unknown", "x"},
                                                {"WID", 9}});
    // Ids are kept as text here, so the number 12 becomes "12", while the counts below become
    // integers even when sent as text.
    EXPECT_EQ(work->wid, "12");
    EXPECT_EQ(work->uid, "34");
    EXPECT_EQ(work->wpic, "p%20q");
    EXPECT_EQ(work->play, 1);
    EXPECT_EQ(work->gift, 2);
    EXPECT_EQ(work->comment, 3);
    EXPECT_EQ(work->trans, 4);
    EXPECT_EQ(work->distance, 500);
    EXPECT_EQ(work->gender, 2);
}

// The uid is read as a number and written back as text: "12ab" keeps its leading digits and gives
// "12", while "abc" and null have none and give "0". The value 10000000000 does not fit in 32
// bits, so a narrower integer on the way would change it.
TEST(VLPeopleNearbyInfo, uidIsAlwaysDecimalText) {
    struct {
        json uid;
        std::string text;
    } cases[] = {{123, "123"}, {"123", "123"}, {"12ab", "12"},
                 {"abc", "0"}, {nullptr, "0"}, {10000000000, "10000000000"}};
    for (const auto& c : cases) {
        auto people =
            VLPeopleNearbyInfo::initWithDict({{"uid", c.uid}, {"nick", "n"}, {"attType", "1"}, {"x", 1}});
        // The failing uid is printed because the loop gives no other hint of which case broke.
        EXPECT_EQ(people->uid, c.text) << c.uid;
        EXPECT_EQ(people->nick, "n");
        EXPECT_EQ(people->attType, 1);
    }
}

TEST(VLSuperStarInfo, readsItsKeysAndMissingOnesAreZero) {
    auto star = VLSuperStarInfo::initWithDict({{"uid", "5"},
                                               {"USER_NAME", "a%20b"},
                                               {"HEAD_PIC_PATH", "p"},
                                               {"fans", "6"},
                                               {"works", 7},
                                               {"VS_COUNT", "8"},
                                               {"HOT_NAME", "9"},
                                               {"RANK_NAME", 10},
                                               {"FM_ID", "11"},
                                               {"FM_BADGE", "b"}});
    EXPECT_EQ(star->userid, 5);
    EXPECT_EQ(star->userName, "a%20b");
    EXPECT_EQ(star->fansCount, 6);
    EXPECT_EQ(star->workCount, 7);
    EXPECT_EQ(star->visitCount, 8);
    // The level comes from "HOT_NAME" and the next one from "RANK_NAME"; despite the key names
    // both are read as integers.
    EXPECT_EQ(star->hotLevel, 9);
    EXPECT_EQ(star->richLevel, 10);
    EXPECT_EQ(star->fmid, 11);
    EXPECT_EQ(star->fmBadge, "b");
    // No "pm" key was sent, so the field keeps zero.
    EXPECT_EQ(star->pm, 0);
}
