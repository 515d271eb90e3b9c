#include "ShellFixture.h"

#include "base/ServiceProfile.h"
#include "base/Tools/BeltoLog.h"
#include "devservice/server/LocalStandIn.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/HttpClient.h"

#include <algorithm>
#include <memory>

namespace {

// The tab screen against the stand-in service, which records the statistics
// lines it receives.
class TabStatisticsTest : public ShellFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(standIn.started()) << standIn.error();
        ServiceProfile::setCurrent(ServiceProfile::fromFile(standIn.service().effectiveProfilePath()));
        ShellFixture::SetUp();
        ConfigDBManager::sharedManager()->setIsNewUser(true);
        buildShell();
    }
    void TearDown() override {
        ShellFixture::TearDown();
        ServiceProfile::reload();
    }
    // The song-library counts the stand-in received, once every line sent
    // before a marker has arrived.
    long musicTabCounts() {
        bool delivered = false;
        // Lines go out only while the user counts as new; the marker always does.
        ConfigDBManager::sharedManager()->setIsNewUser(true);
        BeltoLog::sendLog("MARKER", [&](bool) { delivered = true; });
        // Each line is a transfer of its own and they may arrive out of order:
        // the lines sent before the marker are in once no transfer is under way.
        auto idle = std::make_shared<bool>(false);
        platform::HttpClient::shared().afterRequestsUnderWay(30, [idle] { *idle = true; });
        // The request's own timers run on the test's virtual clock, its transfer in real time.
        for (int i = 0; i < 600 && !(delivered && *idle); ++i) {
            clock->advance(0.05);
            platform::RunLoop::main().runUntil([&] { return delivered && *idle; }, 0.05);
        }
        EXPECT_TRUE(delivered);
        EXPECT_TRUE(*idle);
        auto requests = standIn.service().requests().all();
        return std::count_if(requests.begin(), requests.end(), [](const auto& request) {
            return request.role == "statistics" && request.target.find("ACT:1006&") != std::string::npos;
        });
    }
    void tapTab(long index) {
        frame();
        touch.tap(*main->tabBarView()->buttons()[static_cast<size_t>(index)]);
        settle(0.1);
    }

    devservice::LocalStandIn standIn;
};

TEST_F(TabStatisticsTest, choosingTheSongLibraryCountsWhileTheUserIsNew) {
    EXPECT_EQ(musicTabCounts(), 0);
    tapTab(2);
    EXPECT_EQ(musicTabCounts(), 1);
    // The tab screen coming back into view with the library shown counts again.
    main->viewWillAppear(false);
    EXPECT_EQ(musicTabCounts(), 2);
    tapTab(0);
    EXPECT_EQ(musicTabCounts(), 2);
    tapTab(1);
    ConfigDBManager::sharedManager()->setIsNewUser(false);
    tapTab(2);
    EXPECT_EQ(musicTabCounts(), 2);
}

} // namespace
