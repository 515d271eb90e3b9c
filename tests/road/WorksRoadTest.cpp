// The works road played in process, headless, as lyrano-road plays it, with
// the collected work's first download broken off by the stand-in, and what it
// left: the recharge the store answered twice credited once and the gift paid
// from it, the work's media asked for again from where it stalled, the
// comment and the answer in the stand-in's state, the collected work's copy
// downloaded again whole and played with the media host down, the deleted
// works passed over for the next (in the singer's list and in the user's
// list of two), the shake's find played, and the works' sound at the app's
// output.
#include "RoadWalkFixture.h"

#include "WorksRoad.h"

#include "base/Tools/VLFileManager.h"
#include "base/db/VLCollectionDBManager.h"
#include "devservice/server/LoginRoutes.h"
#include "devservice/server/ReplyScript.h"
#include "devservice/server/community/CommunityStore.h"
#include "devservice/server/community/WorkMedia.h"
#include "platform/audio/AudioTestSupport.h"
#include "platform/system/StoreSimulator.h"
#include "platform/system/WeChatAppSimulator.h"
#include "ui/works/VLCollectionManager.h"
#include "ui/works/VLDownloadCollectionTask.h"

#include <filesystem>
#include <fstream>

namespace {

class WorksRoadTest : public RoadWalkFixture {
protected:
    void SetUp() override {
        RoadWalkFixture::SetUp();
        auto table = VLCollectionDBManager::sharedManager();
        for (const auto& row : table->getCollectionList())
            table->deleteCollectionInfo(row->wid.value_or(""));
        std::filesystem::remove_all(VLFileManager::getPathWithType(8));
        VLCollectionManager::defaultManager()->reloadForTesting();
    }

    std::vector<devservice::CommunityStore::Row> query(const std::string& sql,
                                                       const std::vector<std::string>& values = {}) {
        return devservice::CommunityStore(standIn.service().state()).query(sql, values);
    }
    platform::WeChatAppSimulator wechat;

