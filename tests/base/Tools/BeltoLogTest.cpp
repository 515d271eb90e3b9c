#include "base/Tools/BeltoLog.h"
#include "base/ServiceProfile.h"
#include "base/Tools/CAppInfo.h"
#include "base/Tools/VLLog.h"
#include "base/account/LoginManager.h"
#include "base/db/ConfigDBManager.h"
#include "devservice/server/LocalStandIn.h"
#include "platform/foundation/FormatString.h"
#include "platform/foundation/NSDate.h"
#include "platform/foundation/RunLoop.h"
#include "platform/system/NSBundle.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

// A first launch today as the stand-in sees it: its profile, version 3.3.4,
// user 10086, the user marked new, the log on. Each test runs in a process
// of its own, so the settings start fresh.
class BeltoLogTest : public testing::Test {
protected:
    void SetUp() override {
        // Without a running server the later steps have no profile to load, so the setup ends here
        // on failure.
        ASSERT_TRUE(m_standIn.started()) << m_standIn.error();
        ServiceProfile::setCurrent(ServiceProfile::fromFile(m_standIn.service().effectiveProfilePath()));
        // The version has to be in place before Init(), which builds the client version and source
        // texts from it.
        NSBundle::setInfoDictionaryForTesting(nlohmann::json{{"CFBundleShortVersionString", "3.3.4"}});
        CAppInfo::Instance().Init();
        // The reset comes before the user id is set, so that the id below is what the test starts
        // with.
        LoginManager::defaultManager().resetForTesting();
        LoginManager::defaultManager().loginDataInfo().uid = "10086";
        ConfigDBManager::sharedManager()->setIsNewUser(true);
        VLLog::resetForTesting();
        VLLog::setShouldWriteLog(true);
    }
    // The settings above live in process-wide objects, so they are put back here rather than left
    // for the fixture's destruction.
    void TearDown() override {
        VLLog::setShouldWriteLog(false);
        VLLog::resetForTesting();
        NSBundle::setInfoDictionaryForTesting(std::nullopt);
        LoginManager::defaultManager().resetForTesting();
        ServiceProfile::reload();
    }

    // Builds the whole line around the two varying pieces: the head with type and action goes
    // first and the part with the measured value last. Source and device id come from the same
    // functions the app uses, since they are not fixed here.
    std::string expectedLine(const std::string& head, const std::string& part,
                             const std::string& uid = "10086") {
        return head + "&SRC:IOS&VER:3.3.4&NU:1&FROM:" + GetSourceString() + "&U:" + GetDeviceUUIDString() +
               "&UI:" + uid + "&" + part;
    }

    // Sends a marker line that does go out and waits for it: whatever was
    // asked before it has been sent by then, or never will be.
    std::vector<devservice::RecordedRequest> requestsAfterMarker() {
        // The calling tests have changed the user id or the first-launch date so that their lines
        // are held back; both are restored here so that the marker can go out.
        ConfigDBManager::sharedManager()->setIsNewUser(true);
        LoginManager::defaultManager().loginDataInfo().uid = "10086";
        bool done = false;
        BeltoLog::sendLog("MARKER", [&](bool) { done = true; });
        EXPECT_TRUE(platform::RunLoop::main().runUntil([&] { return done; }, 30));
        return m_standIn.service().requests().all();
    }

    // Reads the complete log file; a file that cannot be opened gives an empty text.
    std::string logText() {
        std::ifstream in(VLLog::getLogFilePath());
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    devservice::LocalStandIn m_standIn;
};

} // namespace

TEST_F(BeltoLogTest, firstLaunchDaySendsTheExactLineUnescaped) {
    BeltoLog::sendCNTLog(1001, 1);
    // sendCNTLog is called without a callback, so the test waits for the server to have recorded
    // the request. The ASSERT also guards the access to requests[0] below.
    ASSERT_TRUE(
        platform::RunLoop::main().runUntil([&] { return m_standIn.service().requests().count() == 1; }, 30));
    auto requests = m_standIn.service().requests().all();
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].role, "statistics");
    EXPECT_EQ(requests[0].target, "/belto.pl?" + expectedLine("TYPE:COUNT&ACT:1001", "CNT:1"));
}

