#pragma once

#include "LiveRelayFixture.h"
#include "ScriptedMember.h"
#include "TestSinger.h"
#include "devservice/chat/ChatPeer.h"

#include "platform/audio/AudioTestSupport.h"
#include "platform/ui/ControllerTest.h"

#include "app/neighbours/VLNeighbours.h"
#include "base/Tools/CAppInfo.h"
#include "base/Tools/VLLog.h"
#include "base/VLChatMsgInfo.h"
#include "base/account/LoginManager.h"
#include "base/alert/VLAlertView.h"
#include "base/db/DBManagerFactory.h"
#include "base/db/MySongDBManager.h"
#include "base/model/VLRoomInfo.h"
#include "http/VLHTTPManager.h"
#include "media/Core/other/MessageManager/CMessageManager.h"
#include "media/Core/other/MessageManager/EMessageType.h"
#include "platform/audio/AudioOutputEngine.h"
#include "platform/audio/VirtualAudioDevice.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/graphics/UIScreen.h"
#include "platform/media/AacEncoder.h"
#include "platform/media/LiveStreamPlayer.h"
#include "platform/system/NSBundle.h"
#include "platform/ui/AlertStack.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "ui/Common/HUD/ProgressHUD.h"
#include "ui/Common/HUD/VLAlertViewPresenter.h"
#include "ui/Common/Views/VLImageLabel.h"
#include "ui/Common/Views/VLImagePlayerView.h"
#include "ui/live/IVLRoomCreationScreens.h"
#include "ui/live/VLLiveRoomBottomControlBar.h"
#include "ui/live/VLLiveRoomTopControlBar.h"
#include "ui/live/VLLiveRoomViewController.h"
#include "ui/live/VLRtmpPublish.h"
#include "ui/songs/DownloadRequestManager.h"
#include "ui/songs/MySongManager.h"
#include "ui/songs/SongsNeighbours.h"

#include <sqlite3.h>

#include <atomic>
#include <fstream>
#include <thread>

// The room screen pushed on the app's navigation against the stand-in in
// process, with its relay and chat, logged in as the seeded user 10001.
class LiveRoomFixture : public ControllerTest {
protected:
    void SetUp() override {
        ControllerTest::SetUp();
        UIScreen::mainScreen().setProfile({{320, 568}, 1});
        window = std::make_shared<UIWindow>();
        window->makeKeyAndVisible();
        platform::AlertStack::shared().reset();
        VLAlertView::resetForTesting();
        ProgressHUD::shared()->resetForTesting();
        VLAlertViewPresenter::install();
        VLNeighbours::shared().resetForTesting();
        LoginManager::defaultManager().resetForTesting();
        platform::AudioOutputEngine::shared().resetForTesting();
        ASSERT_TRUE(m_standIn.started()) << m_standIn.error();
        std::string error;
        ASSERT_TRUE(m_standIn.startRtmpRelay(&error)) << error;
        ServiceProfile::setCurrent(ServiceProfile::fromFile(service().effectiveProfilePath()));
        VLHTTPManager::defaultManager().resetForTesting();
        VLHTTPManager::defaultManager().setDeviceIdentityProvider([] {
            return VLDeviceIdentity{"x86_64", "D1CE-ID", "lyrano_ip_3.3.4"};
        });
        logInAs("10001");
        root = std::make_shared<UIViewController>();
        nav = std::make_shared<UINavigationController>(root);
        // As the app's root navigation: the screens draw their own bars.
        nav->setNavigationBarHidden(true);
        window->setRootViewController(nav);
    }
    void TearDown() override {
        screen.reset();
        nav.reset();
        root.reset();
        platform::AudioOutputEngine::shared().resetForTesting();
        VLHTTPManager::defaultManager().resetForTesting();
        VLAlertView::resetForTesting();
        ProgressHUD::shared()->resetForTesting();
        VLAlertView::setPresenter(nullptr);
        platform::AlertStack::shared().reset();
        LoginManager::defaultManager().resetForTesting();
        VLNeighbours::shared().resetForTesting();
        DownloadRequestManager::defaultManager()->resetForTesting();
        NSBundle::setInfoDictionaryForTesting(std::nullopt);
        ServiceProfile::reload();
        ControllerTest::TearDown();
    }

