/*
 * Checks how a family post is sent with and without pictures, and how boards, search results and
 * records are read from their replies. A post finds its pictures in a folder, packs them into a
 * zip that becomes the request body, and removes the folder only after the service has accepted
 * the post. The read test scripts deliberately lopsided replies and checks which parts the model
 * keeps. All tests start logged in, and the one that loses its session logs in again halfway.
 */
#include "FamilyStandInFixture.h"

#include "base/Tools/VLFileManager.h"

#include <filesystem>
#include <fstream>

using devservice::ScriptedReply;

namespace {

class VLHTTPFamilyPostsAndRanksTest : public FamilyStandInFixture {
protected:
    void SetUp() override {
        FamilyStandInFixture::SetUp();
        logInAs(devservice::ServiceState::kSeededUid);
    }

    // A picture folder holding the named files.
    std::string pictureFolder(std::initializer_list<const char*> names) {
        std::string folder = VLFileManager::getPathWithType(4) + "/post-pictures";
        // Cases that fail leave the folder in place, so it is emptied first; otherwise pictures
        // from an earlier call would join the next zip.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        for (const char* name : names)
            std::ofstream(folder + "/" + name) << "picture " << name;
        return folder;
    }

    struct Outcome {
        bool done = false;
        bool succeeded = false;
        NSErrorPtr error;
    };
    // Posts to family 9 and waits until one of the two blocks has run. The wait uses EXPECT
    // because gtest's ASSERT cannot be used in a function that returns a value.
    Outcome post(const std::string& folder) {
        Outcome outcome;
        model().postFamilyDynamicWithfid(
            9, "hi", folder,
            [&](const auto&) {
                outcome.succeeded = true;
                outcome.done = true;
            },
            [&](const NSErrorPtr& error) {
                outcome.error = error;
                outcome.done = true;
            });
        EXPECT_TRUE(runUntil([&] { return outcome.done; }));
        return outcome;
    }
};

TEST_F(VLHTTPFamilyPostsAndRanksTest, aPostWithoutPicturesIsAJsonRequest) {
    service().scriptNext("api", "/nvl/mobile/FamilyPost", ScriptedReply(200, R"({"status":200})"));
    // A folder that does not exist counts as a post without pictures and is no error: the text
    // goes out in the address with haspic=0.
    Outcome outcome = post(VLFileManager::getPathWithType(4) + "/no-such-folder");
    EXPECT_TRUE(outcome.succeeded);
    const auto sent = seen().back();
    EXPECT_EQ(sent.method, "GET");
    EXPECT_NE(sent.target.find("&msg=hi&haspic=0"), std::string::npos);
}

// Each case sends the same four files and gets a different reply. Only status 200 removes the
// folder. A refusal, an unreadable reply and a dropped transfer all keep it, so the pictures are
// still there for another try.
TEST_F(VLHTTPFamilyPostsAndRanksTest, picturesGoUpAsOneZipAndStayUntilThePostIsTaken) {
    struct Case {
        const char* what;
        ScriptedReply reply;
        bool succeeds;
        bool folderKept;
        // Left empty where the row does not pin a code; where it is set, the error must carry the
        // reply's own status, as with 605.
        std::optional<int64_t> code;
    };
    const Case cases[] = {
        {"taken", ScriptedReply(200, R"({"status":200})"), true, false, std::nullopt},
        {"refused", ScriptedReply(200, R"({"status":605,"msg":"no"})"), false, true, 605},
        {"not json", ScriptedReply(200, "<html>"), false, true, std::nullopt},
        {"transfer failed", ScriptedReply::dropped(0, "{}"), false, true, std::nullopt},
    };
    for (const auto& c : cases) {
        // Only a.jpg and b.jpg should be packed. The match is on ".jpg" with case respected, so
        // d.JPG is left out along with c.png.
        const std::string folder = pictureFolder({"a.jpg", "b.jpg", "c.png", "d.JPG"});
        service().scriptNext("api", "/nvl/mobile/FamilyPost", c.reply);
        Outcome outcome = post(folder);
        EXPECT_EQ(outcome.succeeded, c.succeeds) << c.what;
        EXPECT_EQ(VLFileManager::fileIsExit(folder), c.folderKept) << c.what;
        if (c.code) {
            ASSERT_TRUE(outcome.error) << c.what;
            EXPECT_EQ(outcome.error->code, *c.code) << c.what;
        }
        const std::string pack = VLFileManager::getPathWithType(4) + "/TempPicPack/picpack.zip";
        // The zip is still there after every outcome, the accepted post included; only the picture
        // folder is cleared.
        EXPECT_TRUE(VLFileManager::fileIsExit(pack)) << c.what;
    }
    // What the service received: a zip of exactly the ".jpg" pictures, its size in the address.
    devservice::RecordedRequest sent;
    // Once target is filled the condition stops matching, so the first recorded post is kept and
    // later ones are ignored.
    for (const auto& request : seen())
        if (sent.target.empty() && request.path.find("/FamilyPost") != std::string::npos)
            sent = request;
    // The size in the address must equal the number of bytes in the body, so it has to be taken
    // from the finished zip.
    EXPECT_NE(sent.target.find("&haspic=1&size=" + std::to_string(sent.body.size())), std::string::npos);
    const std::string received = VLFileManager::getPathWithType(4) + "/received.zip";
    // The unnamed stream closes at the end of this statement, so the file is complete before it is
    // unpacked. Binary mode keeps the zip's bytes unchanged.
    std::ofstream(received, std::ios::binary) << sent.body;
    const std::string out = VLFileManager::getPathWithType(4) + "/received";
    ASSERT_TRUE(VLFileManager::ZIPUnCompress(received, out));
    EXPECT_EQ(VLFileManager::findFiles(out), (std::vector<std::string>{"a.jpg", "b.jpg"}));
}

// For a post, unlike a family upload, an expired session does reach the failure block, with code
// 1002. It also ends the login and keeps the pictures.
TEST_F(VLHTTPFamilyPostsAndRanksTest, anExpiredSessionLogsOutAndAnUnpackablePostSaysSo) {
    std::string folder = pictureFolder({"a.jpg"});
    service().scriptNext("api", "/nvl/mobile/FamilyPost", ScriptedReply(200, R"({"status":1002,"msg":"expired"})"));
    Outcome expired = post(folder);
    ASSERT_TRUE(expired.error);
    EXPECT_EQ(expired.error->code, 1002);
    EXPECT_FALSE(LoginManager::defaultManager().isLogin());
    EXPECT_TRUE(VLFileManager::fileIsExit(folder));

    // The 1002 reply has just ended the session, so a new login is needed for the next failure to
    // come from packing.
    logInAs(devservice::ServiceState::kSeededUid);
    // Taken after the first post, which has already been counted, so the later comparison covers
    // the second one alone.
    const size_t before = seenWith("/FamilyPost");
    // The folder exists but holds no ".jpg" file. That is a packing failure and not a post without
    // pictures, and the words for the user travel in the error's domain.
    Outcome unpackable = post(pictureFolder({"c.png", "d.JPG"}));
    ASSERT_TRUE(unpackable.error);
    EXPECT_EQ(unpackable.error->code, VLHTTPFamilyModel::kPackFailedCode);
    EXPECT_EQ(unpackable.error->domain, std::string("图片打包失败"));
    EXPECT_EQ(seenWith("/FamilyPost"), before) << "nothing is sent";
}

// The second argument picks the board: 2 asks for the newest of the hour and 1 for the hottest of
// the week. The newest board drops myph even though the reply has one with fid 3, while the other
// keeps it only if it is not empty.
TEST_F(VLHTTPFamilyPostsAndRanksTest, boardsSearchAndRecordsTakeTheirShapes) {
    service().scriptNext("api", "/nvl/mobile/RankingFMNewOfHour",
                         ScriptedReply(200, R"({"status":200,"msg":{"ph":[{"fid":1},{"fid":2}],"myph":{"fid":3}}})"));
    bool done = false;
    VLHTTPFamilyModel::Board board;
    model().fetchFamilyRankWithFid(0, 2, [&](const auto& got) { board = got, done = true; }, nullptr);
    ASSERT_TRUE(runUntil([&] { return done; }));
    EXPECT_EQ(board.ph.size(), 2u);
    EXPECT_FALSE(board.myph) << "the newest board is a bare list";

    service().scriptNext("api", "/nvl/mobile/RankingFMHotOfWeek",
                         ScriptedReply(200, R"({"status":200,"msg":{"ph":[{"fid":1}],"myph":{}}})"));
    done = false;
    model().fetchFamilyRankWithFid(0, 1, [&](const auto& got) { board = got, done = true; }, nullptr);
    ASSERT_TRUE(runUntil([&] { return done; }));
    EXPECT_FALSE(board.myph) << "an empty myph adds none";

    service().scriptNext("api", "/nvl/mobile/SearchFm",
                         ScriptedReply(200, R"({"status":200,"list":[{"fid":1}],"reclist":[{"fid":2}]})"));
    done = false;
    VLHTTPFamilyModel::SearchResult found;
    // The scripted reply has one family in list, yet the result's list must be empty for an empty
    // keyword, and only the recommendations are kept. The request is still sent, with an empty
    // value.
    model().fetchSearchFamilyListWithKeyWord("", [&](const auto& got) { found = got, done = true; }, nullptr);
    ASSERT_TRUE(runUntil([&] { return done; }));
    EXPECT_TRUE(found.list.empty());
    EXPECT_EQ(found.reclist.size(), 1u);
    EXPECT_NE(seen().back().target.find("/SearchFm?value=&"), std::string::npos);

    service().scriptNext("api", "/nvl/mobile/RankingFMUserGXOfIndex",
                         ScriptedReply(200, R"({"status":200,"msg":{"wealthlist":[{"uid":1}],"pointlist":"x"}})"));
    done = false;
    VLHTTPFamilyModel::Contributions lists;
    model().fetchFamilyContributionRankListWithFid(9, [&](const auto& got) { lists = got, done = true; }, nullptr);
    ASSERT_TRUE(runUntil([&] { return done; }));
    // Each list is judged by itself: pointlist is a string and stays unset, without costing the
    // caller the wealth list next to it.
    ASSERT_TRUE(lists.wealthList);
    EXPECT_EQ(lists.wealthList->size(), 1u);
    EXPECT_FALSE(lists.pointList);

    service().scriptNext("api", "/nvl/mobile/FMFh", ScriptedReply(200, R"({"status":200,"msg":["a","b"]})"));
    done = false;
    // Starts out holding an empty list, so the final check can pass only if the block has replaced
    // it with no value.
    VLHTTPFamilyModel::Records records = std::vector<std::shared_ptr<VLFamilyDividendReocdInfo>>();
    model().fetchFamilyDividendRecordWith("9", 1, 20, [&](const auto& got) { records = got, done = true; }, nullptr);
    ASSERT_TRUE(runUntil([&] { return done; }));
    EXPECT_FALSE(records) << "a record list of strings gives none";
}

} // namespace