    // The requests for a work's information.
    size_t workBaseRequests(int64_t wid) {
        const std::string id = "id=" + std::to_string(wid);
        size_t count = 0;
        for (const auto& request : requests("", "/GetWorkBase"))
            count += request.target.find(id + "&") != std::string::npos || request.target.ends_with(id);
        return count;
    }
    // The works' requests in the order they came, for a reader of a failure.
    std::string workRequestsInOrder() {
        std::string order;
        for (const auto& request : requests("", ""))
            if (request.target.find("/GetWork") != std::string::npos || request.role == "media")
                order += request.role + " " + request.target + "\n";
        return order;
    }
    // The bytes the stand-in serves for a seeded work.
    std::string servedWork(int64_t wid) {
        devservice::CommunityStore community(standIn.service().state());
        auto entry = devservice::WorkMedia::entry(community, std::to_string(wid));
        std::ifstream file(entry ? devservice::WorkMedia::filePath(standIn.service(), *entry) : "",
                           std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }
};

TEST_F(WorksRoadTest, theWorksRoadPassesAgainstTheRealParts) {
    start();
    // The WeChat app on this machine, as the program installs it once started: it asks the person.
    wechat.setAsksThePerson(true);
    wechat.install();
    WorksRoad road({devservice::LoginRoutes::kSeededUserName, devservice::LoginRoutes::kSeededPassword},
                   standIn.service().stateDirectory() + "/state.sqlite", stdout);
    road.driver().setShotFolder(folder.path());
    // The collected work's first download breaks off halfway; when it is
    // told, no part of it is on disk or counted as done.
    const std::string media = "/works/" + std::to_string(WorksRoad::kWork) + ".m4a";
    const std::string bytes = servedWork(WorksRoad::kWork);
    ASSERT_FALSE(bytes.empty());
    road.setBeforeCollecting([&] {
        standIn.service().scriptNext("media", media,
                                     devservice::ScriptedReply::dropped(bytes.size() / 2, bytes));
    });
    std::vector<bool> leftWhenFailed;
    NSNotificationCenter::defaultCenter().addObserver(
        this, VLCollectionManager::kFailedNotification, [&](const NSNotification&) {
            for (const auto& info : *VLCollectionManager::defaultManager()->collectionArray())
                leftWhenFailed.push_back(
                    VLCollectionManager::isPlayable(*info) ||
                    std::filesystem::exists(VLDownloadCollectionTask::filePathOf(*info)));
        });
    const bool passed = walk(road);
    NSNotificationCenter::defaultCenter().removeObserver(this);
    ASSERT_TRUE(passed) << "stopped at " << road.driver().failedStep();
    EXPECT_EQ(leftWhenFailed, std::vector<bool>{false})
        << "the broken download was told once and left nothing";
    settle(0.5);

    // The work's media stalled halfway in the play centre; the player asked
    // once more, for the rest from where it stopped.
    const auto asked = requests("media", media);
    ASSERT_GE(asked.size(), 2u);
    const std::string rest = asked[1].header("Range");
    EXPECT_TRUE(rest.starts_with("bytes=") && std::atol(rest.c_str() + 6) > 0) << rest;

    // The comment under the work, by the user; the answer to the other listener's comment.
    const auto comment = query("SELECT uid, pid FROM comments WHERE wid = ? AND content = ?",
                               {std::to_string(WorksRoad::kWork), road.commentText()});
    ASSERT_EQ(comment.size(), 1u);
    EXPECT_EQ(comment[0][0], "10001");
    EXPECT_EQ(comment[0][1], "0");
    const auto reply = query("SELECT r.uid, c.content FROM comments r JOIN comments c ON c.id = r.pid "
                             "WHERE r.content = ?",
                             {road.replyText()});
    ASSERT_EQ(reply.size(), 1u);
    EXPECT_EQ(reply[0][0], "10001");
    EXPECT_EQ(reply[0][1], WorksRoad::kOthersComment);

    // The pack bought through the store once and credited once; the crown paid from it, on the work.
    EXPECT_EQ(query("SELECT COUNT(*), SUM(coins) FROM purchases WHERE uid = '10001' AND paid = 1")[0],
              (devservice::CommunityStore::Row{"1", std::to_string(WalletRoadSteps::kPackCoins)}));
    EXPECT_EQ(query("SELECT COUNT(*) FROM receipts")[0][0], "1");
    EXPECT_EQ(query("SELECT coins FROM wallets WHERE uid = '10001'")[0][0],
              std::to_string(road.wallet().coinsBeforeRecharge() + WalletRoadSteps::kPackCoins -
                             WalletRoadSteps::kGiftCoins));
    EXPECT_EQ(query("SELECT to_uid, num, cost FROM gifts WHERE from_uid = '10001' AND gid = ? AND wid = ?",
                    {std::to_string(WalletRoadSteps::kGift), std::to_string(WorksRoad::kWork)}),
              (std::vector<devservice::CommunityStore::Row>{
                  {"10002", "1", std::to_string(WalletRoadSteps::kGiftCoins)}}));
    EXPECT_TRUE(platform::StoreSimulator::shared().queuedTransactions().empty())
        << "the purchase was finished";

    // The share through the WeChat app, reported to the service.
    EXPECT_EQ(query("SELECT COUNT(*) FROM shares WHERE wid = ? AND uid = '10001'",
                    {std::to_string(WorksRoad::kWork)})[0][0],
              "1");

    // The collected work's copy is whole on disk and kept in the collections table.
    auto stored = VLCollectionDBManager::sharedManager()->getCollectionList();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]->wid.value_or(""), std::to_string(WorksRoad::kWork));
    EXPECT_TRUE(VLCollectionManager::isPlayable(*stored[0]));
    std::ifstream copy(VLDownloadCollectionTask::filePathOf(*stored[0]), std::ios::binary);
    EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(copy), std::istreambuf_iterator<char>()) == bytes)
        << "downloaded again from the first byte";

    // The deleted works were asked for and passed over, the ones after them
    // asked for and played: in the singer's list and in the user's list of
    // two. The road leaves the stand-in's flags as it found them.
    struct Passed {
        int64_t deleted;
        int64_t next;
        const char* deletedAfter;
    };
    for (const Passed passed : {Passed{WorksRoad::kDeletedWork, WorksRoad::kNextWork, "0"},
                                Passed{WorksRoad::kOwnFirstWork, WorksRoad::kOwnSecondWork, "1"}}) {
        SCOPED_TRACE(passed.deleted);
        // The shake picks any live work at random, the restored one too.
        const size_t shaken = road.shakenWork() == passed.deleted ? 1 : 0;
        EXPECT_EQ(workBaseRequests(passed.deleted), 1u + shaken) << workRequestsInOrder();
        EXPECT_GE(workBaseRequests(passed.next), 1u);
        EXPECT_EQ(
            query("SELECT deleted FROM community_works WHERE id = ?", {std::to_string(passed.deleted)})[0][0],
            passed.deletedAfter);
    }
    // The user's deleted work was passed over for the service's answer, never
    // opened and failed: its media was not asked for.
    EXPECT_TRUE(requests("media", "/works/" + std::to_string(WorksRoad::kOwnFirstWork) + ".").empty());

    // The copy played while the media host was down; the shake's find was asked for and played.
    EXPECT_FALSE(standIn.service().isRoleClosed("media"));
    EXPECT_GT(road.shakenWork(), 0);
    EXPECT_GE(workBaseRequests(road.shakenWork()), 1u);

    // The works were heard at the app's sound output.
    const auto heard = audio_test::readWav(folder.path() + "/out.wav");
    size_t loud = 0;
    for (int16_t sample : heard)
        loud += std::abs(sample) > 1000;
    EXPECT_GT(loud, 44100u * 2) << "seconds of the works' sound";
    EXPECT_EQ(road.driver().shots().size(), road.driver().currentStep());
}

} // namespace
