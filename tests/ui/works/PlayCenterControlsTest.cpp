/*
 * Drives the play centre with user controls and system events, then checks player status, button
 * and posted play states. A test opens a list through the fixture, usually waits until the wanted
 * work plays, sends a control or notification and reads the result. Here status 1 goes with
 * playing, 2 with paused and 0 with a work opened but not started. Replies need real time and
 * players a stepped clock, so tests that expect nothing to start call settle first.
 */
#include "PlayCenterFixture.h"

#include "media/Core/Observer/IObserverApp.h"
#include "media/Core/other/MessageManager/CMessageManager.h"
#include "platform/ui/UIAlertView.h"

namespace {

class PlayCenterControlsTest : public PlayCenterFixture {
protected:
    // Real time for the network and the clock for the players.
    void settle(double seconds) {
        // settle(3) makes 30 rounds, which play 3.0 in steps of 0.1 and wait up to 0.05 thirty
        // times. The predicate stays false so that a wait runs its full time.
        for (int n = 0; n < int(seconds * 10); ++n) {
            runUntil([] { return false; }, 0.05);
            play(0.1);
        }
    }
};

TEST_F(PlayCenterControlsTest, theWorkAlreadyHeldResumesWithoutARequestOrATip) {
    open({kLrcWork, kFreeWork}, 0);
    ASSERT_TRUE(waitUntilPlaying(kLrcWork));
    playCenter()->pausePlay();
    EXPECT_EQ(status(), 2);
    // The network turns mobile before the second open, so a fresh load would have reason to show
    // the tip. The counts of 1 below show that the held work skipped both requests, though its
    // list and index changed.
    setNetwork("cellular");
    open({kFreeWork, kLrcWork}, 1);
    EXPECT_EQ(status(), 1);
    EXPECT_EQ(requestsTo(kBase).size(), 1u);
    EXPECT_EQ(requestsTo(kDetail).size(), 1u);
    EXPECT_FALSE(shownAlert()) << "no mobile-network tip";
}

TEST_F(PlayCenterControlsTest, theMobileNetworkTipShowsOnceAndItsCancelLoadsNothing) {
    setNetwork("cellular");
    open({kLrcWork}, 0);
    auto alert = shownAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), "您当前使用的是2G/3G网络，播放作品将会产生一定的流量");
    tapAlertButton("取消播放");
    settle(1);
    EXPECT_TRUE(requestsTo(kBase).empty());
    EXPECT_FALSE(playCenter()->view()->superview()) << "the screen closed";

    // The network is still cellular, so the tip is missing because it was shown before; a
    // cancelled tip counts too.
    open({kLrcWork}, 0);
    EXPECT_FALSE(shownAlert()) << "once per installation";
    EXPECT_TRUE(waitUntilPlaying(kLrcWork));
}

TEST_F(PlayCenterControlsTest, aPauseBeforeTheDurationKeepsTheWorkPausedUntilStartPlay) {
    // The screen on show first: its appearance forgets an earlier pause.
    main->showPlayCenterViewController();
    touch.wait(0.45);
    playCenter()->updateWithOpusBaseInfoArray({std::to_string(kLrcWork)}, 0);
    // The pause lands while the duration is still to come, and must outlast its arrival, which
    // would otherwise start the work.
    playCenter()->pausePlay();
    ASSERT_TRUE(waitForDuration());
    settle(3);
    EXPECT_EQ(status(), 0) << "opened, not started";
    EXPECT_TRUE(playCenter()->isPauseFromUser());

    playCenter()->startPlay();
    EXPECT_EQ(status(), 1);
    EXPECT_EQ(playCenter()->mediaDurationLabel()->text(), "00:24");
    EXPECT_TRUE(playCenter()->lyricView());

    // A paused player is left alone by a second pause.
    playCenter()->pausePlay();
    // Set by hand, so that a second pause that touched the idle timer would show. The copied
    // states do the same for a repeated post.
    platform::IdleTimer::setDisabled(true);
    const auto states = playStates.states;
    playCenter()->pausePlay();
    EXPECT_TRUE(platform::IdleTimer::isDisabled());
    EXPECT_EQ(playStates.states, states);
}

TEST_F(PlayCenterControlsTest, whileATakeIsRecordedNoDurationStartsAWork) {
    playCenter()->setIsRecording(true);
    open({kLrcWork}, 0);
    ASSERT_TRUE(waitForDuration());
    settle(3);
    EXPECT_EQ(status(), 0);
    playCenter()->setIsRecording(false);
    playCenter()->startPlay();
    EXPECT_EQ(status(), 1);
}

