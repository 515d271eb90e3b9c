// The main road as a person plays it with the run command's "--road main":
// the start script starts the stand-in program, then lyrano-road on the real
// clock and the paced virtual sound device, headless on a machine without a
// display, with a picture of each step in the run folder.
#include "HeadlessRoadRun.h"
#include "support/BuildPaths.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

using testing_support::BuildPaths;
using testing_support::ChildProgram;
namespace fs = std::filesystem;

// Bounds both the step lines looked for in the output and the number of pictures, so a step added
// to or taken from the road must be counted here too.
constexpr size_t kSteps = 16;

std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    // With the error code passed in, a folder that can't be opened gives an empty list instead of
    // an exception, and the caller's size check reports it.
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no set order; sorting makes the result repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

// Reads in binary so that media compares byte for byte; a file that can't be opened reads as an
// empty string.
std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The stand-in's works of the seeded user: id and score.
std::vector<std::pair<std::string, std::string>> serviceWorks(const std::string& stateFile) {
    std::vector<std::pair<std::string, std::string>> rows;
    sqlite3* db = nullptr;
    // Opened read-only, a missing state file is an error rather than a new empty database.
    if (sqlite3_open_v2(stateFile.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails, and it still has to be
        // closed.
        sqlite3_close(db);
        return rows;
    }
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT wid, score FROM works WHERE uid = ? AND complete = 1", -1, &statement,
                           nullptr) == SQLITE_OK) {
        sqlite3_bind_text(statement, 1, "10001", -1, SQLITE_STATIC);
        // The column text is valid only until the next step or the finalize, so each row is copied
        // into strings at once.
        while (sqlite3_step(statement) == SQLITE_ROW)
            rows.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)),
                              reinterpret_cast<const char*>(sqlite3_column_text(statement, 1)));
    }
    // Finalizing comes before closing, since an unfinalized statement keeps the connection open;
    // after a failed prepare the statement is null and this does nothing.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

TEST(RoadProgramTest, theMainRoadPlaysHeadlessOnTheRealClockWithAPicturePerStep) {
    HeadlessRoadRun road({});
    auto& run = road.program();
    const std::string& home = road.home();
    const std::string& shots = road.shots();
    ASSERT_EQ(run.wait(280), 0) << run.output();
    const std::string& said = run.output();
    EXPECT_NE(said.find("running headless"), std::string::npos) << said;
    EXPECT_NE(said.find("log in as lyra / lyrano123"), std::string::npos) << said;
    // The colon after the number keeps "step 1" from being found in "step 10: ".
    for (size_t step = 1; step <= kSteps; ++step)
        EXPECT_NE(said.find("road: step " + std::to_string(step) + ": "), std::string::npos) << step;
    EXPECT_NE(said.find("road: done, every step passed"), std::string::npos) << said;
    road.expectRepliesWhole();

    const auto pictures = namesIn(shots);
    EXPECT_EQ(pictures.size(), kSteps);
    for (const auto& name : pictures)
        EXPECT_TRUE(readFile(shots + "/" + name).starts_with("\x89PNG")) << name;

    const auto saved = namesIn(home + "/Documents/MyOpus");
    ASSERT_EQ(saved.size(), 1u);
    // The whole name must match: fourteen digits and the extension, as in 20261217120000.m4a.
    EXPECT_TRUE(std::regex_match(saved[0], std::regex(R"(\d{14}\.m4a)"))) << saved[0];
    const auto works = serviceWorks(home + "/devservice/state.sqlite");
    ASSERT_EQ(works.size(), 1u);
    EXPECT_EQ(readFile(home + "/devservice/works/" + works[0].first + "/media.aac"),
              readFile(home + "/Documents/MyOpus/" + saved[0]));
    EXPECT_GT(std::stol(works[0].second), 0);
}

TEST(RoadProgramTest, aRoadOfNoKnownNameIsRefusedWithTheRoadsItKnows) {
    ChildProgram run({BuildPaths::roadProgram(), "--road", "nowhere"}, {}, true);
    EXPECT_EQ(run.wait(30), 2);
    EXPECT_NE(run.output().find("there is no road \"nowhere\""), std::string::npos) << run.output();
    EXPECT_NE(run.output().find("roads: main"), std::string::npos) << run.output();
}

} // namespace
