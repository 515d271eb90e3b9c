#include "LiveRelayFixture.h"
#include "TestSinger.h"

#include "platform/audio/AudioTestSupport.h"
#include "platform/ui/ControllerTest.h"

#include "app/neighbours/VLNeighbours.h"
#include "base/VLChatMsgInfo.h"
#include "base/account/LoginManager.h"
#include "base/alert/VLAlertView.h"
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
#include "platform/ui/AlertStack.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "ui/Common/HUD/ProgressHUD.h"
#include "ui/Common/HUD/VLAlertViewPresenter.h"
#include "ui/Common/Views/VLImageLabel.h"
#include "ui/live/IVLRoomCreationScreens.h"
#include "ui/live/VLLiveRoomTopControlBar.h"
#include "ui/live/VLLiveRoomViewController.h"
#include "ui/live/VLRtmpPublish.h"

#include <sqlite3.h>

#include <atomic>
#include <fstream>
#include <thread>

namespace {

using platform::LiveStreamPlayer;

class RoomCreationForm : public UIViewController, public IVLRegisterRoomViewController {};
class RoomLevelScreen : public UIViewController, public IVLNotRegisterRoomViewController {};

class LiveRoomScreenTest : public ControllerTest {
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
        ServiceProfile::reload();
        ControllerTest::TearDown();
    }