TEST_F(BeltoLogTest, typePartsAndNames) {
    // The cost is given in thousandths without a fraction: 1.2345 becomes 1234.
    EXPECT_EQ(BeltoLog::costPart(1.2345), "COST:1234");
    EXPECT_EQ(BeltoLog::countPart(1), "CNT:1");
    EXPECT_EQ(BeltoLog::sharePart(false, 1), "AUTO:0&PLAT:WxTimeline");
    EXPECT_EQ(BeltoLog::sharePart(true, 4), "AUTO:1&PLAT:qq");
    // A platform number without a name leaves the value empty but keeps the "PLAT:" key; the type
    // number 7 below does the same to "TYPE:".
    EXPECT_EQ(BeltoLog::sharePart(true, 9), "AUTO:1&PLAT:");
    const std::string line = BeltoLog::prepareLog(2, 5004, BeltoLog::sharePart(false, 1));
    EXPECT_EQ(line, expectedLine("TYPE:SHARE&ACT:5004", "AUTO:0&PLAT:WxTimeline"));
    EXPECT_TRUE(line.ends_with("AUTO:0&PLAT:WxTimeline"));
    EXPECT_EQ(BeltoLog::prepareLog(1, 3002, "COST:1234"), expectedLine("TYPE:TIME&ACT:3002", "COST:1234"));
    EXPECT_EQ(BeltoLog::prepareLog(7, 1, "x"), expectedLine("TYPE:&ACT:1", "x"));
}

TEST_F(BeltoLogTest, dayAfterTheFirstLaunchSendsNothing) {
    // Moves the stored first-launch date back by 86400 seconds, one day, in the text form "%f"
    // used for this entry.
    ConfigDBManager::sharedManager()->insertItem("kDBConfigNewUserLastStartDate",
                                                 platform::FormatString("%f", NSDate::now() - 86400));
    BeltoLog::sendCOSTLog(3002, 1.2345);
    auto requests = requestsAfterMarker();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].target, "/belto.pl?MARKER");
}

// The line is sent unescaped, so a space, a quote or an angle bracket in the user id keeps it from
// forming a valid address, and the request is dropped.
TEST_F(BeltoLogTest, lineThatIsNoAddressSendsNothing) {
    LoginManager::defaultManager().loginDataInfo().uid = "10 086";
    BeltoLog::sendCNTLog(1006, 1);
    LoginManager::defaultManager().loginDataInfo().uid = "\"<x>\"";
    BeltoLog::sendShareLog(5001, true, 0);
    auto requests = requestsAfterMarker();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].target, "/belto.pl?MARKER");
}

TEST_F(BeltoLogTest, bothOutcomesAreLogged) {
    // The scripted reply serves only the next request to this path. Waiting for the first outcome
    // before sending "B:2" makes sure that the 500 goes to "A:1" and fixes the order of the
    // outcomes.
    m_standIn.service().scriptNext("statistics", "/belto.pl", devservice::ScriptedReply(500, "no"));
    std::vector<bool> outcomes;
    BeltoLog::sendLog("A:1", [&](bool ok) { outcomes.push_back(ok); });
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return outcomes.size() == 1; }, 30));
    BeltoLog::sendLog("B:2", [&](bool ok) { outcomes.push_back(ok); });
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return outcomes.size() == 2; }, 30));
    EXPECT_EQ(outcomes, (std::vector<bool>{false, true}));
    const std::string log = logText();
    EXPECT_NE(log.find("send beltolog failed. \n log:A:1\n"), std::string::npos);
    EXPECT_NE(log.find("send beltolog success. \n log:B:2\n"), std::string::npos);
}