TEST_F(PlayCenterControlsTest, theBackgroundPausesOnlyAPlayingVideoWork) {
    struct Case {
        int64_t work;
        int statusAfter;
    };
    for (const Case& c : {Case{kLrcWork, 1}, Case{kVideoWork, 2}}) {
        SCOPED_TRACE(c.work);
        open({c.work}, 0);
        ASSERT_TRUE(waitUntilPlaying(c.work));
        NSNotificationCenter::defaultCenter().postNotificationName(
            UIApplicationDidEnterBackgroundNotification);
        EXPECT_EQ(status(), c.statusAfter);
        NSNotificationCenter::defaultCenter().postNotificationName(
            UIApplicationWillEnterForegroundNotification);
        // Returning to the foreground does not resume: the video's button still reads false.
        EXPECT_EQ(playCenter()->playBtnState(), c.statusAfter == 1);
        playCenter()->stopPlay();
    }
}

TEST_F(PlayCenterControlsTest, anInterruptionThatEndsWhileOtherSoundPlaysPauses) {
    open({kLrcWork}, 0);
    ASSERT_TRUE(waitUntilPlaying(kLrcWork));
    auto& session = platform::AudioSession::sharedInstance();
    session.postInterruptionForTesting(platform::AudioSession::kInterruptionBegan);
    session.postInterruptionForTesting(platform::AudioSession::kInterruptionEnded);
    EXPECT_EQ(status(), 1) << "nobody else plays";
    // The first pair ran without other sound and left status 1. With it, the beginning still
    // leaves 1 and the end gives 2, so the choice falls at the end.
    session.setOtherAudioPlayingForTesting(true);
    session.postInterruptionForTesting(platform::AudioSession::kInterruptionBegan);
    EXPECT_EQ(status(), 1);
    session.postInterruptionForTesting(platform::AudioSession::kInterruptionEnded);
    EXPECT_EQ(status(), 2);
}

TEST_F(PlayCenterControlsTest, anUnpluggedHeadsetSetsTheButtonAndLeavesThePlayerPlaying) {
    openAndAppear({kLrcWork}, 0); // the screen follows the headset while it is on show
    ASSERT_TRUE(waitUntilPlaying(kLrcWork));
    ASSERT_TRUE(playCenter()->playBtnState());
    MessageParams params;
    params.emplace_back(false);
    CMessageManager::GetInstance().SendMessage(kMessageTypeApp, IObserverApp::kHeadsetStatusChanged, &params);
    EXPECT_FALSE(playCenter()->playBtnState());
    EXPECT_FALSE(platform::IdleTimer::isDisabled());
    EXPECT_EQ(status(), 1);
}

// The media keys and the lock screen reach the play centre through the app
// delegate's notification; other objects are turned away.
TEST_F(PlayCenterControlsTest, remoteCommandsDriveThePlayer) {
    open({kLrcWork, kFreeWork, kNoLyricWork}, 1);
    ASSERT_TRUE(waitUntilPlaying(kFreeWork));
    struct Step {
        int subtype;
        int status;
        std::string wid;
        std::vector<std::string> posted; // the play states the step posts
    };
    // The rows form a chain, each starting from the state the last one left, so their order
    // matters. From index 1, next goes to 5004 at index 2 and previous returns to 5002; a change
    // of work posts NO, then YES.
    const Step steps[] = {
        {101, 2, "5002", {"NO"}},        // pause
        {100, 1, "5002", {"YES"}},       // play
        {103, 2, "5002", {"NO"}},        // toggle
        {103, 1, "5002", {"YES"}},       // toggle
        {102, 1, "5002", {}},            // stop: ignored
        {106, 1, "5002", {}},            // seeking: ignored
        {104, 1, "5004", {"NO", "YES"}}, // next
        {105, 1, "5002", {"NO", "YES"}}, // previous
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.subtype);
        playStates.states.clear();
        touch.remoteControl(step.subtype);
        if (step.status == 1) {
            ASSERT_TRUE(waitUntilPlaying(std::stoll(step.wid)));
        }
        EXPECT_EQ(currentWid(), step.wid);
        EXPECT_EQ(status(), step.status);
        EXPECT_EQ(playStates.states, step.posted);
    }
    // Carries a number instead of a remote event: it must be logged and leave work and status
    // alone.
    NSNotificationCenter::defaultCenter().postNotificationName("vlNotificationReceiveLineControlEvent",
                                                               NSNumber::numberWithBool(true));
    EXPECT_NE(logText().find("错误通知!!!"), std::string::npos);
    EXPECT_EQ(status(), 1);
    EXPECT_EQ(currentWid(), "5002");
}

} // namespace
