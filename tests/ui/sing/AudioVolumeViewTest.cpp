/*
 * Steps a bar meter through time with a fake level source and checks the heights its bars take,
 * when its timer runs and where the bars land in the picture. A helper builds a meter whose
 * flicker is pinned to one number, so heights can be worked out exactly. Each tick sets one bar,
 * starting with bar 1 and reaching bar 0 last, so the number of ticks decides which bars have
 * changed.
 */
#include "platform/ui/UiTest.h"

#include "media/Core/MediaInterface/CMediaInterface.h"
#include "ui/sing/AudioVolumeView.h"

#include <vector>

namespace {

// A recorder as the meter sees it: only its level.
class LevelSource : public CMediaInterface {
public:
    uint32_t GetCurrentTime() override { return 0; }
    uint32_t GetSingVolume() override { return level; }
    uint32_t level = 0;
};

class AudioVolumeViewTest : public UiTest {
protected:
    // A meter whose flicker is always `flicker`, noting every bound it is asked for.
    std::shared_ptr<AudioVolumeView> meter(CGRect frame, int flicker) {
        auto view = std::make_shared<AudioVolumeView>(frame);
        // The lambda writes into the fixture's list, so a meter made here must not tick once the
        // fixture is gone.
        view->setRandomSource([this, flicker](int bound) {
            bounds.push_back(bound);
            return flicker;
        });
        window->addSubview(view);
        return view;
    }
    std::vector<double> heights(const AudioVolumeView& view) {
        std::vector<double> out;
        for (const auto& bar : view.barArray())
            out.push_back(bar->frame().size.height);
        return out;
    }
    // The extra microsecond keeps rounding from leaving the last tick just short; it is far below
    // a tick's length, so no further tick fires.
    void ticks(const AudioVolumeView& view, int count) { advance(view.tickInterval() * count + 1e-6); }

    std::vector<int> bounds;
    std::shared_ptr<LevelSource> source = std::make_shared<LevelSource>();
};

TEST_F(AudioVolumeViewTest, aSweepOverAllBarsTakesAQuarterSecondWhateverTheWidth) {
    // Bars stand 13 points apart, so 130 points hold 10 and 300 hold 23 (300 / 13 = 23.07). Ten
    // bars make a tick 0.25 / 10 = 0.025 s.
    auto view = meter(CGRectMake(0, 100, 130, 60), 0);
    EXPECT_EQ(view->numberOfBars(), 10);
    EXPECT_EQ(view->kRadius(), 6);
    EXPECT_DOUBLE_EQ(view->tickInterval(), 0.025);
    for (size_t i = 0; i < view->barArray().size(); ++i)
        EXPECT_EQ(view->barArray()[i]->frame(), CGRectMake(3 + 13.0 * double(i), 0, 12, 1)) << i;

    auto wide = meter(CGRectMake(0, 200, 300, 60), 0);
    EXPECT_EQ(wide->numberOfBars(), 23);
    EXPECT_DOUBLE_EQ(wide->tickInterval() * wide->numberOfBars(), 0.25);
}

TEST_F(AudioVolumeViewTest, barHeightsFollowTheLevelAndAreCutBackBelowTheTop) {
    struct Case {
        uint32_t level;
        int flicker;
        double height;
    };
    // h = flicker + 60 × level / 50, and over 60 it becomes 60 - flicker.
    const Case cases[] = {{0, 4, 4}, {20, 2, 26}, {49, 0, 58}, {50, 3, 57}, {100, 5, 55}, {100, 0, 60}};
    // Level 20 with flicker 2 gives 2 + 24 = 26, and level 49 gives 58 because 58.8 loses its
    // fraction. Level 50 with flicker 3 comes to 63, over 60, and so turns into 57.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        auto view = meter(CGRectMake(0, 100, 130, 60), c.flicker);
        source->level = c.level;
        view->setMediaInterface(source);
        view->start();
        ticks(*view, 1);
        // The first tick moves to bar 1.
        EXPECT_DOUBLE_EQ(heights(*view)[1], c.height);
        EXPECT_DOUBLE_EQ(heights(*view)[0], 1);
        // Stopped and taken out, so that the next case's ticks move its own meter only.
        view->stop();
        view->removeFromSuperview();
    }
    for (int bound : bounds)
        EXPECT_EQ(bound, 6);
}

