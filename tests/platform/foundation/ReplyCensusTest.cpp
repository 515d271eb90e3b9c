#include "platform/foundation/ReplyCensus.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/ReplyCensusFile.h"
#include "platform/foundation/Sandbox.h"
#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

using platform::Json;
using platform::ReplyCensus;
using platform::ReplyCensusFile;

// The test program takes the census itself, so each test leaves it empty.
class ReplyCensusTest : public ::testing::Test {
protected:
    void SetUp() override {
        ReplyCensus::enable();
        ReplyCensus::clear();
    }
    void TearDown() override { ReplyCensus::clear(); }

    static std::vector<std::string> findings() {
        std::vector<std::string> found;
        for (const auto& entry : ReplyCensus::entries())
            found.push_back(entry.route + " " + entry.key +
                            (entry.finding == ReplyCensus::Finding::Absent ? "" : " " + entry.detail));
        return found;
    }
};

TEST_F(ReplyCensusTest, aKeyMissedOnAKeptCopyOfAReplysEntryNamesTheRoute) {
    ReplyCensus::noteReply("/list?act=works", R"({"status":0,"list":[{"id":1,"tm":null},{"id":2,"tm":5}]})");
    // The app reads a JSON null as an empty text; the kept entry is found all the same.
    const nlohmann::json kept = {{"id", 1}, {"tm", ""}};
    EXPECT_EQ(Json::getInt64(kept, "play"), 0);
    EXPECT_EQ(Json::getString(kept, "id"), "1");
    const nlohmann::json second = Json::parse(R"({"id":2,"tm":5})").value.value();
    Json::getString(second, "intro");
    EXPECT_EQ(findings(), (std::vector<std::string>{"/list?act=works intro", "/list?act=works play"}));
    EXPECT_EQ(ReplyCensus::routes(), std::vector<std::string>{"/list?act=works"});
}

TEST_F(ReplyCensusTest, dictionariesNoReplyHeldAreNeverCounted) {
    ReplyCensus::noteReply("/a", R"({"status":0,"msg":{"uid":7}})");
    ReplyCensus::noteReply("/b", "not JSON at all");
    ReplyCensus::noteReply("/c", R"(vl_data={"status":0})");
    const nlohmann::json handMade = {{"uid", 8}};
    Json::getInt64(handMade, "level");
    Json::getInt64(nlohmann::json::object(), "level");
    EXPECT_TRUE(findings().empty());
    EXPECT_EQ(ReplyCensus::routes(), (std::vector<std::string>{"/a", "/c"}));
}

// Between tests a program forgets what the replies held: a dictionary of the
// same content that a later test builds is not taken for that reply, and what
// was counted before stays counted.
TEST_F(ReplyCensusTest, forgottenRepliesOwnNoDictionaryAndKeepWhatWasCounted) {
    ReplyCensus::noteReply("/post", R"({"status":200,"msg":{"id":3}})");
    const nlohmann::json sameContent = {{"id", 3}};
    Json::getString(sameContent, "intro");
    ReplyCensus::forgetReplies();
    Json::getString(sameContent, "tm");
    EXPECT_EQ(findings(), std::vector<std::string>{"/post intro"});
    EXPECT_EQ(ReplyCensus::routes(), std::vector<std::string>{"/post"});
}

TEST_F(ReplyCensusTest, aValueOfAnotherKindThanReadIsCountedWithWhatWasSent) {
    ReplyCensus::noteReply("/u",
                           R"({"birthday":"soon","list":"none","name":{"a":1},"count":"12","gone":""})");
    const nlohmann::json reply = Json::parse(R"({"birthday":"soon","list":"none","name":{"a":1},"count":"12",
                                                 "gone":""})")
                                     .value.value();
    Json::getInt64(reply, "birthday");
    Json::getArray(reply, "list");
    Json::getString(reply, "name");
    Json::getInt64(reply, "count");
    EXPECT_EQ(findings(), (std::vector<std::string>{"/u birthday read as integer, sent as text \"soon\"",
                                                    "/u list read as list, sent as text \"none\"",
                                                    "/u name read as text, sent as dictionary {\"a\":1}"}));
}

