/*
 * Builds log lines and posts them to a local server that stands in for the real one. The fixture
 * fixes the values that go into a line, namely the version, the user and the service profile, and
 * undoes them afterwards. Sending answers false straight away, and the true result comes later
 * through a callback on the main run loop, so the tests turn that loop until the callback has run.
 */
#include "base/Tools/VLZuvoLog.h"
#include "base/ServiceProfile.h"
#include "base/Tools/CAppInfo.h"
#include "base/Tools/VLLog.h"
#include "base/account/LoginManager.h"
#include "base/base64/VLBase64.h"
#include "devservice/server/LocalStandIn.h"
#include "platform/foundation/RunLoop.h"
#include "platform/system/NSBundle.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

// The app as the stand-in sees it: the stand-in's profile, version 3.3.4,
// user 10086 logged in, the log switched on.
class VLZuvoLogTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_standIn.started()) << m_standIn.error();
        ServiceProfile::setCurrent(ServiceProfile::fromFile(m_standIn.service().effectiveProfilePath()));
        // Set before Init so that the version is in place when the app information is prepared; it
        // appears as VER:3.3.4 in the lines.
        NSBundle::setInfoDictionaryForTesting(nlohmann::json{{"CFBundleShortVersionString", "3.3.4"}});
        CAppInfo::Instance().Init();
        LoginManager::defaultManager().resetForTesting();
        LoginManager::defaultManager().loginDataInfo().uid = "10086";
        VLLog::resetForTesting();
        VLLog::setShouldWriteLog(true);
    }
    // The log, the bundle, the login and the profile are process-wide and would otherwise carry
    // over into later tests.
    void TearDown() override {
        VLLog::setShouldWriteLog(false);
        VLLog::resetForTesting();
        NSBundle::setInfoDictionaryForTesting(std::nullopt);
        LoginManager::defaultManager().resetForTesting();
        ServiceProfile::reload();
    }
    std::string logText() {
        std::ifstream in(VLLog::getLogFilePath());
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // As a member it exists before SetUp and is destroyed after TearDown, so the server outlasts
    // the profile that points to it.
    devservice::LocalStandIn m_standIn;
};

} // namespace

TEST_F(VLZuvoLogTest, lineNamesItsActionAndTheClient) {
    const std::string tail =
        std::string("|FROM:") + GetSourceString() + "|U:" + GetDeviceUUIDString() + "|UI:10086|";
    // Action 0 is written as Unknown and 1 as LogEnd; 7 has no name and leaves ACT empty. A null
    // text counts as an empty one.
    EXPECT_EQ(VLZuvoLog::prepareLog(0, "a=1"), "2<ACT:Unknown|PROD:BELTO_IP|VER:3.3.4" + tail + "a=1>");
    EXPECT_EQ(VLZuvoLog::prepareLog(1, ""), "2<ACT:LogEnd|PROD:BELTO_IP|VER:3.3.4" + tail + ">");
    EXPECT_EQ(VLZuvoLog::prepareLog(7, nullptr), "2<ACT:|PROD:BELTO_IP|VER:3.3.4" + tail + ">");
}

TEST_F(VLZuvoLogTest, sendAnswersNoAtOnceAndTheServerGetsTheLineInBase64) {
    const std::string line = VLZuvoLog::prepareLog(1, "k=v");
    std::optional<bool> delivered;
    EXPECT_FALSE(VLZuvoLog::sendLog(line, [&](bool ok) { delivered = ok; }));
    // Still unset, because the callback must wait for the loop; a callback made inside sendLog
    // would fail here.
    EXPECT_FALSE(delivered);
    // Has to be an ASSERT: after a timeout, reading the empty optional below would be undefined.
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return delivered.has_value(); }, 30));
    EXPECT_TRUE(*delivered);

    auto requests = m_standIn.service().requests().all();
    // Guards the [0] accesses below and shows that the line was sent once.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].role, "log_server");
    EXPECT_EQ(requests[0].path, "/music.yl");
    EXPECT_EQ(VLBase64::Base64Decode(requests[0].body), line);
    EXPECT_NE(logText().find("send log success."), std::string::npos);
}

TEST_F(VLZuvoLogTest, failedSendIsLogged) {
    // Scripts a 500 as the next reply for this path, so the request does reach a server and fails
    // by its status.
    m_standIn.service().scriptNext("log_server", "/music.yl", devservice::ScriptedReply(500, "no"));
    std::optional<bool> delivered;
    EXPECT_FALSE(VLZuvoLog::sendLog("x", [&](bool ok) { delivered = ok; }));
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return delivered.has_value(); }, 30));
    EXPECT_FALSE(*delivered);
    EXPECT_NE(logText().find("Send log failed."), std::string::npos);
}
