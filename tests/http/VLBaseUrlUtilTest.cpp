/*
 * Checks which host and path the URL helpers build under the test-mode flag, the approval provider
 * and a parsed server configuration. Expected hosts are looked up by role in the current profile,
 * so the tests pin the role and the path rather than a literal host. The flag and the provider are
 * static state that outlives a test, which is why the fixture resets both.
 */
#include "base/ServiceProfile.h"
#include "base/VLConfig.h"
#include "http/urlutil/VLOtherUrlUtil.h"

#include <gtest/gtest.h>

namespace {

class VLBaseUrlUtilTest : public ::testing::Test {
protected:
    void TearDown() override {
        VLBaseUrlUtil::setInTestMode(false);
        // The first test expects /pay/belto/mobile without setting a provider, so one left over
        // from another test could change its result.
        VLBaseUrlUtil::setApprovedProvider(nullptr);
    }
    std::string base(const char* role) { return ServiceProfile::current()->baseUrl(role); }
};

TEST_F(VLBaseUrlUtilTest, testModeSwitchesExactlyTheApiPayLoginAndLiveRoomHosts) {
    VLBaseUrlUtil util;
    struct Getter {
        std::function<std::string()> get;
        const char* production;
        const char* test;
        const char* path;
    };
    // The first four rows change role in test mode, for example from api to api_test. The last
    // three name the same role twice and so must not move. The path is the same in both modes.
    const Getter getters[] = {
        {VLBaseUrlUtil::getServiceHostURL, "api", "api_test", "/nvl/mobile"},
        {VLBaseUrlUtil::getBeltoPayHostURL, "pay", "pay_test", "/beltopay"},
        {[&] { return util.getBeltoLoginURL(); }, "login", "login_test", "/US/2014/belto"},
        {VLBaseUrlUtil::getLiveRoomHostURL, "live_room", "live_room_test", ""},
        {[&] { return util.getOrvuSpaceHostURL(); }, "space", "space", "/vl/lyrano/s.list?hasmkvlrc=1"},
        {VLBaseUrlUtil::getDefaultUserURL, "user_percent", "user_percent", "/zuk/mobile/UserPercent"},
        {[&] { return util.getAppStorePayHostURL(); }, "receipt", "receipt", "/pay/belto/mobile"},
    };
    std::vector<std::string> before;
    for (const auto& getter : getters) {
        before.push_back(getter.get());
        EXPECT_EQ(before.back(), base(getter.production) + getter.path);
    }
    VLBaseUrlUtil::setInTestMode(true);
    for (size_t i = 0; i < std::size(getters); ++i)
        EXPECT_EQ(getters[i].get(), base(getters[i].test) + getters[i].path);
    EXPECT_EQ(ServiceProfile::current()->host("pay_test").port, 8180);
    EXPECT_EQ(before[0], base("api") + "/nvl/mobile") << "a URL built before the switch keeps its host";
}

TEST_F(VLBaseUrlUtilTest, receiptPathFollowsApprovalNotTheTestFlag) {
    VLBaseUrlUtil util;
    // The provider alone picks the path: false gives /pay_TEST2 and true gives /pay, while the
    // flag set between the checks changes neither.
    VLBaseUrlUtil::setApprovedProvider([] { return false; });
    EXPECT_EQ(util.getAppStorePayHostURL(), base("receipt") + "/pay_TEST2/belto/mobile");
    VLBaseUrlUtil::setInTestMode(true);
    EXPECT_EQ(util.getAppStorePayHostURL(), base("receipt") + "/pay_TEST2/belto/mobile");
    VLBaseUrlUtil::setApprovedProvider([] { return true; });
    EXPECT_EQ(util.getAppStorePayHostURL(), base("receipt") + "/pay/belto/mobile");
}

TEST_F(VLBaseUrlUtilTest, serverConfigurationSwitchesTheTestModeAndTheReceiptPath) {
    VLBaseUrlUtil util;
    VLBaseUrlUtil::installConfigurationHooks();
    VLConfig::resetForTesting();
    ASSERT_TRUE(VLConfig::parseConfigWithString("EnableTestMode=1\nApproved=NO"));
    EXPECT_TRUE(VLBaseUrlUtil::isInTestMode());
    EXPECT_EQ(VLBaseUrlUtil::getServiceHostURL(), base("api_test") + "/nvl/mobile");
    EXPECT_EQ(util.getAppStorePayHostURL(), base("receipt") + "/pay_TEST2/belto/mobile");
    // The second parse reverses both keys, so this also shows that neither value sticks from the
    // first.
    ASSERT_TRUE(VLConfig::parseConfigWithString("EnableTestMode=0\nApproved=YES"));
    EXPECT_FALSE(VLBaseUrlUtil::isInTestMode());
    EXPECT_EQ(util.getAppStorePayHostURL(), base("receipt") + "/pay/belto/mobile");
    VLConfig::resetForTesting();
}

TEST_F(VLBaseUrlUtilTest, parametersJoinInTheirOrderWithoutEscaping) {
    auto& util = VLOtherUrlUtil::defaultManager();
    EXPECT_EQ(util.buildURLString("http://h/p", {}), "http://h/p");
    EXPECT_EQ(util.buildURLString("http://h/p", {{"a", "1"}}), "http://h/p?a=1");
    // z stays ahead of a, so parameters are not sorted, and the space and the & go in raw. A value
    // that needs escaping has to be escaped before the call.
    EXPECT_EQ(util.buildURLString("http://h/p", {{"z", "a b"}, {"a", "&"}}), "http://h/p?z=a b&a=&");
    EXPECT_EQ(VLBaseUrlUtil::deviceName().find(' '), std::string::npos);
    EXPECT_FALSE(VLBaseUrlUtil::deviceName().empty());
}

} // namespace
