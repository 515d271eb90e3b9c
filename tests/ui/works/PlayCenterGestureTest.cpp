/*
 * Drives the play centre's turning transitions with simulated touches on a 320 by 568 screen and
 * checks the angle, the navigation stack and the container view after each step. Most tests start
 * from a playing work, make a gesture, let the clock run until the animation has ended, and then
 * ask whether the screen is closed or back at rest. The swipe suite runs groups of cases through
 * one shared body. The play centre is a shared object, so a case that changes its scroll or
 * transform puts it back.
 */
#include "PlayCenterScreenFixture.h"

#include "platform/ui/UIButton.h"
#include "ui/Common/Controls/StreamingProgressBar.h"

namespace {

class PlayCenterGestureTest : public PlayCenterScreenFixture {
protected:
    // The screen where the table shows it: on the navigation stack and in its container.
    void expectOnShowAtRest() {
        EXPECT_TRUE(onStack());
        EXPECT_TRUE(playCenter()->view()->superview());
        EXPECT_EQ(playCenter()->view()->transform(), CGAffineTransformIdentity);
    }
    // Both conditions are needed: the back button pops the screen at once, but its view stays in
    // the container until it has turned out, and in between this is false.
    bool closed() const { return !onStack() && !playCenter()->view()->superview(); }
};

TEST_F(PlayCenterGestureTest, theRotationAngleAndCentreFollowTheWidth) {
    openAndPlay(kLrcWork);
    const double w = 320;
    struct Case {
        double distance;
        double angle;
    };
    // The angle grows linearly, 30 degrees for a full width, and keeps the sign of the distance:
    // 160 of 320 points give 15 degrees, -320 give -30.
    for (const Case& c : {Case{0, 0}, Case{w / 2, M_PI / 12}, Case{w, M_PI / 6}, Case{-w, -M_PI / 6}}) {
        SCOPED_TRACE(c.distance);
        EXPECT_NEAR(playCenter()->getRotateRadian(c.distance), c.angle, 1e-12);
    }
    EXPECT_EQ(playCenter()->getRotateCenterOfCircle(), CGPointMake(160, 568 + 640));

    // The turn is about that centre: the centre stays where it is.
    playCenter()->transformRotate(M_PI / 6);
    const CGAffineTransform t = playCenter()->view()->transform();
    const CGPoint anchor = CGPointMake(160, 284); // the view's middle
    // A view's transform works relative to its middle, so the centre is restated in that frame:
    // (160 - 160, 1208 - 284) = (0, 924). A turn about it must map this point onto itself.
    const CGPoint centre = CGPointMake(160 - anchor.x, 568 + 640 - anchor.y);
    EXPECT_NEAR(t.a * centre.x + t.c * centre.y + t.tx, centre.x, 1e-6);
    EXPECT_NEAR(t.b * centre.x + t.d * centre.y + t.ty, centre.y, 1e-6);
    playCenter()->TransformIdentity();

    // A separate controller keeps the zero width away from the shared play centre; dividing the
    // distance by this width would give no finite angle.
    auto flat = std::make_shared<NowPlayingSongViewController>();
    flat->view()->setFrame(CGRectMake(0, 0, 0, 568));
    EXPECT_EQ(flat->getRotateRadian(100), 0) << "no width, no turn";
    flat->closeView();
}

// Through the tab screen the play centre turns in from the right, then is
// pushed; the back button pops it at once and turns it out, playback going on.
TEST_F(PlayCenterGestureTest, theScreenTurnsInThenIsPushedAndTheBackButtonTurnsItOut) {
    open({kLrcWork}, 0);
    touch.wait(0.01);
    // Ten milliseconds in, the screen has barely left its starting angle of 60 degrees; the
    // tolerance of 0.05 radians covers what it has already turned.
    EXPECT_NEAR(screenAngle(), M_PI / 3, 0.05) << "from the right";
    EXPECT_FALSE(onStack());
    touch.wait(0.45);
    EXPECT_TRUE(onStack());
    EXPECT_EQ(playCenter()->view()->transform(), CGAffineTransformIdentity);
    ASSERT_TRUE(waitUntilPlaying(kLrcWork));

    // The back button is found by its position among the bar's subviews, so a change in their
    // order breaks this test.
    auto back = playCenter()->bottomBarView()->subviews()[1];
    touch.tap(*back);
    EXPECT_FALSE(onStack()) << "popped without animation";
    EXPECT_TRUE(playCenter()->view()->superview()) << "still turning out";
    touch.wait(0.45);
    EXPECT_TRUE(closed());
    EXPECT_EQ(playCenter()->view()->transform(), CGAffineTransformIdentity);
    EXPECT_EQ(status(), 1) << "playback goes on";
}

TEST_F(PlayCenterGestureTest, anAnimatedAppearanceCompletesAndAPlainOneDoesNot) {
    auto screen = playCenter();
    auto parent = std::make_shared<UIView>(window->bounds());
    window->addSubview(parent);
    int completions = 0;
    screen->rotateAppearInParent(nullptr, true, [&] { ++completions; });
    EXPECT_FALSE(screen->view()->superview()) << "no parent, nothing";

    // A plain appearance puts the view in its parent before returning. The zero checked after the
    // wait also covers the call without a parent.
    screen->rotateAppearInParent(parent, false, [&] { ++completions; });
    EXPECT_EQ(screen->view()->superview().get(), parent.get());
    touch.wait(0.5);
    EXPECT_EQ(completions, 0);

    screen->view()->removeFromSuperview();
    screen->rotateAppearInParent(parent, true, [&] { ++completions; });
    // The two waits bracket the animation's end: no completion at 0.39 s, exactly one by 0.44 s.
    touch.wait(0.39);
    EXPECT_EQ(completions, 0);
    touch.wait(0.05);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(screen->view()->transform(), CGAffineTransformIdentity);
}

// One decision table for the swipe: where it starts, which way, how far and
// how fast. Swipes run over the singer card, under the picture, or over the
// four-picture work's slide show, which does not scroll sideways.
struct SwipeCase {
    const char* what;
    double offset; // the table's scroll
    CGPoint from;
    CGPoint to;
    double seconds;
    bool closes;
};

// The parameter is a whole group of cases, so one test instance runs them in turn on the same play
// centre.
class PlayCenterSwipeTest : public PlayCenterGestureTest,
                            public testing::WithParamInterface<std::vector<SwipeCase>> {};

TEST_P(PlayCenterSwipeTest, closesOnlyWhenFarOrFastEnough) {
    for (const SwipeCase& c : GetParam()) {
        SCOPED_TRACE(c.what);
        // Opened anew for each case, because a closing swipe in the case before has taken the
        // screen away.
        openAndPlay(kLrcWork);
        playCenter()->tableView()->setContentOffset(CGPointMake(0, c.offset));
        touch.pan(c.from, c.to, c.seconds, 8);
        touch.wait(0.5);
        if (c.closes) {
            EXPECT_TRUE(closed());
        } else {
            expectOnShowAtRest();
        }
        // Whether the swipe closed the screen or not, no pop may be left waiting for the next
        // case.
        EXPECT_FALSE(NowPlayingSongViewController::pendingPop());
        playCenter()->tableView()->setContentOffset(CGPointMake(0, 0));
    }
}

// The first two cases make the same finger movement; only the table's scroll differs, and with it
// what lies under the finger.
INSTANTIATE_TEST_SUITE_P(WhereItStarts, PlayCenterSwipeTest,
                         testing::Values(std::vector<SwipeCase>{
                             {"near the picture's lower edge", 0, {40, 300}, {300, 300}, 0.2, false},
                             {"there once the picture scrolled away", 320, {40, 300}, {300, 300}, 0.2, true},
                             {"vertical", 0, {160, 200}, {170, 450}, 0.2, false}}));
// A third of the width is about 107 points. 90 points at 90 points a second stay, 40 points at
// 1000 a second close by speed, and 180 points at 120 a second close by distance.
INSTANTIATE_TEST_SUITE_P(HowFarAndFast, PlayCenterSwipeTest,
                         testing::Values(std::vector<SwipeCase>{
                             {"slow and short", 0, {60, 400}, {150, 400}, 1.0, false},
                             {"a flick, however short", 0, {60, 400}, {100, 400}, 0.04, true},
                             {"slow but beyond a third", 0, {20, 400}, {200, 400}, 1.5, true}}));

TEST_F(PlayCenterGestureTest, aSwipeThatReturnsPushesTheScreenBackAndSaysSo) {
    openAndPlay(kLrcWork);
    touch.down(CGPointMake(60, 400));
    touch.wait(0.1);
    touch.move(CGPointMake(80, 400));
    touch.wait(0.1);
    touch.move(CGPointMake(100, 400));
    EXPECT_FALSE(onStack()) << "off the stack at the first movement";
    EXPECT_TRUE(playCenter()->view()->superview());
    EXPECT_GT(screenAngle(), 0);
    // The finger rests before it lifts, so the release carries no speed, and the 40 points covered
    // are less than a third of the width.
    touch.wait(0.5);
    touch.up(CGPointMake(100, 400));
    touch.wait(0.5);
    expectOnShowAtRest();
    // The log line shows that the restoring branch ran; the resting state alone would look the
    // same had the swipe been ignored.
    EXPECT_NE(logText().find("恢复viewcontroller。。。。"), std::string::npos);
}

// After a close to the left the screen next turns in from the left; after a
// close to the right, from the right.
TEST_F(PlayCenterGestureTest, theNextAppearanceComesFromTheSideOfTheClose) {
    struct Case {
        CGPoint from;
        CGPoint to;
        bool fromLeft;
    };
    for (const Case& c : {Case{{300, 400}, {40, 400}, true}, Case{{20, 400}, {280, 400}, false}}) {
        SCOPED_TRACE(c.fromLeft);
        openAndPlay(kLrcWork);
        touch.pan(c.from, c.to, 0.3, 8);
        touch.wait(0.5);
        ASSERT_TRUE(closed());
        EXPECT_EQ(playCenter()->playerAppearFromLeft(), c.fromLeft);
        open({kLrcWork}, 0);
        touch.wait(0.01);
        EXPECT_NEAR(screenAngle(), c.fromLeft ? -M_PI / 3 : M_PI / 3, 0.05);
        // Lets the screen finish turning in before the next case opens it again.
        touch.wait(0.5);
    }
}

TEST_F(PlayCenterGestureTest, aCancelledSwipeLeavesTheScreenAsItWas) {
    openAndPlay(kLrcWork);
    touch.down(CGPointMake(60, 400));
    touch.wait(0.1);
    touch.move(CGPointMake(90, 400));
    touch.wait(0.1);
    touch.move(CGPointMake(120, 400));
    // Makes sure that the swipe had really turned the screen, or the cancel would have nothing to
    // undo.
    ASSERT_NE(screenAngle(), 0);
    touch.cancel();
    touch.wait(0.1);
    expectOnShowAtRest();
    EXPECT_NE(logText().find("取消手势。。。。"), std::string::npos);
}

// A swipe that never moved took nothing off the stack and leaves it so.
TEST_F(PlayCenterGestureTest, aSwipeEndingBeforeAnyMovementChangesNothing) {
    openAndPlay(kLrcWork);
    touch.down(CGPointMake(60, 400));
    // The move and the release below follow each other with no clock time between them, unlike the
    // other swipes here.
    touch.wait(0.01);
    touch.move(CGPointMake(90, 400));
    touch.up(CGPointMake(90, 400));
    touch.wait(0.5);
    expectOnShowAtRest();
    EXPECT_FALSE(NowPlayingSongViewController::pendingPop());
}

TEST_F(PlayCenterGestureTest, aPanOnTheProgressBarOnlySeeks) {
    openAndPlay(kLrcWork);
    playCenter()->tableView()->setContentOffset(CGPointMake(0, 0));
    auto bar = playCenter()->progressBar();
    // Converting to a null view gives window coordinates, which the touches use.
    const CGRect frame = bar->convertRectToView(bar->bounds(), nullptr);
    const double y = CGRectGetMidY(frame);
    touch.pan(CGPointMake(frame.origin.x + 2, y), CGPointMake(frame.origin.x + frame.size.width * 0.6, y),
              0.3, 8);
    touch.wait(0.5);
    expectOnShowAtRest();
    // The bound is loose, but play alone cannot reach it: half a second of a 24 s work is about
    // 0.02.
    EXPECT_GT(bar->value(), 0.3);
}

} // namespace
