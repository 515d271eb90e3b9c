/*
 * Checks how family posts, feed items and comments are read from JSON, with escapes decoded in
 * selected texts. A home post may come with two more dictionaries, one for the family and one for
 * the authors, and its type decides which keys of its content are used. Without those dictionaries
 * the author's name and picture are read from the post itself. Feed items are flat instead, with
 * their fields at the top level.
 */
#include "base/model/VLFamilyHomeDynamicInfo.h"
#include "base/model/VLFamilyDynamicCommentInfo.h"
#include "base/model/VLFamilyDynamicInfo.h"

#include <gtest/gtest.h>

using nlohmann::json;

namespace {

// %21 is the escape for an exclamation mark, so each expected value shows whether the text was
// decoded.
const json kFamily = {{"id", 4}, {"name", "f%21"}, {"pic", "fp%21"}};
// Authors are keyed by uid as text, while the post below sends the number 1001, so the lookup has
// to convert it first.
const json kUsers = {{"1001", {{"name", "u%21"}, {"pic", "up%21"}}}};

} // namespace

TEST(VLFamilyHomeDynamicInfo, homeListPostTakesFamilyAndAuthorFromTheirDictionaries) {
    json post = {{"id", 77},
                 {"uid", 1001},
                 {"type", 4},
                 {"tm", 50},
                 {"commentcnt", "3"},
                 {"istop", 1},
                 {"content", {{"actstatus", 11}}}};
    auto info = VLFamilyHomeDynamicInfo::familyDynamicInfoWithDic(post, kFamily, kUsers);
    EXPECT_EQ(info->did, 77);
    EXPECT_EQ(info->fid, 4);
    EXPECT_EQ(info->fname, "f!");
    EXPECT_EQ(info->fpic, "fp!");
    EXPECT_EQ(info->uname, "u!");
    EXPECT_EQ(info->upic, "up!");
    // The status sits inside content, unlike the comment count and the top flag, which are read
    // from the post itself.
    EXPECT_EQ(info->actStatus, 11);
    EXPECT_EQ(info->commentCount, 3);
    EXPECT_TRUE(info->istop);
    EXPECT_EQ(info->tm, 50);
}

TEST(VLFamilyHomeDynamicInfo, authorMissingFromTheUsersKeepsNameAndPictureUnset) {
    // Uid 5 is not among the users, so the name and picture stay unset rather than becoming empty
    // strings.
    auto info = VLFamilyHomeDynamicInfo::familyDynamicInfoWithDic({{"uid", 5}, {"type", 5}}, kFamily, kUsers);
    EXPECT_FALSE(info->uname);
    EXPECT_FALSE(info->upic);
    // A users value that is not an object is tolerated and gives the same result as an unknown
    // author.
    auto noUsers = VLFamilyHomeDynamicInfo::familyDynamicInfoWithDic({{"uid", 1001}}, kFamily, "x");
    EXPECT_FALSE(noUsers->uname);
}

TEST(VLFamilyHomeDynamicInfo, kindsReadTheirOwnContent) {
    // For type 1 the post's text comes from wintro, where the plus sign becomes a space, and ismv
    // stands beside content.
    json work = {{"type", 1},
                 {"ismv", 1},
                 {"content", {{"wid", 9}, {"wname", "w%21"}, {"wpic", "p%21"}, {"wintro", "i+x"}}}};
    auto shared = VLFamilyHomeDynamicInfo::familyDynamicInfoWithDic(work);
    EXPECT_EQ(shared->wid, 9);
    EXPECT_EQ(shared->wname, "w!");
    EXPECT_EQ(shared->wpic, "p!");
    EXPECT_EQ(shared->content, "i x");
    EXPECT_TRUE(shared->ismv);

    // The same flag placed inside content is ignored, so its position matters.
    json innerFlag = {{"type", 1}, {"content", {{"wid", 9}, {"ismv", 1}}}};
    EXPECT_FALSE(VLFamilyHomeDynamicInfo::familyDynamicInfoWithDic(innerFlag)->ismv);

    // Type 3 only raises the star flag. The work id, name and text are present in content, yet
    // none of them is taken over.
    json featured = {{"type", 3}, {"content", {{"wid", 9}, {"wname", "w"}, {"txt", "t"}}}};
    auto star = VLFamilyHomeDynamicInfo::familyDynamicInfoWithDic(featured);
    EXPECT_TRUE(star->isStarInZuvo);
    EXPECT_EQ(star->wid, 0);
    EXPECT_FALSE(star->wname);
    EXPECT_FALSE(star->content);

    auto levelUp = VLFamilyHomeDynamicInfo::familyDynamicInfoWithDic(
        {{"type", 2}, {"content", {{"level", 3}, {"nick", "n%21"}}}});
    EXPECT_EQ(levelUp->level, 3);
    EXPECT_EQ(levelUp->nick, "n!");
    EXPECT_FALSE(levelUp->isStarInZuvo);
}

