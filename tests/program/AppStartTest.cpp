// The start-up of the whole app against the stand-in: what each kind of start
// shows and counts, the configuration, the outside services, a launch by a
// notification and the root tree.
#include "AppStartFixture.h"

#include "app/Main/VLMainViewController.h"
#include "app/Root/VLBaseNavigationController.h"
#include "app/Root/VLSideViewController.h"
#include "app/VLShellNotifications.h"
#include "app/neighbours/IVLChatManager.h"
#include "base/Tools/BeltoLog.h"
#include "base/Tools/VLErrorLogManager.h"
#include "base/base64/VLBase64.h"
#include "devservice/server/ReplyScript.h"
#include "http/VLHTTPOtherModel.h"
#include "platform/audio/AVAudioPlayer.h"
#include "platform/audio/AudioTestSupport.h"
#include "platform/system/DeviceInfo.h"
#include "ui/Common/VLAnimation/VLEmitterLayer.h"
#include "ui/account/LoginRoads.h"

#include <fstream>

namespace {

// Counts the posts of a notification while it lives.
struct PostCounter {
    explicit PostCounter(const std::string& name) {
        NSNotificationCenter::defaultCenter().addObserver(this, name,
                                                          [this](const NSNotification&) { ++posts; });
    }
    ~PostCounter() { NSNotificationCenter::defaultCenter().removeObserver(this); }
    int posts = 0;
};

class AppStartTest : public AppStartFixture {
protected:
    size_t firstInstallCounts() { return requests("statistics", "1001").size(); }
    // Waits until the stand-in saw a statistics line sent after everything before it.
    void flushStatistics() {
        size_t before = requests("statistics").size();
        ConfigDBManager::sharedManager()->setIsNewUser(true);
        BeltoLog::sendLog("MARKER", {});
        EXPECT_TRUE(waitFor([&] { return requests("statistics").size() > before; }));
    }
    bool introductionShown() { return shownInWindow(VLIntroductionPage::defaultPage().bgImageView()); }
    bool coverShown() { return delegate->launchImageView() && shownInWindow(delegate->launchImageView()); }
};

TEST_F(AppStartTest, eachKindOfStartShowsAndCountsWhatItShould) {
    // The first start of an installation: the new-user mark, the 1001 count,
    // the introduction with its tune, no cover.
    start("3.0.0");
    EXPECT_TRUE(ConfigDBManager::sharedManager()->isNewUser());
    EXPECT_TRUE(introductionShown());
    EXPECT_FALSE(coverShown());
    flushStatistics();
    EXPECT_EQ(firstInstallCounts(), 1u);
    // The tune starts once the page has faded in.
    settle(0.5);
    ASSERT_TRUE(device->step(44100));
    // Stopping the device closes its WAV, so every rendered frame is in the file.
    platform::AudioOutputEngine::shared().setDevice(device);
    auto out = audio_test::readWav(folder.path() + "/out.wav");
    EXPECT_GT(audio_test::levelDb(out, 2, out.size() / 2 / 2), -40);

    // The next start of that version: the cover, no introduction, no count.
    ConfigDBManager::sharedManager()->setIsNewUser(false);
    start("3.0.0");
    EXPECT_FALSE(ConfigDBManager::sharedManager()->isNewUser());
    EXPECT_TRUE(coverShown());
    EXPECT_FALSE(introductionShown());
    flushStatistics();
    EXPECT_EQ(firstInstallCounts(), 0u);

    // The first start of a new version: the introduction again, still no count.
    start("3.1.0");
    EXPECT_TRUE(introductionShown());
    EXPECT_FALSE(coverShown());
    flushStatistics();
    EXPECT_EQ(firstInstallCounts(), 0u);
}

TEST_F(AppStartTest, storedConfigurationTakesEffectBeforeTheWindowShows) {
    VLConfig::parseConfigWithString("EnableTestMode=YES");
    VLConfig::resetForTesting();
    VLBaseUrlUtil::setInTestMode(false);
    start();
    ASSERT_TRUE(waitFor([&] { return !requests("").empty(); }));
    auto first = standIn.service().requests().all();
    // The first request of the API's kind goes to its test host.
    auto api = std::find_if(first.begin(), first.end(), [](const auto& request) {
        return request.role == "api" || request.role == "api_test";
    });
    ASSERT_NE(api, first.end());
    EXPECT_EQ(api->role, "api_test");
}

TEST_F(AppStartTest, configurationReplySwitchesTheHostsAndAnnouncesItOnce) {
    std::string reply = VLBase64::Base64Encode("EnableTestMode=YES\nOpenBarrage=NO");
    standIn.service().scriptNext("config", "/uc/s", devservice::ScriptedReply(200, reply, "text/plain"));
    PostCounter updated(VLShellNotifications::kConfigInfoUpdated);
    start();
    ASSERT_TRUE(waitFor([&] { return updated.posts > 0; }));
    settle(0.5);
    EXPECT_EQ(updated.posts, 1);
    EXPECT_EQ(requests("config", "/uc/s").size(), 1u);
    EXPECT_TRUE(VLBaseUrlUtil::isInTestMode());
}

TEST_F(AppStartTest, failedOrUnreadableConfigurationKeepsTheStoredOneAndSaysNothing) {
    struct Case {
        const char* name;
        devservice::ScriptedReply reply;
    };
    const Case cases[] = {
        {"server error", devservice::ScriptedReply(500, "oops", "text/plain")},
        {"dropped", devservice::ScriptedReply::dropped(0, "")},
        {"not Base64", devservice::ScriptedReply(200, "<html>维护中 %%%</html>", "text/html")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ConfigDBManager::sharedManager()->clearTables();
        VLConfig::parseConfigWithString("kConfigOpenBarrage=NO");
        standIn.service().scriptNext("config", "/uc/s", c.reply);
        PostCounter updated(VLShellNotifications::kConfigInfoUpdated);
        start();
        ASSERT_TRUE(waitFor([&] { return !requests("config", "/uc/s").empty(); }));
        // The failure reaches the main queue in real time.
        pump(1.0);
        EXPECT_EQ(updated.posts, 0);
        EXPECT_FALSE(VLConfig::isOpenBarrage());
        VLConfig::resetForTesting();
        VLConfig::loadConfigFromDB();
        EXPECT_FALSE(VLConfig::isOpenBarrage());
    }
}

// A chat manager that writes its calls into the push service's order.
class RecordingChat : public IVLChatManager {
public:
    explicit RecordingChat(std::vector<std::string>& order) : m_order(order) {}
    void fetchRecvChatMessage() override {}
    void setIsCanNotification(bool granted) override {
        m_order.push_back(std::string("setIsCanNotification:") + (granted ? "YES" : "NO"));
    }
    bool isCanNotification() override { return false; }
    void updateTokenToServer(const std::string&) override {}

private:
    std::vector<std::string>& m_order;
};

TEST_F(AppStartTest, outsideServicesAreRegisteredWithTheProfilesKeys) {
    std::vector<std::string> chatCalls;
    VLNeighbours::shared().setChatManager(std::make_shared<RecordingChat>(chatCalls));
    start("3.2.1");
    auto profile = ServiceProfile::current();
    EXPECT_EQ(platform::WeiboSDK::registeredAppKey(), profile->constant("weibo_app_key"));
    EXPECT_EQ(platform::WXApi::registeredAppId(), profile->constant("wechat_app_id"));
    auto analytics = platform::AnalyticsService::shared().startOptions();
    ASSERT_TRUE(analytics);
    EXPECT_EQ(analytics->appKey, profile->constant("analytics_app_key"));
    EXPECT_EQ(analytics->appKey.size(), 24u);
    EXPECT_EQ(analytics->reportPolicy, 0);
    EXPECT_EQ(analytics->channelId, VLConfig::channelName().value_or(""));
    EXPECT_EQ(analytics->version, "3.2.1");
    EXPECT_TRUE(analytics->crashReportEnabled);
    EXPECT_FALSE(analytics->logEnabled);
    EXPECT_EQ(platform::AnalyticsService::shared().onlineConfigUpdates(), 1);

    // The push service starts with the same key; the chat hears "not granted"
    // before the registration for remote notifications (whose answer, the
    // device token, may already have come back on the main queue).
    auto calls = platform::PushService::shared().calls();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0].name, "start");
    EXPECT_EQ(calls[0].appKey, analytics->appKey);
    ASSERT_FALSE(chatCalls.empty());
    EXPECT_EQ(chatCalls[0], "setIsCanNotification:NO");
    EXPECT_EQ(calls[1].types, 7u);
}

