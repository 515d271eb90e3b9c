// The live-room roads as a person plays them with the run command's "--road
// live" and "--road live-drop": the start script starts the stand-in program,
// whose seeded member sings a tone in the room, then lyrano-road on the real
// clock, headless. The road ends once the user has left the room; what it
// left is checked here: the room's history and the gift in the stand-in's
// state, the wallet's debit, and the order of the room's requests.
#include "HeadlessRoadRun.h"

#include "devservice/content/RoadSong.h"
#include "devservice/server/LiveStage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr size_t kSteps = 22;
constexpr size_t kDropSteps = 15;

std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Where the first request of the room's command stands in the log; npos when none came.
size_t firstCommand(const std::string& log, const std::string& cmd, size_t from = 0) {
    return log.find("cmd=" + cmd + "&", from);
}

// Plays the road to its end: every step said and pictured, exit 0.
void expectWalked(HeadlessRoadRun& road, size_t steps) {
    auto& run = road.program();
    ASSERT_EQ(run.wait(400), 0) << run.output();
    const std::string& said = run.output();
    for (size_t step = 1; step <= steps; ++step)
        EXPECT_NE(said.find("road: step " + std::to_string(step) + ": "), std::string::npos) << step;
    EXPECT_NE(said.find("road: done, every step passed"), std::string::npos) << said;
    size_t pictures = 0;
    for (const auto& entry : fs::directory_iterator(road.shots())) {
        ++pictures;
        EXPECT_TRUE(readFile(entry.path().string()).starts_with("\x89PNG")) << entry.path();
    }
    EXPECT_EQ(pictures, steps);
    road.expectRepliesWhole();
}

std::string stateFile(const HeadlessRoadRun& road) {
    return road.home() + "/devservice/state.sqlite";
}

std::string roomId() {
    return std::to_string(devservice::LiveStage::kRoom);
}

// The user's visit in the room's history, event and detail by row.
std::vector<std::vector<std::string>> visit(const HeadlessRoadRun& road) {
    return HeadlessRoadRun::query(
        stateFile(road),
        "SELECT event, detail FROM live_history WHERE uid = '10001' AND rid = " + roomId() + " ORDER BY id");
}

std::vector<std::string> eventsOf(const std::vector<std::vector<std::string>>& history) {
    std::vector<std::string> events;
    for (const auto& row : history)
        events.push_back(row[0]);
    return events;
}

TEST(LiveRoadProgramTest, aSingingRoomIsHeardJoinedAndLeftHeadless) {
    HeadlessRoadRun road({"--road", "live"});
    ASSERT_NO_FATAL_FAILURE(expectWalked(road, kSteps));

    // The user's visit in the room's history: the service's own listener
    // heard the sung take (neither silence nor the member's tone) during the turn.
    const std::string state = stateFile(road);
    const std::string room = roomId();
    auto history = visit(road);
    const auto events = eventsOf(history);
    EXPECT_EQ(events, (std::vector<std::string>{"enter", "queue", "turn", "heard", "exit"}));
    ASSERT_EQ(history.size(), 5u);
    EXPECT_EQ(history[1][1], std::to_string(content::RoadSong::kRid)) << "the queued song";
    EXPECT_NE(history[3][1].find("\"take\":true"), std::string::npos) << history[3][1];
    EXPECT_NE(history[3][1].find("\"tone\":0"), std::string::npos) << history[3][1];

    // A rose to the member on the microphone, paid from the account's hundred coins.
    auto gifts = HeadlessRoadRun::query(
        state, "SELECT to_uid, gid, num, cost FROM gifts WHERE from_uid = '10001' AND rid = " + room);
    ASSERT_EQ(gifts.size(), 1u);
    EXPECT_EQ(gifts[0], (std::vector<std::string>{devservice::LiveStage::kSinger, "8", "1", "8"}));
    EXPECT_EQ(HeadlessRoadRun::query(state, "SELECT coins FROM wallets WHERE uid = '10001'"),
              (std::vector<std::vector<std::string>>{{"92"}}));

    // The room's requests: the entry, the heartbeat while listening, the queue, the exit.
    const std::string log = readFile(road.home() + "/devservice/requests.log");
    const size_t entered = firstCommand(log, "enterroom");
    const size_t beat = firstCommand(log, "heartbeat");
    const size_t queued = firstCommand(log, "opmic");
    const size_t left = firstCommand(log, "exitroom");
    ASSERT_NE(entered, std::string::npos);
    EXPECT_LT(entered, beat);
    EXPECT_LT(beat, queued);
    EXPECT_LT(queued, left);
    EXPECT_NE(left, std::string::npos);
    EXPECT_EQ(firstCommand(log, "exitroom", left + 1), std::string::npos) << "one exit";
}

// The relay stops while the user sings: the road has seen the loss told and
// the room left with nothing of the turn running. The service saw the visit up
// to the turn and no exit: a loss leaves the room without asking.
TEST(LiveRoadProgramTest, aRelayLostWhileTheUserSingsIsToldAndTheRoomLeftHeadless) {
    HeadlessRoadRun road({"--road", "live-drop"});
    ASSERT_NO_FATAL_FAILURE(expectWalked(road, kDropSteps));
    auto events = eventsOf(visit(road));
    std::erase(events, "heard");
    EXPECT_EQ(events, (std::vector<std::string>{"enter", "queue", "turn"}));
    const std::string log = readFile(road.home() + "/devservice/requests.log");
    const size_t entered = firstCommand(log, "enterroom");
    ASSERT_NE(entered, std::string::npos);
    EXPECT_LT(entered, firstCommand(log, "opmic"));
    EXPECT_NE(firstCommand(log, "opmic"), std::string::npos);
    EXPECT_EQ(firstCommand(log, "exitroom"), std::string::npos);
}

} // namespace
