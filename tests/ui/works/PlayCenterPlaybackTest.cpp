#include "PlayCenterFixture.h"

#include "platform/audio/AudioTestSupport.h"
#include "platform/foundation/NSTimer.h"
#include "ui/Common/Controls/StreamingProgressBar.h"
#include "ui/Common/Lyric/MelnoLyricView.h"
#include "ui/Common/Lyric/VLLineLyricView.h"
#include "ui/Common/Views/VLImagePlayerView.h"

namespace {

class PlayCenterPlaybackTest : public PlayCenterFixture {
protected:
    // The colour at the middle of the picture area.
    // Between the top menu bar and the lyric strip, which rises with the menus.
    // The work's comments fly over the picture in half-black bubbles; they
    // arrive whenever the stand-in answers, so where a bubble is at a given
    // second of the clock depends on the machine's load. They are closed, as
    // the user can, and the colour is the video's own.
    RGBA8 pictureColour() {
        if (playCenter()->imgPlayerView()->isOpenBarrage())
            playCenter()->openCloseBarrage();
        const double middle = UIScreen::mainScreen().bounds().size.width / 2;
        return at(middle, 100);
    }
    static bool near(RGBA8 seen, content::WorkMediaWriter::Colour wanted) {
        return std::abs(seen.r - wanted.red) < 40 && std::abs(seen.g - wanted.green) < 40 &&
               std::abs(seen.b - wanted.blue) < 40;
    }
};

TEST_F(PlayCenterPlaybackTest, aListOfThreeWorksPlaysThroughAndWrapsAround) {
    open({kLrcWork, kVideoWork, kFreeWork}, 0);
    ASSERT_TRUE(waitUntilPlaying(kLrcWork)) << currentWid() << " " << status();
    EXPECT_EQ(playCenter()->mediaDurationLabel()->text(), "00:24");
    EXPECT_TRUE(std::filesystem::exists(lyricPath(1001)));
    ASSERT_TRUE(playCenter()->lyricView());
    EXPECT_TRUE(std::dynamic_pointer_cast<VLLineLyricView>(playCenter()->lyricView()))
        << "an LRC lyric: one line";
    EXPECT_FALSE(playCenter()->imgPlayerView()->viewWithTag(VLOnlineVideoPlayer::kViewTag))
        << "audio: no movie";

    // Played and buffered shares grow each second.
    std::vector<float> played, buffered;
    for (int second = 0; second < 3; ++second) {
        play(1.0);
        played.push_back(playCenter()->progressBar()->value());
        buffered.push_back(playCenter()->progressBar()->progress());
    }
    EXPECT_LT(played[0], played[1]);
    EXPECT_LT(played[1], played[2]);
    EXPECT_GT(buffered[2], 0.5f);

    ASSERT_TRUE(playUntilNext(30)) << "the LRC work ends and the next starts";
    ASSERT_TRUE(waitUntilPlaying(kVideoWork));
    EXPECT_EQ(playCenter()->mediaDurationLabel()->text(), "00:20");
    EXPECT_TRUE(std::dynamic_pointer_cast<MelnoLyricView>(playCenter()->lyricView()))
        << "KDTX: several lines";
    ASSERT_TRUE(playCenter()->imgPlayerView()->viewWithTag(VLOnlineVideoPlayer::kViewTag));
    for (int second = 0; second < 4; ++second) {
        play(second == 0 ? 0.5 : 1.0);
        auto wanted = content::WorkMediaWriter::colourAtSecond(second);
        auto seen = pictureColour();
        EXPECT_TRUE(near(seen, wanted))
            << "second " << second << ": " << int(seen.r) << "," << int(seen.g) << "," << int(seen.b);
    }

    ASSERT_TRUE(playUntilNext(25));
    ASSERT_TRUE(waitUntilPlaying(kFreeWork));
    EXPECT_FALSE(playCenter()->lyricView()) << "free singing has no lyric";
    ASSERT_TRUE(playUntilNext(25)) << "the last work ends";
    ASSERT_TRUE(waitUntilPlaying(kLrcWork)) << "and the first plays again";

    EXPECT_EQ(requestsTo(kBase), (std::vector<std::string>{"5001", "5003", "5002", "5001"}));
    EXPECT_EQ(requestsTo(kDetail), (std::vector<std::string>{"5001", "5003", "5002", "5001"}));
    EXPECT_EQ(requestsOfRole("song_server", "/melno.s"), 2u)
        << "each lyric once; the second pass asks for nothing";
    EXPECT_TRUE(runUntil([&] { return countsOf(1005) == 4 && countsOf(1004) == 4; }, 10))
        << countsOf(1005) << " loads, " << countsOf(1004) << " plays counted";
    // The list's load, then each work as it starts; a natural end is no stop of the player's.
    EXPECT_EQ(playStates.states, (std::vector<std::string>{"YES", "YES", "YES", "YES", "YES"}));
}

// Next and previous on a work that is paused or still opening stop a player
// that posts no end of its own: the next work's natural end still moves on.
TEST_F(PlayCenterPlaybackTest, movesOnPausedOrOpeningWorksLeaveTheNextEndToAdvance) {
    open({kFreeWork, kLrcWork, kVideoWork}, 0);
    ASSERT_TRUE(waitUntilPlaying(kFreeWork));
    playCenter()->pausePlay();
    playCenter()->fastForwardBtnClick();
    playCenter()->fastForwardBtnClick(); // the LRC work is still opening
    ASSERT_TRUE(waitForDuration());
    EXPECT_EQ(status(), 0) << "a work after a pause waits for the play button";
    playCenter()->startPlay();
    ASSERT_TRUE(waitUntilPlaying(kVideoWork));
    EXPECT_EQ(requestsTo(kBase), (std::vector<std::string>{"5002", "5001", "5003"}));
    ASSERT_TRUE(playUntilNext(25)) << "the video work's end advances";
    ASSERT_TRUE(waitUntilPlaying(kFreeWork));

    // While playing, a remote next and a bar previous each move once.
    touch.remoteControl(104);
    ASSERT_TRUE(waitUntilPlaying(kLrcWork));
    playCenter()->rewindBtnClick();
    ASSERT_TRUE(waitUntilPlaying(kFreeWork));
    play(2);
    EXPECT_EQ(requestsTo(kBase), (std::vector<std::string>{"5002", "5001", "5003", "5002", "5001", "5002"}));
}

// A screen that plays sound of its own pauses the play centre (the sing
// screen as it opens); a work the user opens afterwards from a list plays once
// the play centre has turned in, even when its media opened before that.
TEST_F(PlayCenterPlaybackTest, aWorkOpenedAfterAnotherScreenPausedThePlayCentrePlays) {
    openAndAppear({kLrcWork}, 0);
    ASSERT_TRUE(waitUntilPlaying(kLrcWork));
    playCenter()->pausePlay();
    nav->popToViewController(side, false);
    touch.wait(0.5);
    open({kFreeWork}, 0);
    ASSERT_TRUE(waitForDuration()) << "the clock stands: the screen is still turning in";
    touch.wait(0.5);
    EXPECT_TRUE(waitUntilPlaying(kFreeWork, 5));
    EXPECT_TRUE(playCenter()->opusInfo() && playCenter()->opusInfo()->kid == kFreeWork);
}

// In single repeat the remote next plays the same work again; the bar's next
// goes to the next work.
TEST_F(PlayCenterPlaybackTest, singleRepeatRestartsOnTheRemoteNextOnly) {
    open({kFreeWork, kLrcWork}, 0);
    playCenter()->setCycleBtnClick();
    ASSERT_TRUE(waitUntilPlaying(kFreeWork));
    play(2);
    touch.remoteControl(104);
    ASSERT_TRUE(waitUntilPlaying(kFreeWork));
    EXPECT_LT(playCenter()->player()->GetCurrentTime(), 1000u) << "from the start";
    playCenter()->fastForwardBtnClick();
    ASSERT_TRUE(waitUntilPlaying(kLrcWork));
    EXPECT_EQ(requestsTo(kBase), (std::vector<std::string>{"5002", "5002", "5001"}));
}

// The work waits for its lyric two seconds of the clock at most, without
// holding the main thread.
TEST_F(PlayCenterPlaybackTest, aLyricHeldBackDelaysTheStartByTwoSecondsOfTheClock) {
    service().scriptNext("song_server", "/melno.s", devservice::ScriptedReply::late(60));
    open({kLrcWork}, 0);
    ASSERT_TRUE(waitForDuration());
    int ticks = 0;
    auto timer = NSTimer::scheduledTimerWithTimeInterval(0.1, true, [&](NSTimer&) { ++ticks; });
    advance(1.95);
    EXPECT_EQ(status(), 0);
    EXPECT_GE(ticks, 19) << "the main thread keeps running its timers";
    advance(0.1);
    EXPECT_EQ(status(), 1) << "two seconds after the duration the work starts without its lyric";
    timer->invalidate();
}

// A lyric that lands for a work the list has left starts nothing.
TEST_F(PlayCenterPlaybackTest, aLateLyricOfAnEarlierWorkDoesNotStartTheNext) {
    service().scriptNext("song_server", "/melno.s", devservice::ScriptedReply::late(1.5));
    service().scriptNext("song_server", "/melno.s", devservice::ScriptedReply::late(20));
    open({kLrcWork, kVideoWork}, 0);
    ASSERT_TRUE(runUntil([&] { return requestsOfRole("song_server", "/melno.s") == 1; }));
    playCenter()->fastForwardBtnClick();
    ASSERT_TRUE(waitForDuration());
    ASSERT_TRUE(runUntil([&] { return std::filesystem::exists(lyricPath(1001)); }));
    runUntil([] { return false; }, 0.3);
    EXPECT_EQ(status(), 0) << "the video work still waits for its own lyric";
    advance(2.05);
    EXPECT_EQ(status(), 1);
    EXPECT_EQ(currentWid(), "5003");
}

// The detail may answer first: the player waits for the information, and a
// video work still shows its picture.
TEST_F(PlayCenterPlaybackTest, aDetailBeforeTheInformationStillShowsTheVideo) {
    scriptApi(kBase, devservice::ScriptedReply::late(1.5));
    open({kVideoWork}, 0);
    ASSERT_TRUE(runUntil([&] { return requestsTo(kDetail).size() == 1; }, 1.0))
        << "both requests are out before the information answers";
    EXPECT_FALSE(playCenter()->opusInfo());
    ASSERT_TRUE(waitUntilPlaying(kVideoWork));
    ASSERT_TRUE(playCenter()->imgPlayerView()->viewWithTag(VLOnlineVideoPlayer::kViewTag));
    play(1.5);
    EXPECT_TRUE(near(pictureColour(), content::WorkMediaWriter::colourAtSecond(1)));
}

// Other screens' movies post their durations too; only the play centre's own starts its work.
TEST_F(PlayCenterPlaybackTest, anotherMovieOpeningWhileLoadingChangesNothing) {
    devservice::WorkMedia::Entry entry{5003, 1004, true, 20};
    const std::string movie = devservice::WorkMedia::filePath(service(), entry);
    scriptApi(kDetail, devservice::ScriptedReply::late(1.0));
    open({kLrcWork}, 0);
    std::string error;
    auto other = platform::MoviePlayer::playerWithContentsOfFile(movie, error);
    ASSERT_TRUE(other) << error;
    platform::RunLoop::main().runPending();
    EXPECT_EQ(status(), -1);
    EXPECT_FALSE(playCenter()->isPauseFromUser());
    ASSERT_TRUE(waitUntilPlaying(kLrcWork));
}

} // namespace