TEST_F(AppStartTest, pushRegistrationFollowsTheSystemVersionComparedAsNumbers) {
    struct Case {
        const char* version;
        const char* registration;
    };
    const Case cases[] = {
        {"7.1", "registerTypes"},
        {"8.0", "registerSettings"},
        {"10.2", "registerSettings"},
        {"12", "registerSettings"},
    };
    const std::string release = folder.path() + "/os-release";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        std::ofstream(release) << "NAME=\"Test\"\nVERSION_ID=\"" << c.version << "\"\n";
        platform::DeviceInfo::setSystemFilesForTesting("", release);
        platform::PushService::shared().resetForTesting();
        delegate = std::make_shared<VLAppDelegate>();
        delegate->startNotificationWithLauchOptions({});
        auto calls = platform::PushService::shared().calls();
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_EQ(calls[1].name, c.registration);
        EXPECT_EQ(calls[1].types, 7u);
        if (calls[1].settings) {
            EXPECT_TRUE(calls[1].settings->categories.empty());
        }
    }
    platform::DeviceInfo::setSystemFilesForTesting({}, {});
}

// Login roads that note the restore of the login.
class NotingRoads : public LoginRoads {
public:
    explicit NotingRoads(std::vector<std::string>& order) : m_order(order) {}
    void userReLogin() override {
        m_order.push_back("userReLogin");
        LoginRoads::userReLogin();
    }

private:
    std::vector<std::string>& m_order;
};

