#include "platform/foundation/RunLoop.h"
#include "platform/system/PlatformApps.h"
#include "platform/system/QQApiInterface.h"
#include "platform/system/QQAppSimulator.h"
#include "platform/system/SdkExchange.h"
#include "platform/system/TencentOAuth.h"
#include "platform/system/WXApi.h"
#include "platform/system/WeChatAppSimulator.h"
#include "platform/system/WeiboAppSimulator.h"
#include "platform/system/WeiboSDK.h"
#include "platform/ui/UIApplication.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace platform;

constexpr const char* kWeChatAppId = "wx1234567890abcdef";
constexpr const char* kQQAppId = "100000001";
constexpr const char* kWeiboKey = "1000000002";

// What every SDK's receiver heard.
struct Heard : WXApiDelegate, QQApiInterfaceDelegate, WeiboSDKDelegate, TencentSessionDelegate {
    // One line per callback, with a prefix for the SDK and then its code, such as "wx 0" or "wb
    // -2". Comparing the whole list checks the order and the number of callbacks as well as their
    // content.
    std::vector<std::string> events;
    void onResp(const BaseResp& response) override {
        events.push_back("wx " + std::to_string(response.errCode));
    }
    // The QQ result is already text and is appended as it stands; the other two codes are numbers
    // and need converting.
    void onResp(const QQBaseResp& response) override { events.push_back("qq " + response.result); }
    void didReceiveWeiboResponse(const WBBaseResponse& response) override {
        events.push_back("wb " + std::to_string(response.statusCode));
    }
    void tencentDidLogin() override { events.push_back("qq login"); }
    void tencentDidNotLogin(bool cancelled) override {
        events.push_back(cancelled ? "qq cancelled" : "qq not");
    }
};

class PlatformSdkTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Time passes only when a test advances this clock, so an answer can be held pending for
        // as long as a test needs.
        m_clock = RunLoop::main().useVirtualClock(50);
        UIApplication::sharedApplication().resetForTesting();
        WXApi::registerApp(kWeChatAppId);
        WeiboSDK::registerApp(kWeiboKey);
        m_session = std::make_unique<TencentOAuth>(kQQAppId, m_heard);
        auto& app = UIApplication::sharedApplication();
        // The app's callback schemes, each answer kept so that a test can send it again.
        app.registerURLSchemeHandler(kWeChatAppId, [this](const std::string& url) {
            // Kept before the SDK sees it, so refused answers are recorded as well as accepted
            // ones.
            m_answers.push_back(url);
            return WXApi::handleOpenURL(url, m_heard);
        });
        // The scheme is a fixed prefix plus the app id, here "tencent100000001"; Weibo's is built
        // the same way, while WeChat's is the bare id.
        app.registerURLSchemeHandler(std::string("tencent") + kQQAppId, [this](const std::string& url) {
            m_answers.push_back(url);
            // Shares and logins come back on one scheme. The share handler is asked first, and the
            // login handler sees only what that one declines.
            return QQApiInterface::handleOpenURL(url, m_heard) || TencentOAuth::HandleOpenURL(url);
        });
        app.registerURLSchemeHandler(std::string("wb") + kWeiboKey, [this](const std::string& url) {
            m_answers.push_back(url);
            return WeiboSDK::handleOpenURL(url, m_heard);
        });
    }
    void TearDown() override {
        m_session.reset();
        WXApi::resetForTesting();
        WeiboSDK::resetForTesting();
        QQApiInterface::resetForTesting();
        SdkExchange::clear();
        // The handlers capture the fixture by pointer, so they have to be gone before it is
        // destroyed.
        UIApplication::sharedApplication().resetForTesting();
        RunLoop::main().resetForTesting();
    }

    // Moves the loop's clock on by the simulators' answer delay and a little more.
    void passAnswerDelay() {
        // Three steps in order: run what the request has queued, move the clock just past the
        // delay, then run the answer that has become due.
        RunLoop::main().runPending();
        m_clock->advance(PlatformAppSimulator::kAnswerDelaySeconds + 0.01);
        RunLoop::main().runPending();
    }

    std::shared_ptr<Heard> m_heard = std::make_shared<Heard>();
    std::unique_ptr<TencentOAuth> m_session;
    std::shared_ptr<VirtualClock> m_clock;
    std::vector<std::string> m_answers;
};

