// The play log: the play centre tells the service once per work that it was
// listened to, counted in seconds actually heard on the virtual clock, and
// the card counts the listen.
#include "PlayCenterActionsFixture.h"

#include "ui/Common/Controls/StreamingProgressBar.h"
#include "ui/works/VLWorkPopularView.h"

class PlayCenterPlayLogTest : public PlayCenterActionsFixture {
protected:
    // The longest seeded work, 70 seconds: long works all wait for the same
    // 30 seconds heard.
    static constexpr int64_t kLongWork = 5006;

    size_t logsSent(int64_t wid) {
        const auto ids = requestsTo("/nvl/mobile/SendLog");
        return std::count(ids.begin(), ids.end(), std::to_string(wid));
    }
    int64_t playsStored(int64_t wid) {
        return store().count("SELECT COUNT(*) FROM plays WHERE wid = ? AND device NOT LIKE 'SEED-%'",
                             {std::to_string(wid)});
    }
    int64_t listens() const { return card()->popularView()->listenCount(); }
    static int64_t heard() { return playCenter()->playLog().playDuration; }
    // The stand-in has had time to see whatever the app sent so far.
    void settle() { runUntil([] { return false; }, 0.3); }

    // Plays on in short steps until the count of seconds heard stands at
    // `seconds`; the clock seconds this took.
    double playUntilHeard(int64_t seconds) {
        double played = 0;
        while (heard() != seconds && played < 2.0 * double(seconds) + 5) {
            play(0.05);
            played += 0.05;
        }
        EXPECT_EQ(heard(), seconds);
        return played;
    }
    // Plays on until the count moves off where it stands: the next tick.
    void playNextTick() {
        const int64_t at = heard();
        for (int step = 0; heard() == at && step < 40; ++step)
            play(0.05);
    }
    CGPoint barPoint(double value) {
        auto bar = playCenter()->progressBar();
        const CGRect track = bar->trackRectForBounds(bar->bounds());
        const CGRect thumb = bar->thumbRectForBounds(bar->bounds(), track, value);
        return bar->convertPointToView({CGRectGetMidX(thumb), CGRectGetMidY(thumb)}, nullptr);
    }
};

// A long work counts one second heard a second, is reported on the tick that
// completes its 30th, and only once however long it plays on; the card
// counts one more listen.
TEST_F(PlayCenterPlayLogTest, aLongWorkIsLoggedOnceOnTheThirtiethSecondHeard) {
    openWork(kLongWork);
    ASSERT_TRUE(waitForDuration());
    EXPECT_EQ(playCenter()->player()->GetDuration() / 1000, 70);
    const int64_t before = listens();

    // A second heard each second played, once the work plays.
    const double played = playUntilHeard(29);
    EXPECT_GE(played, 28.9);
    EXPECT_LE(played, 32.5);
    settle();
    EXPECT_EQ(logsSent(kLongWork), 0u) << "29 seconds heard";
    EXPECT_EQ(listens(), before);

    playNextTick();
    ASSERT_TRUE(runUntil([&] { return logsSent(kLongWork) == 1; })) << "the 30th second heard";
    EXPECT_TRUE(runUntil([&] { return listens() == before + 1; }));
    EXPECT_EQ(playsStored(kLongWork), 1);

    play(20);
    settle();
    EXPECT_EQ(logsSent(kLongWork), 1u);
    EXPECT_EQ(listens(), before + 1);
}

// Seconds spent holding the slider are not heard, nor are paused ones: the
// log waits for 30 seconds heard around them.
TEST_F(PlayCenterPlayLogTest, draggingAndPausingDoNotCountAsHeard) {
    openWork(kLongWork);
    ASSERT_TRUE(waitForDuration());
    playUntilHeard(10);

    auto bar = playCenter()->progressBar();
    const CGPoint at = barPoint(bar->value());
    touch.down(at);
    ASSERT_TRUE(bar->bSeeking());
    play(25);
    EXPECT_EQ(heard(), 10) << "held on the slider";
    touch.up(at);
    ASSERT_FALSE(bar->bSeeking());

    playCenter()->pausePlay();
    ASSERT_EQ(status(), 2);
    play(10);
    EXPECT_EQ(heard(), 10) << "paused";
    playCenter()->startPlay();
    ASSERT_EQ(status(), 1);

    playUntilHeard(29);
    settle();
    EXPECT_EQ(logsSent(kLongWork), 0u);
    playNextTick();
    EXPECT_TRUE(runUntil([&] { return logsSent(kLongWork) == 1; }));
}

// A work shorter than 30 seconds is reported once it was heard to its end.
TEST_F(PlayCenterPlayLogTest, aShortWorkIsLoggedWhenHeardToItsEnd) {
    openAndAppear({kFreeWork, kLrcWork}, 0);
    ASSERT_TRUE(waitUntilPlaying(kFreeWork));
    ASSERT_TRUE(waitForDuration());
    EXPECT_EQ(playCenter()->player()->GetDuration() / 1000, 20);
    playUntilHeard(15);
    settle();
    EXPECT_EQ(logsSent(kFreeWork), 0u);

    ASSERT_TRUE(playUntilNext(10));
    EXPECT_TRUE(runUntil([&] { return logsSent(kFreeWork) == 1; }));
    EXPECT_EQ(playsStored(kFreeWork), 1);
    EXPECT_EQ(logsSent(kLrcWork), 0u);
}
