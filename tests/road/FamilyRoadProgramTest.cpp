// The family road as a person plays it with the run command's "--road
// family": the start script starts the stand-in program, then lyrano-road on
// the real clock, headless, with a picture of each step. It ends by checking
// what the stand-in kept: the family with its picture, the edited
// introduction, its founder and the notice of its review, the member it
// accepted, the post with its picture, the member's comment and the founder's
// answer, and the notices each of them was sent.
#include "HeadlessRoadRun.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

namespace {

using Rows = std::vector<std::vector<std::string>>;

TEST(FamilyRoadProgramTest, aFamilyFoundedWithItsPictureLivesWithItsMembersPostsAndComments) {
    HeadlessRoadRun road({"--road", "family"});
    auto& run = road.program();
    ASSERT_EQ(run.wait(420), 0) << run.output();
    road.expectEveryStepPictured();
    road.expectRepliesWhole();

    const std::string state = road.home() + "/devservice/state.sqlite";
    const auto family =
        HeadlessRoadRun::query(state, "SELECT fid, intro, state, hex(substr(picture, 1, 3)), "
                                      "length(CAST(picture AS BLOB)) FROM families WHERE name = "
                                      "'Fernwood'");
    ASSERT_EQ(family.size(), 1u);
    EXPECT_EQ(family[0][1], "road intro");
    EXPECT_EQ(family[0][2], "active");
    EXPECT_EQ(family[0][3], "FFD8FF") << "a JPEG picture";
    EXPECT_GT(std::stol(family[0][4]), 100);
    const std::string fid = family[0][0];
    EXPECT_EQ(
        HeadlessRoadRun::query(state, "SELECT n.uid FROM notices n JOIN family_notices f ON f.notice = n.id "
                                      "WHERE f.ftype = 2 AND f.fid = " +
                                          fid),
        (Rows{{"10011"}}))
        << "the founder was told of the review";

    EXPECT_EQ(HeadlessRoadRun::query(state, "SELECT uid, role FROM family_members WHERE fid = " + fid +
                                                " ORDER BY uid"),
              (Rows{{"10011", "leader"}, {"10012", "member"}, {"10013", "member"}}));
    EXPECT_EQ(HeadlessRoadRun::query(state, "SELECT COUNT(*) FROM family_applications WHERE fid = " + fid),
              (Rows{{"0"}}));
    const auto posts =
        HeadlessRoadRun::query(state, "SELECT id, uid, msg FROM family_posts WHERE fid = " + fid);
    ASSERT_EQ(posts.size(), 1u) << "posted once";
    EXPECT_EQ(posts[0][1], "10011");
    EXPECT_EQ(posts[0][2], "今晚八点一起唱");
    const std::string post = posts[0][0];
    EXPECT_EQ(HeadlessRoadRun::query(state, "SELECT COUNT(*), hex(substr(min(bytes), 1, 3)) FROM "
                                            "family_post_pictures WHERE post = " +
                                                post),
              (Rows{{"1", "FFD8FF"}}))
        << "one JPEG picture";
    const auto comments = HeadlessRoadRun::query(
        state, "SELECT id, uid, content, tid FROM family_comments WHERE post = " + post + " ORDER BY id");
    ASSERT_EQ(comments.size(), 2u);
    EXPECT_EQ(comments[0][1], "10012");
    EXPECT_EQ(comments[0][2], "我也来！");
    EXPECT_EQ(comments[0][3], "");
    EXPECT_EQ(comments[1][1], "10011");
    EXPECT_EQ(comments[1][2], "好的，不见不散");
    EXPECT_EQ(comments[1][3], comments[0][0]) << "the answer names the comment it answers";
    EXPECT_EQ(HeadlessRoadRun::query(state, "SELECT f.ftype, n.uid, n.from_uid, n.wid FROM notices n JOIN "
                                            "family_notices f ON f.notice = n.id WHERE f.fid = " +
                                                fid + " AND f.ftype IN (4, 8, 9) ORDER BY n.id"),
              (Rows{{"4", "10012", "10011", "0"},
                    {"8", "10011", "10012", post},
                    {"9", "10012", "10011", post},
                    {"4", "10013", "10011", "0"}}))
        << "the accepted members, the post's author and the one answered were told";

    EXPECT_EQ(
        HeadlessRoadRun::query(state, "SELECT uid, message FROM family_group_messages WHERE fid = " + fid),
        (Rows{{"10011", "周六晚上家族合唱，大家准时来"}}));
    EXPECT_EQ(HeadlessRoadRun::query(state, "SELECT n.uid, n.text FROM notices n JOIN family_notices f ON "
                                            "f.notice = n.id WHERE f.ftype = 10 AND f.fid = " +
                                                fid + " ORDER BY n.uid"),
              (Rows{{"10012", "周六晚上家族合唱，大家准时来"}, {"10013", "周六晚上家族合唱，大家准时来"}}))
        << "every other member has the group message";
    EXPECT_EQ(HeadlessRoadRun::query(state, "SELECT COUNT(*) FROM family_dividends WHERE fid = " + fid),
              (Rows{{"25"}}));
}

} // namespace
