// The people road as a person plays it with the run command's "--road
// people": the start script starts the stand-in program, then lyrano-road on
// the real clock, headless, with a picture of each step. Twice the program
// ends at once and starts again in its place, so what holds after it is
// what the app stored; the second time right after Weibo was bound. On the
// way the stand-in answers a home page with a web page, cuts off a message's
// reply, answers a blacklist removal and the sign-out late. The test ends by
// checking what the road left: the stand-in's accounts, pictures, follows,
// messages and blacklist, and its request log.
#include "HeadlessRoadRun.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr size_t kSteps = 102;
// The steps that end the program leave no picture: the program is gone.
constexpr size_t kRestartSteps[] = {22, 99};

std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(PeopleRoadProgramTest, anAccountsLifeAPeersMessageAndAWeiboBindingAcrossRestartsPlayHeadless) {
    HeadlessRoadRun road({"--road", "people"});
    auto& run = road.program();
    const std::string& home = road.home();
    const std::string& shots = road.shots();
    ASSERT_EQ(run.wait(400), 0) << run.output();
    const std::string& said = run.output();
    for (size_t step = 1; step <= kSteps; ++step)
        EXPECT_NE(said.find("road: step " + std::to_string(step) + ": "), std::string::npos) << step;
    EXPECT_NE(said.find("road: done, every step passed"), std::string::npos) << said;
    road.expectRepliesWhole();
    std::vector<std::string> pictures;
    for (const auto& entry : fs::directory_iterator(shots))
        pictures.push_back(entry.path().filename().string());
    EXPECT_EQ(pictures.size(), kSteps - std::size(kRestartSteps));
    for (const auto& name : pictures) {
        for (size_t restart : kRestartSteps)
            EXPECT_FALSE(name.starts_with(std::to_string(restart) + "-")) << name;
        EXPECT_TRUE(readFile(shots + "/" + name).starts_with("\x89PNG")) << name;
    }

    // One account was registered, under a mobile number, with the changed password.
    const std::string state = home + "/devservice/state.sqlite";
    auto accounts = HeadlessRoadRun::query(
        state, "SELECT username, password, uid FROM accounts WHERE mobile IS NOT NULL AND "
               "mobile <> ''");
    ASSERT_EQ(accounts.size(), 1u);
    EXPECT_EQ(accounts[0][1], "people456");
    // The peer's message reached the new account's app.
    auto messages = HeadlessRoadRun::query(
        state, "SELECT content, fetched FROM private_messages WHERE from_uid = '10001' AND "
               "to_uid = '" +
                   accounts[0][2] + "'");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0][0], "你好，新朋友");
    EXPECT_EQ(messages[0][1], "1");
    const std::string& uid = accounts[0][2];
    // The head picture chosen on the profile form is the account's.
    auto head = HeadlessRoadRun::query(
        state, "SELECT p.headpic, (SELECT COUNT(*) FROM pictures WHERE uid = p.uid AND kind = 'avatar') "
               "FROM profiles p WHERE p.uid = '" +
                   uid + "'");
    ASSERT_EQ(head.size(), 1u);
    EXPECT_NE(head[0][0], "");
    EXPECT_EQ(head[0][1], "1");
    // The singer followed; the message whose first reply was cut off reached the singer once; both
    // blocked users left the blacklist.
    EXPECT_EQ(
        HeadlessRoadRun::query(state, "SELECT 1 FROM follows WHERE uid = '" + uid + "' AND attuid = '10002'")
            .size(),
        1u);
    EXPECT_EQ(HeadlessRoadRun::query(state, "SELECT 1 FROM private_messages WHERE from_uid = '" + uid +
                                                "' AND to_uid = '10002'")
                  .size(),
              1u);
    EXPECT_TRUE(HeadlessRoadRun::query(state, "SELECT 1 FROM blacklist WHERE uid = '" + uid + "'").empty());
    // The follows completed the Fan task, whose coins were claimed; the full-width phone signed nobody up.
    EXPECT_EQ(HeadlessRoadRun::query(state,
                                     "SELECT status FROM task_states WHERE uid = '" + uid + "' AND tid = 13"),
              std::vector<std::vector<std::string>>{{"2"}});
    EXPECT_TRUE(
        HeadlessRoadRun::query(state, "SELECT 1 FROM match_signups WHERE uid = '" + uid + "'").empty());

    // The stand-in's request log keeps no password, though every one of them was sent.
    const std::string log = readFile(home + "/devservice/requests.log");
    EXPECT_NE(log.find("/sign_mobile.jsp?"), std::string::npos);
    EXPECT_NE(log.find("/ChangePwdZuk?"), std::string::npos);
    EXPECT_NE(log.find("act=cancelblack"), log.rfind("act=cancelblack")) << "two removals";
    for (const char* password : {"people123", "people456", "lyrano123"})
        EXPECT_EQ(log.find(password), std::string::npos) << password;
}

} // namespace
