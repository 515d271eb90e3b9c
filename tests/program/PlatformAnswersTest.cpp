// The platforms' apps answer on the app's own schemes; the started app hands
// each answer to its SDK and the share wrapper that waits for it.
#include "AppStartFixture.h"

#include "platform/system/QQAppSimulator.h"
#include "platform/system/SdkExchange.h"
#include "platform/system/WeChatAppSimulator.h"
#include "platform/system/WeiboAppSimulator.h"
#include "ui/account/share/SinaWeiboApiManager.h"
#include "ui/account/share/TencentApiManager.h"
#include "ui/account/share/WeiXinApiManager.h"

namespace {

class PlatformAnswersTest : public AppStartFixture {
protected:
    // A later start of the version (the cover, gone after its seconds), then
    // the platforms' apps installed on this machine.
    void startWithPlatformApps() {
        setVersion("3.0.0");
        ConfigDBManager::sharedManager()->setIsNotFirstTimeRun();
        start("3.0.0");
        settle(4);
        auto profile = ServiceProfile::current();
        // QQ and Weibo are given their platform addresses from the current profile before they are
        // installed. WeChat is installed without one.
        qq.setPlatformBase(profile->baseUrl("qq_platform"));
        weibo.setPlatformBase(profile->baseUrl("weibo_platform"));
        wechat.install();
        qq.install();
        weibo.install();
        // The wrappers are shared objects that can outlive a single test, so each is reset before
        // a share is made.
        WeiXinApiManager::defaultManager()->resetForTesting();
        TencentApiManager::defaultManager()->resetForTesting();
        SinaWeiboApiManager::defaultManager()->resetForTesting();
    }
    // Undoes the installs and empties the exchange between the apps and their SDKs, so no answer
    // is left for the next test, and only then runs the base teardown.
    void TearDown() override {
        wechat.uninstall();
        qq.uninstall();
        weibo.uninstall();
        platform::SdkExchange::clear();
        AppStartFixture::TearDown();
    }
    // Makes a completion that appends its outcome to results. The size of results is therefore the
    // number of shares completed so far. The completion captures the fixture, so it must not be
    // called after the test has ended.
    std::function<void(bool)> noting() {
        return [this](bool success) { results.push_back(success); };
    }

    platform::WeChatAppSimulator wechat;
    platform::QQAppSimulator qq;
    platform::WeiboAppSimulator weibo;
    std::vector<bool> results;
};

TEST_F(PlatformAnswersTest, eachPlatformsAnswerReachesItsWrapper) {
    startWithPlatformApps();
    WeiXinApiManager::defaultManager()->shareToWeixinInAPP(2, "t", "http://w/2", std::nullopt, "d", nullptr,
                                                           true, noting());
    // Each share is started only after the one before it has completed. The place in results then
    // tells the platforms apart, and a missing answer stops the test at the platform that failed
    // to give it.
    ASSERT_TRUE(waitFor([&] { return results.size() == 1; }));
    TencentApiManager::defaultManager()->shareToQQInAPP(1, "t", "http://w/1", "d",
                                                        std::string("http://p/p.jpg"), noting());
    ASSERT_TRUE(waitFor([&] { return results.size() == 2; }));
    SinaWeiboApiManager::defaultManager()->shareWeiBoInAPPWithText("作品", std::nullopt, noting());
    ASSERT_TRUE(waitFor([&] { return results.size() == 3; }));
    EXPECT_EQ(results, (std::vector<bool>{true, true, true}));
}

TEST_F(PlatformAnswersTest, foreignSchemesAndStrayAnswersAreRefused) {
    startWithPlatformApps();
    auto& app = UIApplication::sharedApplication();
    auto profile = ServiceProfile::current();
    // The first three use the app's own schemes, built from the profile's constants, but name an
    // exchange that does not exist, so a matching scheme is not enough to be accepted. The rest
    // have a foreign scheme, no scheme or no text at all.
    for (const std::string& url :
         {std::string("wb") + profile->constant("weibo_app_key") + "://response?id=none",
          std::string("tencent") + profile->constant("qq_app_id") + "://response?id=none",
          profile->constant("wechat_app_id") + "://pay/?returnKey=none", std::string("WB1://x"),
          std::string("mailto:a@b"), std::string("no scheme at all"), std::string()}) {
        SCOPED_TRACE(url);
        EXPECT_FALSE(delegate->openURL(app, url, ""));
    }
    // A refused address must not complete a share either, neither as a success nor as a failure.
    EXPECT_TRUE(results.empty());
}

TEST_F(PlatformAnswersTest, answersStillReachTheSdksWhenNoWrapperListens) {
    startWithPlatformApps();
    // Cleared after the start, which leaves the SDKs running with no wrapper to pass a share's
    // answer to.
    delegate->setWeiboDelegate({});
    delegate->setQqApiInterfaceDelegate({});
    // The Weibo answer is taken by the SDK; with nobody listening no share completes.
    SinaWeiboApiManager::defaultManager()->shareWeiBoInAPPWithText("作品", std::nullopt, noting());
    // No completion is expected, so the wait is for the request to show up at the simulated app.
    // The second that follows gives its answer time to come back and be noted by mistake.
    ASSERT_TRUE(waitFor([&] { return weibo.requests().size() == 1; }));
    settle(1);
    EXPECT_TRUE(results.empty());
    // A QQ answer skips the share callback and still reaches the login handler.
    std::vector<bool> logins;
    // Login has its own completion and does not go through the cleared delegate, so it must still
    // be called, once and with success. The other three arguments are not examined.
    TencentApiManager::defaultManager()->loginByQQWithCompletion(
        [&](bool success, const auto&, const auto&, const auto&) { logins.push_back(success); });
    ASSERT_TRUE(waitFor([&] { return logins.size() == 1; }));
    EXPECT_EQ(logins, std::vector<bool>{true});
}

} // namespace