// A delegate that notes what a launch notification asks to open.
class NotingDelegate : public VLAppDelegate {
public:
    explicit NotingDelegate(std::vector<std::string>& order) : m_order(order) {}
    void displayNotificationWithUserInfo(const nlohmann::json& userInfo) override {
        m_order.push_back("display " + userInfo.dump());
    }

private:
    std::vector<std::string>& m_order;
};

class NotificationLaunchTest : public AppStartTest {
protected:
    std::shared_ptr<VLAppDelegate> launchWith(const UIApplicationLaunchOptions& options) override {
        auto made = std::make_shared<NotingDelegate>(order);
        UIApplication::sharedApplication().launch(made, options);
        return made;
    }
    std::vector<std::string> order;
};

TEST_F(NotificationLaunchTest, payloadIsRoutedAfterTheLoginRestoreAndTheErrorLogUpload) {
    LoginManager::setLoginRoads(std::make_shared<NotingRoads>(order));
    VLErrorLogInfo kept;
    kept.cid = "9001";
    kept.content = "pay?order=1";
    kept.status = "0";
    kept.dateTime = 1.7e9;
    ASSERT_TRUE(VLErrorLogDBManager::defaultManager()->addErrorLog(kept));
    int sent = 0;
    VLErrorLogManager::defaultManager().setFeedbackSender(
        [&](const VLErrorLogInfo& log, std::function<void()> success, std::function<void()> failure) {
            ++sent;
            VLHTTPOtherModel::errorLogFeedbackSender()(log, std::move(success), std::move(failure));
        });
    nlohmann::json payload = {{"t", 1}, {"c", 50001}};
    start("3.0.0", {{UIApplicationLaunchOptionsRemoteNotificationKey, payload}});
    EXPECT_EQ(order, (std::vector<std::string>{"userReLogin", "display " + payload.dump()}));
    EXPECT_TRUE(platform::PushService::shared().calls().front().launchedByNotification);
    // The kept report goes out once in this launch.
    ASSERT_TRUE(waitFor([&] { return sent == 1; }));
    settle(1);
    EXPECT_EQ(sent, 1);

    // Payloads of kinds the app does not know open nothing and break nothing.
    order.clear();
    for (const std::any& odd : {std::any(42), std::any(std::string("t=1")), std::any()}) {
        start("3.0.0", {{UIApplicationLaunchOptionsRemoteNotificationKey, odd}});
        EXPECT_EQ(order, std::vector<std::string>{"userReLogin"});
        order.clear();
    }
    LoginManager::setLoginRoads(std::make_shared<LoginRoads>());
    VLErrorLogManager::defaultManager().setFeedbackSender(VLHTTPOtherModel::errorLogFeedbackSender());
}

TEST_F(AppStartTest, rootTreeFollowsTheScreenWidth) {
    struct Case {
        platform::DeviceProfile screen;
        double leftWidth;
    };
    for (const Case& c : {Case{{{320, 568}, 2}, 235}, Case{{{375, 667}, 2}, 275.390625}}) {
        SCOPED_TRACE(c.screen.toString());
        UIScreen::mainScreen().setProfile(c.screen);
        start();
        auto nav = VLAppDelegate::rootNavController();
        ASSERT_TRUE(nav);
        EXPECT_TRUE(nav->isNavigationBarHidden());
        EXPECT_EQ(delegate->window()->rootViewController(), nav);
        auto side = delegate->sideViewController();
        ASSERT_TRUE(side);
        EXPECT_EQ(side->leftViewShowWidth(), c.leftWidth);
        auto main = VLAppDelegate::mainViewController();
        ASSERT_TRUE(main);
        EXPECT_EQ(main->tabBarView()->selectedIndex(), 0);
        EXPECT_TRUE(side->leftViewController()->isViewLoaded());
        EXPECT_EQ(UIApplication::sharedApplication().statusBarStyle(), UIStatusBarStyle::LightContent);
        EXPECT_FALSE(platform::WebImageCache::sharedImageCache().shouldDecompressImages());
    }
}

} // namespace
