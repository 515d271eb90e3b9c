// The census road as a person plays it with the run command's "--road
// census": the start script starts the stand-in program with fresh state,
// then lyrano-road on the real clock, headless, with a picture of each step.
// Every step holds what a screen shows against the stand-in's tables, so
// the road passing is the finding; the test then checks what the road left
// in the stand-in: the seeded messages and notices handed out, the task
// claimed once with its coins, and no application or family of the
// member's.
#include "HeadlessRoadRun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Rows = std::vector<std::vector<std::string>>;

TEST(CensusRoadProgramTest, theSeededStateReadsOnEveryScreenAsTheStandInKeepsIt) {
    HeadlessRoadRun road({"--road", "census"});
    auto& run = road.program();
    ASSERT_EQ(run.wait(420), 0) << run.output();
    road.expectEveryStepPictured();
    road.expectRepliesWhole();

    const std::string state = road.home() + "/devservice/state.sqlite";
    EXPECT_EQ(HeadlessRoadRun::query(state, "SELECT COUNT(*) FROM private_messages WHERE to_uid = '10001' AND "
                                            "fetched = 0"),
              (Rows{{"0"}}))
        << "every seeded message was handed out";
    EXPECT_EQ(HeadlessRoadRun::query(state, "SELECT kind FROM notices WHERE uid = '10001' AND fetched = 0"),
              Rows{})
        << "every notice list was opened";
    EXPECT_EQ(HeadlessRoadRun::query(state, "SELECT status FROM task_states WHERE uid = '10001' AND tid = 11"),
              (Rows{{"2"}}));
    EXPECT_EQ(HeadlessRoadRun::query(state, "SELECT coins FROM wallets WHERE uid = '10001'"), (Rows{{"120"}}))
        << "the seeded 100 and the task's 20";
    EXPECT_EQ(HeadlessRoadRun::query(state, "SELECT fid FROM family_members WHERE uid = '10001'"), (Rows{{"1"}}));
    EXPECT_EQ(HeadlessRoadRun::query(state, "SELECT fid FROM family_applications WHERE uid = '10001'"), Rows{});
}

} // namespace
