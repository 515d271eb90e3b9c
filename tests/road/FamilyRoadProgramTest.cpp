// The family road as a person plays it with the run command's "--road
// family": the start script starts the stand-in program, then lyrano-road on
// the real clock, headless, with a picture of each step. It ends by checking
// what the stand-in kept: the family with its picture, the edited
// introduction, its founder and the notice of its review.
#include "HeadlessRoadRun.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using Rows = std::vector<std::vector<std::string>>;

TEST(FamilyRoadProgramTest, aFamilyFoundedWithItsPictureIsEditedWithoutANewOne) {
    HeadlessRoadRun road({"--road", "family"});
    auto& run = road.program();
    ASSERT_EQ(run.wait(280), 0) << run.output();
    const std::string& said = run.output();
    EXPECT_NE(said.find("road: done, every step passed"), std::string::npos) << said;
    size_t steps = 0;
    while (said.find("road: step " + std::to_string(steps + 1) + ": ") != std::string::npos)
        ++steps;
    size_t pictures = 0;
    for (const auto& entry : fs::directory_iterator(road.shots())) {
        std::ifstream file(entry.path(), std::ios::binary);
        std::string head(4, '\0');
        file.read(head.data(), 4);
        pictures += head == "\x89PNG";
    }
    EXPECT_EQ(pictures, steps);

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
    EXPECT_EQ(HeadlessRoadRun::query(state, "SELECT uid, role FROM family_members WHERE fid = " + fid),
              (Rows{{"10011", "leader"}}));
    EXPECT_EQ(
        HeadlessRoadRun::query(state, "SELECT n.uid FROM notices n JOIN family_notices f ON f.notice = n.id "
                                      "WHERE f.ftype = 2 AND f.fid = " +
                                          fid),
        (Rows{{"10011"}}))
        << "the founder was told of the review";
}

} // namespace