TEST_F(PlatformSdkTest, answersCountOnceOnTheAppsOwnSchemeForThePendingRequest) {
    WeChatAppSimulator wechat;
    QQAppSimulator qq;
    WeiboAppSimulator weibo;
    wechat.install();
    qq.install();
    weibo.install();
    // A foreign scheme has the form of the SDK's own scheme but carries another app's id. The
    // action is the part of the callback URL after "://".
    struct Case {
        const char* name;
        PlatformAppSimulator* app;
        std::function<void()> send;
        const char* heard;
        std::string foreignScheme;
        const char* action;
    };
    const Case cases[] = {
        {"wechat", &wechat, [] { WXApi::sendReq(SendMessageToWXReq{}); }, "wx 0", "wx0000000000000000",
         "send"},
        {"qq", &qq, [] { QQApiInterface::sendReq({QQApiObject{}}); }, "qq 0", "tencent999999999", "share"},
        {"weibo", &weibo, [] { WeiboSDK::sendRequest(WBSendMessageToWeiboRequest{}); }, "wb 0",
         "wb9999999999", "message"},
    };
    auto& app = UIApplication::sharedApplication();
    for (const auto& c : cases) {
        m_heard->events.clear();
        m_answers.clear();
        c.send();
        EXPECT_TRUE(m_answers.empty()) << c.name << ": the answer waits for the loop's clock";
        passAnswerDelay();
        ASSERT_EQ(m_answers.size(), 1u) << c.name;
        EXPECT_EQ(m_heard->events, std::vector<std::string>{c.heard}) << c.name;
        // A copy, because opening the URL again makes the handler push to m_answers, which may
        // move its elements while the string is in use.
        std::string answer = m_answers[0];
        EXPECT_FALSE(app.openURL(answer)) << c.name << ": a repeated answer";

        // The foreign scheme gets a handler that offers the URL to each SDK in turn. Without it, a
        // false result could merely mean that nobody had registered the scheme.
        app.registerURLSchemeHandler(c.foreignScheme, [this](const std::string& url) {
            return WXApi::handleOpenURL(url, m_heard) || QQApiInterface::handleOpenURL(url, m_heard) ||
                   WeiboSDK::handleOpenURL(url, m_heard) || TencentOAuth::HandleOpenURL(url);
        });
        c.send();
        // The second request is still unanswered because the clock has not moved, so its id is a
        // live one. Only the scheme is wrong in the URL built from it.
        std::string pending = c.app->requests().back().field("id");
        // Carries the success field of all three SDKs, so one string serves every case and a
        // refusal cannot be put down to a missing code.
        std::string fields = "&errcode=0&result=0&status_code=0";
        EXPECT_FALSE(app.openURL(c.foreignScheme + "://" + c.action + "?id=" + pending + fields))
            << c.name << ": another app id";
        // Cuts the genuine answer at "://" to get the app's own scheme; this time the scheme is
        // right and the id is unknown.
        std::string own = answer.substr(0, answer.find("://"));
        EXPECT_FALSE(app.openURL(own + "://" + c.action + "?id=nobody" + fields))
            << c.name << ": no such request";
        passAnswerDelay();
        // Two requests were sent and each had one genuine answer, which makes two events. Had the
        // repeated, foreign or unknown answer counted, there would be more.
        EXPECT_EQ(m_heard->events.size(), 2u) << c.name << ": only the real answer counts";
    }
}