TEST(VLFamilyHomeDynamicInfo, textPostThumbnailsGetSuffixBeforeTheLastDot) {
    // The suffix _s goes before the last dot, so the dot in the folder a.b is left alone and
    // c%20d.jpg becomes "c d_s.jpg". A name without a dot is decoded but gets no suffix. The
    // number 5 and the malformed escape %zz are dropped from the list.
    json post = {{"type", 5},
                 {"uname", "a%21"},
                 {"pic", "b%21"},
                 {"fmrole", 2},
                 {"content",
                  {{"txt", "hello%20there"},
                   {"pic", json::array({"http://h/a.b/c%20d.jpg", "nodot%21", 5, "%zz.png"})}}}};
    auto info = VLFamilyHomeDynamicInfo::familyDynamicInfoWithDic(post);
    EXPECT_EQ(info->content, "hello there");
    EXPECT_EQ(info->imageArray, (std::vector<std::string>{"http://h/a.b/c d_s.jpg", "nodot!"}));
    EXPECT_EQ(info->uname, "a!");
    // This is the pic key beside content, read as the author's picture. The pic inside content is
    // the list of images.
    EXPECT_EQ(info->upic, "b!");
    EXPECT_EQ(info->fmrole, 2);
    EXPECT_EQ(info->did, 0);
}

TEST(VLFamilyDynamicInfo, feedItemDecodesItsEscapedTextsOnly) {
    json item = {{"fid", "3"},     {"fname", "f%21"}, {"fpic", "p%21"},  {"type", 2},     {"tm", 10},
                 {"nick", "n%21"}, {"level", 4},      {"wid", 8},        {"wname", 7},    {"wpic", "w%21"},
                 {"ismv", "1"},    {"uname", "u%21"}, {"upic", "up%21"}, {"wealth", 600}, {"other", 1}};
    auto info = VLFamilyDynamicInfo::familyDynamicInfoWithDic(item);
    EXPECT_EQ(info->fid, 3);
    EXPECT_EQ(info->fname, "f!");
    EXPECT_EQ(info->fpic, "p!");
    EXPECT_EQ(info->nick, "n!");
    // A number sent for a text field is turned into its text form.
    EXPECT_EQ(info->wname, "7");
    EXPECT_EQ(info->wpic, "w!");
    EXPECT_TRUE(info->ismv);
    // The author's name keeps its escape in a feed item, although the author's picture is decoded.
    EXPECT_EQ(info->uname, "u%21");
    EXPECT_EQ(info->upic, "up!");
    EXPECT_EQ(info->wealth, 600);
    EXPECT_TRUE(VLFamilyDynamicInfo::familyDynamicInfoArrayWithArray(nullptr).empty());
    // The non-object is skipped, and the repeated item is kept twice, so the list does not remove
    // duplicates.
    EXPECT_EQ(VLFamilyDynamicInfo::familyDynamicInfoArrayWithArray(json::array({item, 1, item})).size(), 2u);
}

TEST(VLFamilyDynamicCommentInfo, commentReadsItsKeys) {
    // The comment's own id goes to aid, and touid and toname fill tuid and tuname. Escapes are
    // decoded once: c%25 becomes "c%".
    auto comment = VLFamilyDynamicCommentInfo::dynamicCommentInfoWithDic({{"id", 1},
                                                                          {"name", "a%21"},
                                                                          {"pic", "p"},
                                                                          {"uid", 2},
                                                                          {"touid", 3},
                                                                          {"toname", "t+b"},
                                                                          {"content", "c%25"},
                                                                          {"tm", 4}});
    EXPECT_EQ(comment->aid, 1);
    EXPECT_EQ(comment->uname, "a!");
    EXPECT_EQ(comment->uid, 2);
    EXPECT_EQ(comment->tuid, 3);
    EXPECT_EQ(comment->tuname, "t b");
    EXPECT_EQ(comment->content, "c%");
    EXPECT_EQ(comment->tm, 4);
}