TEST_F(AudioVolumeViewTest, withoutASourceTheBarsOnlyFlickerWithinTheRadius) {
    auto view = std::make_shared<AudioVolumeView>(CGRectMake(0, 100, 130, 60));
    window->addSubview(view);
    view->start();
    // Forty ticks over ten bars are four sweeps, so each bar has been set by the view's own random
    // source.
    ticks(*view, 40);
    for (double h : heights(*view)) {
        EXPECT_GE(h, 0);
        EXPECT_LT(h, view->kRadius());
    }
}

TEST_F(AudioVolumeViewTest, startAndStopAreIdempotentAndStopForgetsTheSource) {
    auto view = meter(CGRectMake(0, 100, 130, 60), 1);
    view->stop();
    EXPECT_FALSE(view->isRunning());
    // With flicker 1 this level comes to 121, past the top, so a touched bar stands at 60 - 1 =
    // 59.
    source->level = 100;
    view->setMediaInterface(source);
    view->setHidden(true);
    view->start();
    EXPECT_FALSE(view->isHidden());
    view->start();
    ticks(*view, 3);
    // One timer: three ticks touched bars 1 to 3 only.
    EXPECT_EQ(heights(*view), (std::vector<double>{1, 59, 59, 59, 1, 1, 1, 1, 1, 1}));
    view->stop();
    // A timer still running would set bars 4 to 6 here, and bar 4 would read 59.
    ticks(*view, 3);
    EXPECT_EQ(heights(*view)[4], 1);
    // Started again, the meter has no source any more: flicker only.
    view->start();
    ticks(*view, 1);
    EXPECT_EQ(heights(*view)[4], 1);
}

TEST_F(AudioVolumeViewTest, aMeterTooSmallForABarOrAFlickerHasNoBarsAndNoTimer) {
    // The first frame is narrower than one 13-point step; the second is wide enough but too low
    // for a flicker.
    for (CGRect frame : {CGRectMake(0, 0, 12, 60), CGRectMake(0, 0, 130, 9)}) {
        auto view = meter(frame, 0);
        EXPECT_TRUE(view->barArray().empty());
        view->start();
        EXPECT_FALSE(view->isRunning());
        ticks(*view, 5);
    }
    EXPECT_TRUE(bounds.empty());
}

TEST_F(AudioVolumeViewTest, barZeroStandsAtTheRightAndBarsGrowFromTheBottom) {
    window->addSubview(coloredView(CGRectMake(0, 100, 130, 60), UIColor::blackColor()));
    auto view = meter(CGRectMake(0, 100, 130, 60), 0);
    view->setMediaInterface(source);
    view->start();
    // Bars 1 to 9 stay silent; the tenth tick lifts bar 0 to the top.
    ticks(*view, 9);
    // The meter holds the same source object and reads its level at each tick, so this change
    // counts for bar 0 alone.
    source->level = 100;
    ticks(*view, 1);
    // The half second that follows is worth twenty ticks; a running timer would raise the other
    // bars before the picture is taken.
    view->stop();
    advance(0.5);
    auto shot = frame();
    auto lit = [&](double x, double y) { return at(x, y).r > 60; };
    // Bar 0 covers x 3 to 15 from the right edge, the whole height.
    EXPECT_TRUE(lit(130 - 9, 101));
    EXPECT_TRUE(lit(130 - 9, 158));
    // x 9 lies in bar 9, and 22 from the right edge lies in bar 1 (16 to 28); both have height 0.
    EXPECT_FALSE(lit(9, 158));
    EXPECT_FALSE(lit(130 - 22, 158));
}

} // namespace