TEST_F(PlatformSdkTest, appsThatAreMissingOrOldSendNothing) {
    EXPECT_FALSE(WXApi::isWXAppInstalled());
    EXPECT_FALSE(WXApi::sendReq(SendMessageToWXReq{}));
    EXPECT_EQ(QQApiInterface::sendReq({QQApiObject{}}), QQApiSendResultCode::QQNotInstalled);
    WeChatAppSimulator wechat;
    QQAppSimulator qq;
    // Installed with 1, both apps are found on the device but do not count as supporting the API.
    wechat.install(1);
    qq.install(1);
    EXPECT_TRUE(WXApi::isWXAppInstalled());
    EXPECT_FALSE(WXApi::isWXAppSupportApi());
    EXPECT_TRUE(QQApiInterface::isQQInstalled());
    EXPECT_EQ(QQApiInterface::sendReq({QQApiObject{}}), QQApiSendResultCode::QQNotSupportApi);
    // QQ is still the old one here, yet the empty content is what gets reported, so that check
    // comes before the one on the version.
    EXPECT_EQ(QQApiInterface::sendReq({std::nullopt}), QQApiSendResultCode::MessageContentNull);
    EXPECT_TRUE(qq.requests().empty());
    // Installing over the old app is enough to replace it; no uninstall is needed between.
    wechat.install();
    EXPECT_TRUE(WXApi::isWXAppSupportApi());
    wechat.uninstall();
    EXPECT_FALSE(WXApi::isWXAppInstalled());
}

TEST_F(PlatformSdkTest, withoutTheirAppsAuthorisationsEndOnTheNextTurn) {
    // The calls return false at once, but the receiver hears of it only when the loop next runs. A
    // caller can therefore finish its own work first, and the events keep the order of the calls.
    EXPECT_FALSE(m_session->authorize({"all"}, false));
    EXPECT_FALSE(WeiboSDK::sendRequest(WBAuthorizeRequest{"http://r/", "all", nullptr}));
    EXPECT_TRUE(m_heard->events.empty());
    RunLoop::main().runPending();
    EXPECT_EQ(m_heard->events, (std::vector<std::string>{"qq not", "wb -2"}));
    EXPECT_TRUE(m_session->accessToken().empty());
}

TEST_F(PlatformSdkTest, simulatorsKeepRequestsAndFollowTheirScript) {
    WeChatAppSimulator wechat;
    wechat.install();
    // Each scripted decision is used up by one request, in order: an error code, then silence,
    // then an acceptance with its code overwritten.
    wechat.scriptNext({PlatformAppSimulator::Decision::ErrorCode, -5, {}});
    wechat.scriptNext({PlatformAppSimulator::Decision::NoAnswer, -1, {}});
    wechat.scriptNext({PlatformAppSimulator::Decision::Accept, -1, {{"errcode", "junk"}}});
    SendMessageToWXReq request;
    request.message.title = "标题 & 更多";
    request.message.thumbData = {1, 2, 3};
    request.message.mediaObject = WXImageObject{{4, 5}};
    request.scene = WXSceneTimeline;
    // Waiting out the delay inside the loop pairs each request with its own decision before the
    // next one is sent.
    for (int i = 0; i < 3; ++i) {
        WXApi::sendReq(request);
        passAnswerDelay();
    }
    EXPECT_EQ(m_heard->events, (std::vector<std::string>{"wx -5", "wx -1"}))
        << "no answer for the second, a junk code reads as a failure";
    ASSERT_EQ(wechat.requests().size(), 3u);
    const auto& kept = wechat.requests()[0];
    // The title holds an ampersand and non-ASCII text, which must come through the request as one
    // unbroken field.
    EXPECT_EQ(kept.field("title"), "标题 & 更多");
    EXPECT_EQ(kept.field("scene"), "1");
    EXPECT_EQ(kept.parts.at("thumb"), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(kept.parts.at("image"), (std::vector<uint8_t>{4, 5}));
}

} // namespace