    devservice::DevService& service() { return m_standIn.service(); }
    devservice::ChatPeer& chat() { return service().chatPeer(); }
    // Whether uid has logged in and joined room rid's chat.
    bool joined(int64_t rid, const std::string& uid) {
        auto users = chat().joinedUsers(rid);
        return std::find(users.begin(), users.end(), uid) != users.end();
    }
    void logInAs(const std::string& uid) {
        auto& info = LoginManager::defaultManager().loginDataInfo();
        info.uid = uid;
        info.sid = service().state().openSession(uid);
    }
    void stateRun(const std::string& sql) {
        service().state().withDatabase(
            [&](sqlite3* db) { sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr); });
    }
    size_t commandsSeen(const std::string& cmd) {
        size_t count = 0;
        for (const auto& request : service().requests().all())
            count += request.target.find("cmd=" + cmd + "&") != std::string::npos;
        return count;
    }
    bool runUntil(const std::function<bool()>& done, double seconds = 30) {
        return platform::RunLoop::main().runUntil(done, seconds);
    }
    // Runs until done holds, letting the virtual clock follow the wall clock,
    // for work that needs both the network and the app's timers and animations.
    bool runWithClockUntil(const std::function<bool()>& done, double seconds = 30) {
        for (double passed = 0; passed < seconds; passed += 0.05) {
            if (runUntil(done, 0.05))
                return true;
            touch.wait(0.05);
        }
        return done();
    }
    // The song lists and downloads as the app installs them, for a client the
    // song server knows, with no song of the user's yet.
    void readySongDownloads() {
        SongsNeighbours::install();
        NSBundle::setInfoDictionaryForTesting(nlohmann::json{{"CFBundleShortVersionString", "3.3.4"}});
        CAppInfo::Instance().Init();
        DownloadRequestManager::defaultManager()->resetForTesting();
        DBManagerFactory::getMySongDBManager()->clearMySongTable();
        MySongManager::defaultManager()->reloadForTesting();
    }
    // Pushes the room screen of rid and waits for its enter reply.
    void enter(const std::string& rid) { enter(VLLiveRoomViewController::initWithRid(rid)); }
    void enter(std::shared_ptr<VLLiveRoomViewController> room) {
        screen = std::move(room);
        nav->pushViewController(screen, false);
        advance(0.1);
        ASSERT_TRUE(runUntil([&] { return !screen->enterRoomInfo().empty() || screen->isDestroyed(); }));
    }
    // Pushes the room screen of room 100 after the service gives the reply.
    // A reply without a chat address gets the stand-in's chat, which holds the
    // login so that the scripted room stays entered and quiet.
    void enterWithReply(nlohmann::json reply) {
        if (!reply.contains("chatroom"))
            reply["chatroom"] = {{"ip", "127.0.0.1"}, {"port", chat().port()}};
        chat().setReply(1, devservice::ChatPeer::Reply::Hold);
        service().scriptNext("live_room", "/zvsinger.s", devservice::ScriptedReply(200, reply.dump()));
        enter("100");
    }
    // Makes uid the singer of room 100; what the singer publishes with.
    VLRtmpRoomInfo startTurn(const std::string& uid, std::vector<std::string> pictures = {}) {
        VLRtmpRoomInfo turn;
        turn.parseDict(devservice::LiveRoomRoutes::startTurn(service(), 100, {uid, "7", "歌", "", pictures}));
        return turn;
    }
    // The singer of the turn sings the tone fixture through the app's publisher.
    std::shared_ptr<TestSinger> sing(const VLRtmpRoomInfo& turn) {
        auto singer = std::make_shared<TestSinger>();
        singer->m_self = singer;
        singer->start(turn.md5UrlIsPublish(true, turn.uid), toneFixture(m_home.path() + "/tone440.aac", 1.0));
        // The relay tells the stand-in of the publish once the stream is up.
        EXPECT_TRUE(
            runUntil([&] { return !service().requests().all().empty() || !singer->failure.empty(); }));
        return singer;
    }
    // Commands cmd the service received whose address holds part.
    size_t commandsWith(const std::string& cmd, const std::string& part) {
        size_t count = 0;
        for (const auto& request : service().requests().all())
            count += request.target.find("cmd=" + cmd + "&") != std::string::npos &&
                     request.target.find(part) != std::string::npos;
        return count;
    }
    // Whether the error message text was shown, waiting up to 10 s for it.
    bool errorShown(const std::string& text) {
        return runUntil(
            [&] {
                for (const auto& shown : VLAlertView::shownForTesting())
                    if (shown.text == text)
                        return true;
                return false;
            },
            10);
    }
    std::string logText() {
        std::ifstream in(VLLog::getLogFilePath());
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    std::shared_ptr<UIAlertView> shownAlert() {
        return std::dynamic_pointer_cast<UIAlertView>(platform::AlertStack::shared().topPanel());
    }
    void tapAlertButton(long index) {
        auto alert = shownAlert();
        ASSERT_TRUE(alert);
        frame();
        touch.tap(*alert->buttonAtIndex(index));
        touch.wait(0.3);
    }
    // What every way out must leave behind: no player, timer, publisher, bus
    // attachment or observer (a login change or a loss reaches nothing).
    void expectReleased() {
        EXPECT_TRUE(screen->isDestroyed());
        EXPECT_FALSE(screen->rtmpPlayer());
        EXPECT_FALSE(screen->updateProgressTimer());
        EXPECT_FALSE(screen->rtmpPublisher());
        EXPECT_EQ(CMessageManager::GetInstance().TargetCount(kMessageTypeAudioState), 0u);
        const size_t enters = commandsSeen("enterroom");
        const size_t alerts = platform::AlertStack::shared().count();
        NSNotificationCenter::defaultCenter().postNotificationName("vlNotificationLoginStateChanged");
        NSNotificationCenter::defaultCenter().postNotificationName(
            VLLiveRoomViewController::kQuitLiveRoomDuetoNetwork);
        runUntil([] { return false; }, 0.3);
        EXPECT_EQ(commandsSeen("enterroom"), enters);
        EXPECT_EQ(platform::AlertStack::shared().count(), alerts);
    }

    testing_support::TempHome m_home;
    devservice::LocalStandIn m_standIn;
    platform::TouchDriver touch;
    std::shared_ptr<UIViewController> root;
    std::shared_ptr<UINavigationController> nav;
    std::shared_ptr<VLLiveRoomViewController> screen;
};
