/*
 * Drives a live room screen against a local test service and checks what it shows, which commands
 * it sends and what it lets go of, from entering to leaving. A test sets the service's state or
 * scripts a reply, enters the room, lets time pass with advance or waits with runUntil, and then
 * reads the screen's fields and views. The screen and the nav stack belong to the fixture, so
 * tests that enter anew for each case clear the old room away first. Tests on leaving look at the
 * depth of the stack, the exitroom commands seen and expectReleased.
 */
#include "LiveRoomFixture.h"

namespace {

using platform::LiveStreamPlayer;

// Has no behaviour of its own: what the room does with such a screen in the stack test can depend
// only on the interface it inherits and its place in the stack.
class RoomCreationForm : public UIViewController, public IVLRegisterRoomViewController {};
class RoomLevelScreen : public UIViewController, public IVLNotRegisterRoomViewController {};

class LiveRoomScreenTest : public LiveRoomFixture {};

// The service's state carries over from case to case, so their order matters: the second adds just
// the favourite and still expects the first one's name and notice, and the third changes just
// mictime and still expects the favourite.
TEST_F(LiveRoomScreenTest, enterRepliesFillTheRoomAndItsBars) {
    struct Case {
        const char* what;
        std::string sql;
        std::string name, notice;
        // Whole minutes made from the stored mictime: 150 / 60 gives 2 with the rest dropped. A
        // negative length gives 0, where plain division of -90 by 60 would give -1.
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
        // The notice comes first; the chat adds this user's own enter line once joined.
        ASSERT_GE(screen->publicMsgList().size(), 1u);
        EXPECT_EQ(screen->publicMsgList()[0]->chatContent(), c.notice);
        EXPECT_FALSE(screen->rtmpPlayer()) << "nobody sings: no player";
        EXPECT_TRUE(screen->headerPictures().empty());
        // The next case puts a new room on the stack, so this one is shut down and popped first.
        screen->destroy();
        nav->popViewControllerAnimated(false);
    }
}

// Each reply has status 1, so entering goes ahead and each field must cope alone. A value of the
// wrong type falls back to an empty name, 0 minutes or no favourite.
TEST_F(LiveRoomScreenTest, aNonZeroFavouriteAndJunkInEveryFieldAreReadSafely) {
    struct Case {
        const char* what;
        nlohmann::json reply;
        std::string name;
        int64_t minutes;
        bool collected;
        // Text of the bottom bar's name label, which has three outcomes: the nickname when the
        // reply names a user, the invitation to queue when micinfo is no object at all, and an
        // empty text when micinfo is an object but its user is unusable.
        std::string singer;
        // A chat address that cannot be reached is a network loss.
        bool loss = false;
    };
    // The room name travels percent-encoded as UTF-8, three bytes to each of these characters, so
    // %E6%AD%8C%E6%88%BF reads 歌房. A time_on_mic of 179 gives 179 / 60 = 2 minutes, and a fav of 3
    // counts as true just as 1 would.
    const Case cases[] = {
        {"a favourite given as 3",
         {{"status", 1},
          {"roomname", "%E6%AD%8C%E6%88%BF"},
          {"time_on_mic", 179},
          {"fav", 3},
          {"micinfo", {{"user", {{"uid", 20001}, {"nickname", "Lyra"}}}, {"songname", "%E6%AD%8C"}}}},
         "歌房",
         2,
         true,
         "Lyra"},
        {"junk in every field",
         {{"status", 1},
          {"roomname", {{"x", 5}}},
          {"msg", {1}},
          {"logo", {{"a", 1}}},
          {"time_on_mic", "abc"},
          {"fav", "x"},
          {"chatroom", {1, 2}},
          {"micinfo", "x"}},
         "",
         0,
         false,
         "点击排麦按钮进行排麦",
         true},
        {"micinfo of the wrong shapes",
         {{"status", 1}, {"micinfo", {{"user", "x"}, {"live", {1}}, {"pic0", {7}}, {"pic1", ""}}}},
         "",
         0,
         false,
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        enterWithReply(c.reply);
        EXPECT_FALSE(screen->isDestroyed());
        // Where a loss is expected the alert has up to 10 seconds to come and the wait ends as
        // soon as it does. In the other cases the full 0.3 seconds go by to show that no alert
        // appears.
        EXPECT_EQ(runUntil([] { return platform::AlertStack::shared().count() > 0; }, c.loss ? 10 : 0.3),
                  c.loss);
        // The alert stack is shared by all cases: the loss alert of the second would otherwise
        // still be counted in the third, which expects none.
        platform::AlertStack::shared().reset();
        EXPECT_EQ(*screen->roomBaseInfo()->rname, c.name);
        EXPECT_EQ(screen->roomBaseInfo()->limittm, c.minutes);
        EXPECT_EQ(screen->isCollected(), c.collected);
        EXPECT_EQ(screen->bottomBar()->userNameLabel()->text(), c.singer);
        // The first reply has no live part, the second no usable micinfo and the third an array
        // for live, so there is no address to play in any of them.
        EXPECT_FALSE(screen->rtmpPlayer());
        EXPECT_TRUE(screen->headerPictures().empty());
        screen->destroy();
        nav->popViewControllerAnimated(false);
    }
}

// The stream address comes from the service: only one of the relay's kind
// is opened, anything else is logged and left alone.
TEST_F(LiveRoomScreenTest, onlyAnRtmpAddressInTheEnterReplyMakesAPlayer) {
    // Refused addresses are looked up in the log text below, so logging has to be on before the
    // first room is entered. It is static state, hence the switch back and the reset at the end.
    VLLog::setShouldWriteLog(true);
    // The address the service itself gives for room 100. The concat and leading-space cases are
    // built from it, so they are refused for what surrounds a good address and not for the
    // address.
    const std::string relay = devservice::LiveRoomRoutes::streamUrl(service().effectiveProfile(), 100);
    const struct {
        std::string url;
        // True for the last case alone. The scheme is matched as written, so capital letters or a
        // blank in front are refused, and the bare scheme with nothing behind it is not enough
        // either.
        bool player;
    } cases[] = {
        {"file:///etc/passwd", false},
        {"concat:" + relay + "|" + relay, false},
        {"http://127.0.0.1:1/live/100", false},
        {"RTMP://127.0.0.1/live/100", false},
        {" " + relay, false},
        {"rtmp://", false},
        // A stream nobody sends to: the player waits for sound and is shut down on leaving.
        {relay, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        enterWithReply({{"status", 1},
                        {"roomname", "r"},
                        {"micinfo",
                         {{"user", {{"uid", 20001}, {"nickname", "Lyra"}}},
                          {"live", {{"url", c.url}, {"tm", 100}, {"md5", "M"}}},
                          {"songname", "s"}}}});
        EXPECT_EQ(screen->rtmpPlayer() != nullptr, c.player);
        // A refused address costs the room just its player: the singer's name from the same reply
        // is still shown.
        EXPECT_EQ(screen->bottomBar()->userNameLabel()->text(), "Lyra");
        if (!c.player) {
            EXPECT_NE(logText().find("不是rtmp地址, 不播放: " + c.url), std::string::npos);
        }
        screen->destroy();
        nav->popViewControllerAnimated(false);
        // Matters for the last case, where a player did exist: destroying the screen has to drop
        // it even though no sound ever came.
        EXPECT_FALSE(screen->rtmpPlayer());
    }
    VLLog::setShouldWriteLog(false);
    VLLog::resetForTesting();
}

// The bars and the time label take turns: the label has alpha 1 while the bars are hidden and 0
// while they show. Each check on the bars is therefore paired with one on the label.
TEST_F(LiveRoomScreenTest, tappingTheHeaderShowsTheBarsAndTheyHideAgainFourSecondsLater) {
    enter("100");
    // The entering message lasts until the audience arrives over the chat line, which this room has not.
    VLAlertView::dismiss();
    EXPECT_FALSE(screen->bottomBar()->isHidden()) << "entering shows the bars";
    advance(4.5);
    EXPECT_TRUE(screen->topBar()->isHidden());
    EXPECT_TRUE(screen->bottomBar()->isHidden());
    EXPECT_EQ(screen->timeImageLabel()->alpha(), 1);

    touch.tap(*screen->imgPlayerView());
    touch.wait(0.5);
    EXPECT_FALSE(screen->topBar()->isHidden());
    EXPECT_FALSE(screen->bottomBar()->isHidden());
    EXPECT_EQ(screen->topBar()->alpha(), 1);
    EXPECT_EQ(screen->timeImageLabel()->alpha(), 0);
    advance(4);
    EXPECT_TRUE(screen->bottomBar()->isHidden());

    // Shows the bars and hides them again by hand well within four seconds, so the timer begun by
    // the first of these taps is still pending. Waiting four seconds more lets it run out and
    // proves that it hides rather than toggles.
    touch.tap(*screen->imgPlayerView());
    touch.wait(0.5);
    touch.tap(*screen->imgPlayerView());
    touch.wait(0.5);
    EXPECT_TRUE(screen->bottomBar()->isHidden()) << "a second tap hides them at once";
    EXPECT_EQ(screen->timeImageLabel()->alpha(), 1) << "the time shows while the bars are hidden";
    advance(4);
    EXPECT_TRUE(screen->bottomBar()->isHidden()) << "the pending timer hides them once more";
    EXPECT_EQ(screen->timeImageLabel()->alpha(), 1);
    screen->destroy();
}

// Runs the whole sound path: a singer sends a tone through the relay, the listener's player
// decodes it, and the virtual device writes what would reach the speaker to a WAV file that is
// measured at the end.
TEST_F(LiveRoomScreenTest, aListenerHearsTheSingerAndCountsTheTurnDown) {
    auto speaker = m_home.path() + "/heard.wav";
    platform::VirtualAudioDevice::Options options;
    options.speakerWavPath = speaker;
    auto device = std::make_shared<platform::VirtualAudioDevice>(options);
    platform::AudioOutputEngine::shared().setDevice(device);

    // The singer has started before the listener comes in.
    auto singer = sing(startTurn("20001", {"http://p/1.jpg"}));
    // Has to be set before the listener enters, who asks for the time with getmictime and counts
    // down from the answer.
    stateRun("UPDATE live_rooms SET synced = 125 WHERE rid = 100");
    ASSERT_EQ(singer->failure, "");

    enter("100");
    ASSERT_TRUE(screen->rtmpPlayer());
    EXPECT_EQ(screen->headerPictures(), std::vector<std::string>{"http://p/1.jpg"});
    // The countdown timer exists once the answer to getmictime has been taken in, so its presence
    // is the sign that the time and the label can be read.
    ASSERT_TRUE(runUntil([&] { return screen->updateProgressTimer() != nullptr; })) << singer->failure;
    EXPECT_EQ(screen->rtmpPlayer()->playbackState(), LiveStreamPlayer::PlaybackState::Playing);
    EXPECT_GE(commandsSeen("getmictime"), 1u);
    EXPECT_FALSE(screen->timeImageLabel()->isHidden());
    const uint64_t heardFrom = device->framesRendered();
    advance(3);
    // Three seconds off 125 leave 122, which the label splits into 2 minutes and 2 seconds.
    EXPECT_EQ(screen->onMicTime(), 122);
    EXPECT_EQ(screen->timeImageLabel()->titleLabel()->text(), "2分2秒");
    // Waits until more than 44100 further frames are rendered, so the file holds sound well beyond
    // the point where measuring begins.
    ASSERT_TRUE(runUntil([&] { return device->framesRendered() > heardFrom + 44100; }));
    singer->stop();
    screen->destroy();
    // The output engine is shared, so this test's device must not stay in it. The reset comes
    // before the file is read because playback is what fills it.
    platform::AudioOutputEngine::shared().resetForTesting();
    auto heard = audio_test::readWav(speaker);
    const size_t from = static_cast<size_t>(heardFrom) + 4410;
    const double tone = heardTone(heard, from, 440);
    EXPECT_GT(tone, 0.2) << "the singer's 440 Hz tone";
    // Loud noise alone could pass the check at 440 Hz. Asking for less than a twentieth at 1000 Hz
    // rules that out: a level of 0.4 at 440 Hz allows under 0.02 here.
    EXPECT_LT(heardTone(heard, from, 1000), tone / 20);
}

TEST_F(LiveRoomScreenTest, backAsksFirstAndOnlyConfirmedLeavingSendsExitroom) {
    enter("100");
    touch.tap(*screen->topBar()->backBtn());
    tapAlertButton(0); // "取消"
    EXPECT_FALSE(screen->isDestroyed());
    // Cancelling leaves the room whole: the publisher is still there and the room still lies on
    // top of the root screen.
    EXPECT_TRUE(screen->rtmpPublisher());
    EXPECT_EQ(nav->viewControllers().size(), 2u);

    // Switched on by hand, so that finding it off afterwards can be put down to leaving the room.
    UIApplication::sharedApplication().setIdleTimerDisabled(true);
    // The back button sits in the top bar, which hides by itself after a while. Showing the bars
    // without animation makes the button ready for the tap at once.
    screen->showControlBarWithAnimate(false);
    touch.tap(*screen->topBar()->backBtn());
    ASSERT_EQ(shownAlert()->buttonTitleAtIndex(1), "确定");
    tapAlertButton(1);
    ASSERT_TRUE(runUntil([&] { return commandsSeen("exitroom") == 1; }));
    EXPECT_FALSE(UIApplication::sharedApplication().isIdleTimerDisabled());
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    expectReleased();
}

// Three rooms are left in turn: by a failed enter, by a call and by a network loss. The exitroom
// count is read once at the end and so covers all three.
TEST_F(LiveRoomScreenTest, otherWaysOutReleaseEverythingWithoutExitroom) {
    // A failed enter: the message, then back a second later.
    devservice::ScriptedReply down;
    down.status = 500;
    down.body = "down";
    // Answers the next request to this path alone, so the two later rooms are entered with the
    // service's normal reply.
    service().scriptNext("live_room", "/zvsinger.s", down);
    enter("100");
    // The failure tears the screen down at once, yet it stays on the stack, still two deep, until
    // the message has been up for about a second.
    EXPECT_TRUE(screen->isDestroyed());
    const auto shown = VLAlertView::shownForTesting();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().text, "数据获取失败");
    EXPECT_EQ(nav->viewControllers().size(), 2u);
    advance(1.1);
    // The result is left unused on purpose: if the wait runs out, the expectation after it reports
    // the actual depth.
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
    // Closing the alert clears the flag at once, while the room itself leaves the stack about a
    // second later.
    EXPECT_FALSE(VLLiveRoomViewController::isShowingNetworkAlert());
    advance(1.1);
    runUntil([&] { return nav->viewControllers().size() == 1; }, 5);
    expectReleased();
    EXPECT_EQ(commandsSeen("exitroom"), 0u);
}

// A loss alert still open when a call has taken the room away: closing it
// later leaves nothing more, and above all not the screen under the room.
TEST_F(LiveRoomScreenTest, aLossAlertClosedAfterACallTookTheRoomAwayLeavesTheScreenBelowAlone) {
    // An extra screen between the root and the room. If closing the alert popped a second time,
    // this screen would go and the stack would shrink from 2 to 1.
    auto below = std::make_shared<UIViewController>();
    nav->pushViewController(below, false);
    enter("100");
    NSNotificationCenter::defaultCenter().postNotificationName(
        VLLiveRoomViewController::kQuitLiveRoomDuetoNetwork);
    ASSERT_EQ(platform::AlertStack::shared().count(), 1u);
    NSNotificationCenter::defaultCenter().postNotificationName("vlNotificationCallStatusChanged");
    advance(0.5);
    ASSERT_EQ(nav->topViewController(), below);
    EXPECT_FALSE(VLLiveRoomViewController::isShowingNetworkAlert()) << "the room that raised it is gone";
    // The alert has outlived its room, so its button is still there to be tapped. The wait
    // afterwards covers the second after which a loss normally pops the room.
    tapAlertButton(0);
    advance(1.1);
    EXPECT_EQ(nav->topViewController(), below);
    EXPECT_EQ(nav->viewControllers().size(), 2u);
}

// Each entry adds two chat lines, the notice and the user's own enter line. Two lines after the
// first entry and four after the second show that the old ones were kept, and index 3 is the new
// user's enter line.
TEST_F(LiveRoomScreenTest, aLoginChangeEntersAgainAsTheNewUserAndKeepsTheChatLines) {
    enter("100");
    // The notice, then this user's own enter line once the chat has joined.
    ASSERT_TRUE(runUntil([&] { return screen->publicMsgList().size() == 2; }));
    logInAs("20002");
    NSNotificationCenter::defaultCenter().postNotificationName("vlNotificationLoginStateChanged");
    ASSERT_TRUE(
        runUntil([&] { return commandsSeen("enterroom") == 2 && screen->publicMsgList().size() == 4; }));
    EXPECT_EQ(screen->publicMsgList()[3]->uid(), "20002");
    bool secondAsNewUser = false;
    // The count of enterroom commands does not tell who sent them, so the request itself is
    // searched. The & at the end keeps a longer number that begins with 20002 from matching.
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
    // The position is the room's index in the stack. At 3 or 2 the two screens right below it are
    // taken out and a root further down stays. At 1 there is a single screen below, which is left
    // alone, and at 0 there is nothing to take.
    const Case cases[] = {
        {"at position 3", {root, level, form}, {root}},
        {"at position 2", {level, form}, {}},
        {"at position 1", {form}, {form}},
        {"at position 0", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Built here and not through enter, so that the flag is set before the screen goes on the
        // stack and the stack below can be chosen freely.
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
        // No pop is needed, as the next case replaces the whole stack.
        screen->destroy();
    }
}

// The fixture's screen pointer keeps the room alive after it has left the stack, so a reply still
// on its way finds it and its effect can be read.
TEST_F(LiveRoomScreenTest, aMicTimeReplyAfterLeavingShowsTheLabelButStartsNoTimer) {
    auto turn = startTurn("20001");
    enter("100");
    ASSERT_TRUE(screen->rtmpPlayer());
    devservice::ScriptedReply late(200, R"({"status":1,"mictime":90})");
    // Long enough for the call to take the room away, which is given half a second below, before
    // the answer arrives.
    late.delaySeconds = 1.5;
    // Ties the reply to this command, since other commands go to the same path.
    late.command = "getmictime";
    service().scriptNext("live_room", "/zvsinger.s", late);
    // The singer starts after the reply is scripted: the room asks for the time once the stream
    // plays, and an earlier start could use up the normal answer.
    auto singer = sing(turn);
    ASSERT_TRUE(runUntil([&] { return commandsSeen("getmictime") == 1; })) << singer->failure;
    NSNotificationCenter::defaultCenter().postNotificationName("vlNotificationCallStatusChanged");
    advance(0.5);
    ASSERT_EQ(nav->viewControllers().size(), 1u);
    // The label appearing is the proof that the late reply was handled. Without this wait the
    // missing timer below would prove nothing.
    ASSERT_TRUE(runUntil([&] { return !screen->timeImageLabel()->isHidden(); }));
    EXPECT_EQ(screen->onMicTime(), 90);
    EXPECT_FALSE(screen->updateProgressTimer());
    singer->stop();
    expectReleased();
}

// Here the user is the one singing, so the loss is noticed on the sending side, by the publisher,
// and not by a player.
TEST_F(LiveRoomScreenTest, aRelayThatStopsWhileTheUserSingsGivesOneLossAlert) {
    enter("100");
    auto turn = startTurn("10001");
    auto publish = screen->rtmpPublisher();
    ASSERT_TRUE(publish);
    // The publisher gets the screen as its delegate through a weak pointer, so it does not keep
    // the room alive and the release check at the end can hold.
    publish->connect(turn.md5UrlIsPublish(true, "10001"), true, std::weak_ptr<VLRtmpPublishDelegate>(screen));
    publish->beginPublishThread();
    const auto frames = toneFixture(m_home.path() + "/tone440.aac", 0.2);
    // Called again on each round of the waits below, because a broken connection comes to light
    // when there is something to send.
    auto sing = [&] {
        for (const auto& frame : frames)
            publish->pushAACPacket(frame.data(), static_cast<int32_t>(frame.size()));
    };
    // At least one frame must get through before the relay stops, so that the test sees a working
    // connection break and not one that was never made.
    ASSERT_TRUE(runUntil([&] {
        sing();
        return publish->sentFrames() > 0;
    }));
    service().rtmpRelay().stop();
    ASSERT_TRUE(runUntil([&] {
        sing();
        return VLLiveRoomViewController::isShowingNetworkAlert();
    }));
    // More frames after the loss must not raise a second alert. The condition below is constantly
    // false, so that wait simply lets 0.3 seconds pass before the alerts are counted.
    sing();
    runUntil([] { return false; }, 0.3);
    EXPECT_EQ(platform::AlertStack::shared().count(), 1u);
    EXPECT_EQ(shownAlert()->message(), "网络不稳定，请退出房间后再试！");
    tapAlertButton(0);
    advance(1.1);
    runUntil([&] { return nav->viewControllers().size() == 1; }, 5);
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    expectReleased();
}

} // namespace
