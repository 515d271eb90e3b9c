/*
 * Checks which events make LoginManager log in again and which make it save its record. Counting
 * roads take the place of the real ones; network changes are made by swapping the interface list
 * and refreshing the shared watcher, app changes by posting the UIApplication notifications. The
 * managers are shared by the process, so they are reset around the tests.
 */
#include "base/account/LoginManager.h"
#include "base/db/ConfigDBManager.h"
#include "http/VLHTTPManager.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/net/ReachabilityWatcher.h"
#include "platform/ui/UIApplication.h"

#include <gtest/gtest.h>

namespace {

// Counts what the manager hands to its roads.
struct CountingRoads : ILoginRoads {
    // The one call the tests count; the other roads do nothing and never call their completions.
    int reLogins = 0;
    void loginByZuvoAccount(const std::string&, const std::string&, ZuvoCompletion) override {}
    void loginQQWithCompletion(PlatformCompletion) override {}
    void bindQQWithCompletion(PlatformCompletion) override {}
    void loginWeiBoWithCompletion(PlatformCompletion) override {}
    void bindWeiBoWithCompletion(PlatformCompletion) override {}
    void checkQQLoginInZuVoSing(const std::string&, const std::string&, const std::string&,
                                PlatformCompletion) override {}
    void checkWeiBoLoginInZuVoSing(const std::string&, const std::string&, const std::string&,
                                   PlatformCompletion) override {}
    void userReLogin() override { ++reLogins; }
};

// The interface stays in the list when it is down and only its flags change.
std::vector<platform::NetworkInterface> interfaces(bool wifiUp) {
    return {{"wlan0", wifiUp, wifiUp, false, wifiUp}};
}

class LoginManagerEventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        LoginManager::defaultManager().resetForTesting();
        LoginManager::setLoginRoads(m_roads);
    }
    void TearDown() override {
        LoginManager::setLoginRoads(nullptr);
        VLHTTPManager::defaultManager().resetForTesting();
        LoginManager::defaultManager().resetForTesting();
    }
    std::shared_ptr<CountingRoads> m_roads = std::make_shared<CountingRoads>();
};

TEST_F(LoginManagerEventsTest, theNetworkComingBackStartsOneReLogin) {
    auto& http = VLHTTPManager::defaultManager();
    auto watcher = platform::ReachabilityWatcher::shared();
    // Starts with the network down, so that its coming up is a change. The count is taken after
    // this first look, which keeps anything it set off out of the comparison.
    http.setInterfaceLister([] { return interfaces(false); });
    watcher->refresh();
    int before = m_roads->reLogins;
    http.setInterfaceLister([] { return interfaces(true); });
    EXPECT_EQ(m_roads->reLogins, before) << "nothing happens until the watcher looks";
    watcher->refresh();
    // The second look finds the same interfaces, so it must not add another login.
    watcher->refresh();
    EXPECT_EQ(m_roads->reLogins, before + 1);
    EXPECT_EQ(http.getCurrentReachabilityStatus(), platform::Reachability::kViaWiFi);
    http.setInterfaceLister([] { return interfaces(false); });
    watcher->refresh();
    EXPECT_EQ(m_roads->reLogins, before + 1) << "losing the network starts nothing";
}

TEST_F(LoginManagerEventsTest, backgroundSavesTheRecordAndForegroundLogsInAgain) {
    auto& login = LoginManager::defaultManager();
    login.loginDataInfo().uid = "4242";
    login.loginDataInfo().nickName = "后台";
    NSNotificationCenter::defaultCenter().postNotificationName(UIApplicationDidEnterBackgroundNotification);
    // The stored record is one string, so finding the uid in it shows that this record was
    // written.
    EXPECT_NE(ConfigDBManager::sharedManager()->loginAccountInfo().find("4242"), std::string::npos);
    // Checked between the two posts, so the login counted below can only come from the return to
    // the foreground.
    EXPECT_EQ(m_roads->reLogins, 0);
    NSNotificationCenter::defaultCenter().postNotificationName(UIApplicationWillEnterForegroundNotification);
    EXPECT_EQ(m_roads->reLogins, 1);
}

} // namespace
