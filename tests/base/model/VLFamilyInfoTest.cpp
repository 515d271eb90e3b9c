/*
 * Checks how family records are built from several JSON shapes and how a level number becomes a
 * name. Rank list entries use short keys that are mapped onto the record's fields, the total rank
 * list takes wealth from another key, and the home shape combines a family dictionary with a
 * relation dictionary. The shapes differ in which texts they decode, so a change to one
 * constructor should not be carried over to the others unchecked.
 */
#include "base/model/VLFamilyInfo.h"

#include <gtest/gtest.h>

using nlohmann::json;

TEST(VLFamilyInfo, rankListEntryMapsItsShortKeysAndDecodesOnlyTheName) {
    json entry = {{"id", "12"},         {"name", "%E7%8E%8B+a"}, {"level", 3},          {"ph", "7"},
                  {"pic", "a%20b.png"}, {"badge", "B%21"},       {"memberCnt", 4},      {"workCnt", 5},
                  {"wealthCnt", 6},     {"intro", "hi%21"},      {"levelnick", "n%21"}, {"unknown", 1}};
    auto family = VLFamilyInfo::initWithDict(entry);
    EXPECT_EQ(family->fid, 12);
    EXPECT_EQ(family->fname, "王 a");
    EXPECT_EQ(family->flevel, 3);
    EXPECT_EQ(family->fsort, 7);
    EXPECT_EQ(family->fpic, "a%20b.png");
    EXPECT_EQ(family->fbadge, "B%21");
    EXPECT_EQ(family->fmembers, 4);
    EXPECT_EQ(family->fworks, 5);
    EXPECT_EQ(family->fwealthcount, 6);
    // The intro is decoded as well as the name, while the picture, badge and levelnick keep their
    // escapes.
    EXPECT_EQ(family->intro, "hi!");
    EXPECT_EQ(family->levelnick, "n%21");
    // No transfer key was sent, so true is the default here. The home constructor leaves it false.
    EXPECT_TRUE(family->transfer);
    EXPECT_EQ(family->applycnt, 0);
    EXPECT_EQ(family->familyLevelName(), "部落");
    EXPECT_EQ(family->familyLevelImageName(), "family_level_3");
}

TEST(VLFamilyInfo, ownKeysAreTakenAsSent) {
    auto family = VLFamilyInfo::initWithDict(
        {{"fname", "a%21"}, {"transfer", false}, {"applycnt", 2}, {"fid", 3000000000LL}, {"funame", "u"}});
    // Decoding depends on the key: the short name key is decoded, but fname is stored as it
    // arrives.
    EXPECT_EQ(family->fname, "a%21");
    EXPECT_FALSE(family->transfer);
    EXPECT_EQ(family->applycnt, 2);
    // 3000000000 is above the signed 32-bit limit of 2147483647, so the id needs a 64-bit field.
    EXPECT_EQ(family->fid, 3000000000LL);
    EXPECT_EQ(family->funame, "u");
}

TEST(VLFamilyInfo, totalRankListTakesItsOwnWealthKey) {
    // With both keys present fwealthcount wins, and wealthCnt alone does not stand in for it,
    // leaving 0.
    EXPECT_EQ(VLFamilyInfo::initWithTotalRankListDict({{"wealthCnt", 5}, {"fwealthcount", 9}})->fwealthcount,
              9);
    EXPECT_EQ(VLFamilyInfo::initWithTotalRankListDict({{"wealthCnt", 5}})->fwealthcount, 0);
}

TEST(VLFamilyInfo, homeConstructorDecodesPictureBadgeAndTitleAndReadsTheRelation) {
    json family = {
        {"id", 8},         {"pic", "p%21"}, {"name", "n%21"}, {"badge", "b%21"}, {"levelnick", "l%21"},
        {"intro", "i%21"}, {"level", 2},    {"tm", 99},       {"workcnt", 1},    {"membercnt", 2},
        {"wealthcnt", 3}};
    // The relation comes in its own dictionary, which also supplies applycnt.
    json relation = {{"relationstatus", 2}, {"relationrole", 1}, {"applycnt", 4}};
    auto home = VLFamilyInfo::familyInHomeWithDict(family, relation);
    EXPECT_EQ(home->fid, 8);
    EXPECT_EQ(home->fpic, "p!");
    EXPECT_EQ(home->fname, "n!");
    EXPECT_EQ(home->fbadge, "b!");
    EXPECT_EQ(home->levelnick, "l!");
    EXPECT_EQ(home->intro, "i!");
    EXPECT_EQ(home->createTm, 99);
    EXPECT_EQ(home->membercnt, 2);
    EXPECT_EQ(home->relationStatus, 2);
    EXPECT_EQ(home->relationRole, 1);
    EXPECT_EQ(home->applycnt, 4);
    EXPECT_FALSE(home->transfer);
    EXPECT_FALSE(home->funame);
}

TEST(VLFamilyInfo, arrayIsMadeOnlyFromAnArray) {
    // An object is refused even though it looks like a single family. An empty array, in contrast,
    // gives an empty list and not an unset result.
    EXPECT_FALSE(VLFamilyInfo::familyInfoArrayWithDictArray(json::object({{"id", 1}})));
    EXPECT_FALSE(VLFamilyInfo::familyInfoArrayWithDictArray(nullptr));
    auto empty = VLFamilyInfo::familyInfoArrayWithDictArray(json::array());
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
    auto mixed = VLFamilyInfo::familyInfoArrayWithDictArray(json::array({{{"id", 1}}, 5, "x", {{"id", 2}}}));
    ASSERT_TRUE(mixed);
    ASSERT_EQ(mixed->size(), 2u);
    EXPECT_EQ((*mixed)[1]->fid, 2);
}

TEST(VLFamilyInfo, levelNamesCoverOneToEightOnly) {
    // Both sides of the range are tried: 0, 9 and -1 give an empty name. Level 3 is covered by the
    // rank list test above.
    const struct {
        int64_t level;
        const char* name;
    } cases[] = {{1, "氏族"}, {2, "村落"}, {4, "贵族"}, {5, "世家"}, {6, "王族"},
                 {7, "皇族"}, {8, "神族"}, {0, ""},     {9, ""},     {-1, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(VLFamilyInfo::getFamilyLevelNameWithLevel(c.level), c.name) << c.level;
    // The image name has no such range: the number is simply appended, even for a level without a
    // name.
    EXPECT_EQ(VLFamilyInfo::getFamilyLevelImageNameWithLevel(12), "family_level_12");
}