TEST_F(ReplyCensusTest, aTimeInAnotherUnitThanReadIsCounted) {
    const char* reply = R"({"ms":1418200000,"s":1418200000123,"born":19920101,"ok":694267200,"zero":0})";
    ReplyCensus::noteReply("/t", reply);
    const nlohmann::json kept = Json::parse(reply).value.value();
    using Unit = ReplyCensus::TimeUnit;
    ReplyCensus::noteTime(kept, "ms", Unit::Milliseconds);
    ReplyCensus::noteTime(kept, "s", Unit::Seconds);
    ReplyCensus::noteTime(kept, "born", Unit::Seconds);
    ReplyCensus::noteTime(kept, "ok", Unit::Seconds);
    ReplyCensus::noteTime(kept, "zero", Unit::Milliseconds);
    ReplyCensus::noteTime(kept, "none", Unit::Seconds);
    EXPECT_EQ(findings(),
              (std::vector<std::string>{"/t born read as seconds, sent as a yyyymmdd date 19920101",
                                        "/t ms read as milliseconds, sent in seconds 1418200000",
                                        "/t s read as seconds, sent in milliseconds 1418200000123"}));
}

TEST_F(ReplyCensusTest, aDictionarySentByTwoRoutesCountsForBoth) {
    ReplyCensus::noteReply("/one", R"({"status":0,"id":3})");
    ReplyCensus::noteReply("/two", R"({"status":0,"id":3})");
    Json::getString(Json::parse(R"({"status":0,"id":3})").value.value(), "msg");
    EXPECT_EQ(findings(), (std::vector<std::string>{"/one msg", "/two msg"}));
}

TEST_F(ReplyCensusTest, aBareStatusIsNoRoutesOwnShape) {
    // Every operation that answers only its status answers the same dictionary; another route's
    // reply a test scripts equal to it says nothing about the route that sent it.
    ReplyCensus::noteReply("/queue", R"({"status":1})");
    Json::getArray(Json::parse(R"({"status":1})").value.value(), "miclist");
    EXPECT_TRUE(findings().empty());
    EXPECT_EQ(ReplyCensus::routes(), std::vector<std::string>{"/queue"});
}

// A program that starts again in its own place writes what each start counted to a file of its own;
// the folder reads back as one census, each finding with its route and what was sent. Without the
// setting nothing is written.
TEST_F(ReplyCensusTest, theCensusOfEveryStartOfAProgramReadsBackFromItsFolderAsOne) {
    const std::string folder = platform::Sandbox::tmp() + "/census-of-starts";
    testing_support::ScopedEnvironment environment;
    environment.set("LYRANO_REPLY_CENSUS", nullptr);
    ReplyCensus::noteReply("/nowhere", R"({"id":1})");
    ReplyCensusFile::save();
    EXPECT_FALSE(std::filesystem::exists(folder));

    environment.set("LYRANO_REPLY_CENSUS", folder.c_str());
    ReplyCensus::noteReply("/list?act=works", R"({"id":1,"name":"a\tb\nc","tm":5})");
    const nlohmann::json first = Json::parse(R"({"id":1,"name":"a\tb\nc","tm":5})").value.value();
    Json::getString(first, "intro");
    Json::getArray(first, "name");
    ReplyCensus::noteTime(first, "tm", ReplyCensus::TimeUnit::Milliseconds);
    auto expected = ReplyCensus::entries();
    ReplyCensusFile::save();
    ReplyCensus::clear();

    ReplyCensus::noteReply("/user", R"({"uid":7})");
    Json::getString(Json::parse(R"({"uid":7})").value.value(), "intro");
    expected.push_back(ReplyCensus::entries().at(0));
    ReplyCensusFile::save();

    const auto census = ReplyCensusFile::read(folder);
    EXPECT_EQ(census.routes, (std::vector<std::string>{"/list?act=works", "/nowhere", "/user"}));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(census.entries, expected);
    EXPECT_EQ(expected.size(), 4u);
}

} // namespace