    devservice::DevService& service() { return m_standIn.service(); }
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
    // Pushes the room screen of rid and waits for its enter reply.
    void enter(const std::string& rid) {
        screen = VLLiveRoomViewController::initWithRid(rid);
        nav->pushViewController(screen, false);
        advance(0.1);
        ASSERT_TRUE(runUntil([&] { return !screen->enterRoomInfo().empty() || screen->isDestroyed(); }));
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
    // What every way out must leave behind.
    void expectReleased() {
        EXPECT_TRUE(screen->isDestroyed());
        EXPECT_FALSE(screen->rtmpPlayer());
        EXPECT_FALSE(screen->updateProgressTimer());
        EXPECT_FALSE(screen->rtmpPublisher());
        EXPECT_EQ(CMessageManager::GetInstance().TargetCount(kMessageTypeAudioState), 0u);
    }

    testing_support::TempHome m_home;
    devservice::LocalStandIn m_standIn;
    platform::TouchDriver touch;
    std::shared_ptr<UIViewController> root;
    std::shared_ptr<UINavigationController> nav;
    std::shared_ptr<VLLiveRoomViewController> screen;
};

TEST_F(LiveRoomScreenTest, enterRepliesFillTheRoomAndItsBars) {
    struct Case {
        const char* what;
        std::string sql;
        std::string name, notice;
        int64_t minutes;
        bool collected;
    };
    const Case cases[] = {
        {"texts that escape",
         "UPDATE live_rooms SET name = 'a+b 100%', msg = '<b>', mictime = 150 WHERE rid = 100", "a+b 100%",
         "<b>", 2, false},
        {"a favourite", "INSERT INTO live_favs (uid, rid) VALUES ('10001', 100)", "a+b 100%", "<b>", 2, true},
        {"junk turn length", "UPDATE live_rooms SET mictime = -90 WHERE rid = 100", "a+b 100%", "<b>", 0,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        stateRun(c.sql);
        enter("100");
        EXPECT_EQ(*screen->roomBaseInfo()->rname, c.name);
        EXPECT_EQ(*screen->roomBaseInfo()->rid, "100");
        EXPECT_EQ(screen->roomBaseInfo()->limittm, c.minutes);
        EXPECT_EQ(screen->isCollected(), c.collected);
        EXPECT_EQ(screen->topBar()->roomNameLabel()->text(), c.name);
        EXPECT_EQ(screen->topBar()->roomIDLabel()->text(), "房间号: 100");
        ASSERT_EQ(screen->publicMsgList().size(), 1u);
        EXPECT_EQ(screen->publicMsgList()[0]->chatContent(), c.notice);
        EXPECT_FALSE(screen->rtmpPlayer()) << "nobody sings: no player";
        EXPECT_TRUE(screen->headerPictures().empty());
        screen->destroy();
        nav->popViewControllerAnimated(false);
    }
}

TEST_F(LiveRoomScreenTest, aListenerHearsTheSingerAndCountsTheTurnDown) {
    auto speaker = m_home.path() + "/heard.wav";
    platform::VirtualAudioDevice::Options options;
    options.speakerWavPath = speaker;
    auto device = std::make_shared<platform::VirtualAudioDevice>(options);
    platform::AudioOutputEngine::shared().setDevice(device);

    VLRtmpRoomInfo turn;
    turn.parseDict(
        devservice::LiveRoomRoutes::startTurn(service(), 100, {"20001", "7", "歌", "", {"http://p/1.jpg"}}));
    stateRun("UPDATE live_rooms SET synced = 125 WHERE rid = 100");
    auto singer = std::make_shared<TestSinger>();
    singer->m_self = singer;
    singer->start(turn.md5UrlIsPublish(true, "20001"), toneFixture(m_home.path() + "/tone440.aac", 1.0));
    // The singer has started before the listener comes in.
    ASSERT_TRUE(runUntil([&] { return service().requests().all().size() > 0 && !singer->failure.size(); }));

    enter("100");
    ASSERT_TRUE(screen->rtmpPlayer());
    EXPECT_EQ(screen->headerPictures(), std::vector<std::string>{"http://p/1.jpg"});
    ASSERT_TRUE(runUntil([&] { return screen->updateProgressTimer() != nullptr; })) << singer->failure;
    EXPECT_EQ(screen->rtmpPlayer()->playbackState(), LiveStreamPlayer::PlaybackState::Playing);
    EXPECT_GE(commandsSeen("getmictime"), 1u);
    EXPECT_FALSE(screen->timeImageLabel()->isHidden());
    const uint64_t heardFrom = device->framesRendered();
    advance(3);
    EXPECT_EQ(screen->onMicTime(), 122);
    ASSERT_TRUE(runUntil([&] { return device->framesRendered() > heardFrom + 44100; }));
    singer->stop();
    screen->destroy();
    platform::AudioOutputEngine::shared().resetForTesting();
    auto heard = audio_test::readWav(speaker);
    const size_t from = static_cast<size_t>(heardFrom) + 4410;
    const double tone = heardTone(heard, from, 440);
    EXPECT_GT(tone, 0.2) << "the singer's 440 Hz tone";
    EXPECT_LT(heardTone(heard, from, 1000), tone / 20);
}

TEST_F(LiveRoomScreenTest, backAsksFirstAndOnlyConfirmedLeavingSendsExitroom) {
    enter("100");
    touch.tap(*screen->topBar()->backBtn());
    tapAlertButton(0); // "取消"
    EXPECT_FALSE(screen->isDestroyed());
    EXPECT_TRUE(screen->rtmpPublisher());
    EXPECT_EQ(nav->viewControllers().size(), 2u);

    UIApplication::sharedApplication().setIdleTimerDisabled(true);
    screen->showControlBarWithAnimate(false);
    touch.tap(*screen->topBar()->backBtn());
    ASSERT_EQ(shownAlert()->buttonTitleAtIndex(1), "确定");
    tapAlertButton(1);
    ASSERT_TRUE(runUntil([&] { return commandsSeen("exitroom") == 1; }));
    EXPECT_FALSE(UIApplication::sharedApplication().isIdleTimerDisabled());
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    expectReleased();
}

TEST_F(LiveRoomScreenTest, otherWaysOutReleaseEverythingWithoutExitroom) {
    // A failed enter: the message, then back a second later.
    devservice::ScriptedReply down;
    down.status = 500;
    down.body = "down";
    service().scriptNext("live_room", "/zvsinger.s", down);
    enter("100");
    EXPECT_TRUE(screen->isDestroyed());
    EXPECT_EQ(nav->viewControllers().size(), 2u);
    advance(1.1);
    runUntil([&] { return nav->viewControllers().size() == 1; }, 5);
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    expectReleased();

    // A call: at once.
    enter("100");
    NSNotificationCenter::defaultCenter().postNotificationName("vlNotificationCallStatusChanged");
    advance(0.5);
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    expectReleased();

    // Two losses in a row: one alert, one release.
    enter("100");
    NSNotificationCenter::defaultCenter().postNotificationName(
        VLLiveRoomViewController::kQuitLiveRoomDuetoNetwork);
    NSNotificationCenter::defaultCenter().postNotificationName(
        VLLiveRoomViewController::kQuitLiveRoomDuetoNetwork);
    EXPECT_EQ(platform::AlertStack::shared().count(), 1u);
    EXPECT_TRUE(VLLiveRoomViewController::isShowingNetworkAlert());
    tapAlertButton(0);
    EXPECT_FALSE(VLLiveRoomViewController::isShowingNetworkAlert());
    advance(1.1);
    runUntil([&] { return nav->viewControllers().size() == 1; }, 5);
    expectReleased();
    EXPECT_EQ(commandsSeen("exitroom"), 0u);
}

TEST_F(LiveRoomScreenTest, aLoginChangeEntersAgainAsTheNewUserAndKeepsTheChatLines) {
    enter("100");
    ASSERT_EQ(screen->publicMsgList().size(), 1u);
    logInAs("20002");
    NSNotificationCenter::defaultCenter().postNotificationName("vlNotificationLoginStateChanged");
    ASSERT_TRUE(
        runUntil([&] { return commandsSeen("enterroom") == 2 && screen->publicMsgList().size() == 2; }));
    bool secondAsNewUser = false;
    for (const auto& request : service().requests().all())
        secondAsNewUser |= request.target.find("cmd=enterroom&uid=20002&") != std::string::npos;
    EXPECT_TRUE(secondAsNewUser);
    screen->destroy();
}

TEST_F(LiveRoomScreenTest, aRoomOpenedFromTheFormTakesBothCreationScreensOutOfTheStack) {
    auto level = std::make_shared<RoomLevelScreen>();
    auto form = std::make_shared<RoomCreationForm>();
    struct Case {
        const char* what;
        std::vector<std::shared_ptr<UIViewController>> below;
        std::vector<std::shared_ptr<UIViewController>> belowAfter;
    };
    const Case cases[] = {
        {"at position 3", {root, level, form}, {root}},
        {"at position 2", {level, form}, {}},
        {"at position 1", {form}, {form}},
        {"at position 0", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        screen = VLLiveRoomViewController::initWithRid("100");
        screen->setFromRegisterPage(true);
        auto stack = c.below;
        stack.push_back(screen);
        nav->setViewControllers(stack, false);
        advance(0.1);
        ASSERT_TRUE(runUntil([&] { return !screen->enterRoomInfo().empty(); }));
        auto expected = c.belowAfter;
        expected.push_back(screen);
        EXPECT_EQ(nav->viewControllers(), expected);
        screen->destroy();
    }
}

} // namespace
