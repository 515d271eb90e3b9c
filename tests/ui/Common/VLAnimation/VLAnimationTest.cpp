/*
 * Plays move, fade, scale, rotate and complex actions on a real view and compares where the view
 * ends up with values worked out by hand. Each action goes through runAction, alone or in a list,
 * and time passes only where a test calls advance, so a check can sit just before or just after a
 * step's end. The expected values rest on the common start state given by makeView. The last two
 * tests leave actions aside and check the matrix that turns a view about a chosen point, and its
 * preconditions.
 */
#include "platform/ui/UiTest.h"

#include "ui/Common/VLAnimation/Transform2D.h"
#include "ui/Common/VLAnimation/UIView+VLAnimation.h"
#include "ui/Common/VLAnimation/VLComplexAnimation.h"
#include "ui/Common/VLAnimation/VLFadeAnimation.h"
#include "ui/Common/VLAnimation/VLMoveAnimation.h"
#include "ui/Common/VLAnimation/VLRotateAnimation.h"
#include "ui/Common/VLAnimation/VLScaleAnimation.h"

#include <cmath>
#include <numbers>

namespace {

class VLAnimationTest : public UiTest {
protected:
    // The frame puts the centre at (100, 75) and the size at 100 × 50; the expected centres and
    // the rotation test's offsets are counted from these, so a new frame means new numbers
    // throughout.
    std::shared_ptr<UIView> makeView() {
        auto view = coloredView(CGRectMake(50, 50, 100, 50), UIColor::redColor());
        window->addSubview(view);
        return view;
    }
};

// Compared entry by entry with a small tolerance, since sines and cosines reached by different
// orders of multiplication may differ in their last bits.
void expectTransform(const CGAffineTransform& actual, const CGAffineTransform& expected) {
    EXPECT_NEAR(actual.a, expected.a, 1e-9);
    EXPECT_NEAR(actual.b, expected.b, 1e-9);
    EXPECT_NEAR(actual.c, expected.c, 1e-9);
    EXPECT_NEAR(actual.d, expected.d, 1e-9);
    EXPECT_NEAR(actual.tx, expected.tx, 1e-9);
    EXPECT_NEAR(actual.ty, expected.ty, 1e-9);
}

// The count of 2 repeats the whole list, move, fade, move, fade, and the completion belongs to the
// list and not to a pass or a step.
TEST_F(VLAnimationTest, aListPlaysEveryStepForEachRepeatAndCompletesOnce) {
    auto view = makeView();
    int completions = 0;
    runAction(
        view,
        {VLMoveAnimation::actionByPoint(CGPointMake(10, 0), 0.5), VLFadeAnimation::actionByAlpha(-0.1, 0.5)},
        2, [&] { ++completions; });
    // Four steps of 0.5 s: two moves of 10 and two fades of 0.1.
    advance(0.6);
    // At 0.6 s the first move is over and the first fade is running, so the position on screen
    // rests at 100 + 10 until the second move.
    EXPECT_NEAR(view->layer()->presentationLayer()->position().x, 110, 1e-6);
    // Now at 1.9 s, inside the last fade, which ends at 2.0 s; the next advance takes it to 2.1 s.
    advance(1.3);
    EXPECT_EQ(completions, 0);
    advance(0.2);
    EXPECT_EQ(completions, 1);
    EXPECT_NEAR(view->center().x, 120, 1e-9);
    EXPECT_NEAR(view->alpha(), 0.8, 1e-9);
    // A long wait afterwards would show a list that starts over or reports its end twice.
    advance(5);
    EXPECT_EQ(completions, 1);
}

TEST_F(VLAnimationTest, anEmptyListCompletesAtOnceWhateverTheCount) {
    for (long count : {1L, 2L, 5L}) {
        auto view = makeView();
        int completions = 0;
        // The completion is checked before any time passes, so it has to be called within
        // runAction itself, and once even for a count of 5.
        runAction(view, {}, count, [&] { ++completions; });
        EXPECT_EQ(completions, 1) << count;
        advance(1);
        EXPECT_EQ(completions, 1) << count;
        EXPECT_EQ(view->center(), CGPointMake(100, 75));
    }
}

// Each step moves by a different power of ten, so the final coordinate tells which steps ran: 100
// + 1 + 10 = 111 and 75 + 1 + 10 + 100 = 186. A step lost, or played twice, because the two lists
// shared a position would show in the digits. The durations differ as well, so the lists change
// steps at different moments.
TEST_F(VLAnimationTest, listsPlayedTogetherKeepTheirOwnPlace) {
    auto first = makeView(), second = makeView();
    int firstDone = 0, secondDone = 0;
    runAction(first,
              {VLMoveAnimation::actionByPoint(CGPointMake(1, 0), 0.2),
               VLMoveAnimation::actionByPoint(CGPointMake(10, 0), 0.2)},
              [&] { ++firstDone; });
    runAction(second,
              {VLMoveAnimation::actionByPoint(CGPointMake(0, 1), 0.3),
               VLMoveAnimation::actionByPoint(CGPointMake(0, 10), 0.3),
               VLMoveAnimation::actionByPoint(CGPointMake(0, 100), 0.3)},
              [&] { ++secondDone; });
    advance(2);
    EXPECT_EQ(firstDone, 1);
    EXPECT_EQ(secondDone, 1);
    EXPECT_EQ(first->center(), CGPointMake(111, 75)) << "both of its steps";
    EXPECT_EQ(second->center(), CGPointMake(100, 186)) << "all three of its steps";
}

// Every case starts from alpha 0.5 and a tilted transform rather than the defaults, so that "by"
// and "to" give different results: fading by 0.25 ends at 0.75, fading to 0.25 ends at 0.25. It
// also shows that an action leaves the properties it doesn't animate alone.
TEST_F(VLAnimationTest, everyActionTypeEndsInItsState) {
    const CGPoint start = CGPointMake(100, 75);
    const CGAffineTransform tilted = CGAffineTransformMakeRotation(0.5);
    // The rotate actions take degrees while the CGAffineTransform functions take radians, so their
    // 90 is expected as π / 2.
    const double quarter = std::numbers::pi / 2;
    struct Case {
        const char* name;
        std::shared_ptr<VLAnimation> action;
        CGPoint center;
        double alpha;
        CGAffineTransform transform;
    };
    const Case cases[] = {
        {"1 move by", VLMoveAnimation::actionByPoint(CGPointMake(5, -5), 0.1), CGPointMake(105, 70), 0.5,
         tilted},
        {"2 move to", VLMoveAnimation::actionToPoint(CGPointMake(5, -5), 0.1), CGPointMake(5, -5), 0.5,
         tilted},
        {"3 fade by", VLFadeAnimation::actionByAlpha(0.25, 0.1), start, 0.75, tilted},
        {"4 fade to", VLFadeAnimation::actionToAlpha(0.25, 0.1), start, 0.25, tilted},
        {"5 scale by", VLScaleAnimation::actionByScaleX(2, 3, 0.1), start, 0.5,
         CGAffineTransformMake(2, tilted.b, tilted.c, 3, 0, 0)},
        {"6 scale to", VLScaleAnimation::actionToScaleX(2, 3, 0.1), start, 0.5,
         CGAffineTransformMakeScale(2, 3)},
        {"7 rotate by", VLRotateAnimation::actionByAngle(90, 0.1), start, 0.5,
         CGAffineTransformRotate(tilted, quarter)},
        {"8 rotate to", VLRotateAnimation::actionToAngle(90, 0.1), start, 0.5,
         CGAffineTransformMakeRotation(quarter)},
        {"9 complex by",
         VLComplexAnimation::actionByAlpha(0.25, CGPointMake(5, 5), CGPointMake(2, 2), 90, 0.1),
         CGPointMake(105, 80), 0.75, CGAffineTransformRotate(CGAffineTransformScale(tilted, 2, 2), 90)},
        {"10 complex to",
         VLComplexAnimation::actionToAlpha(0.25, CGPointMake(5, 5), CGPointMake(2, 2), 90, 0.1),
         CGPointMake(5, 5), 0.25, CGAffineTransformRotate(CGAffineTransformMakeScale(2, 2), 90)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto view = makeView();
        view->setAlpha(0.5);
        view->setTransform(tilted);
        bool done = false;
        runAction(view, {c.action}, [&] { done = true; });
        advance(0.2);
        // Stops here if the action never ended, because the values below hold only for the
        // finished state.
        ASSERT_TRUE(done);
        EXPECT_EQ(view->center(), c.center);
        EXPECT_NEAR(view->alpha(), c.alpha, 1e-9);
        expectTransform(view->transform(), c.transform);
    }
}

TEST_F(VLAnimationTest, aStepRepeatsWithinItsOwnAnimation) {
    auto view = makeView();
    auto turn = VLRotateAnimation::actionByAngle(90, 0.5);
    // This repeats the single step, unlike the count given to runAction: three passes make 1.5 s,
    // and the checks fall at 1.4 s and 1.6 s.
    turn->repeatCount = 3;
    bool done = false;
    runAction(view, {turn}, [&] { done = true; });
    advance(1.4);
    EXPECT_FALSE(done) << "three passes of 0.5 s";
    advance(0.2);
    EXPECT_TRUE(done);
}

TEST_F(VLAnimationTest, rotationAboutAPointIsTranslateRotateTranslateBack) {
    auto view = makeView(); // 100 × 50, anchor in the middle
    CGAffineTransform t;
    GetCGAffineTransformRotateAroundPoint(view.get(), &t, 10, 20, 0.7f);
    // The point is given in the view's own coordinates, but a transform works from the anchor,
    // here the centre (50, 25); so (10, 20) becomes (-40, -5).
    const double px = 10 - 50, py = 20 - 25;
    expectTransform(
        t, CGAffineTransformTranslate(CGAffineTransformRotate(CGAffineTransformMakeTranslation(px, py), 0.7f),
                                      -px, -py));
    const CGPoint fixed = CGPointApplyAffineTransform(CGPointMake(px, py), t);
    EXPECT_NEAR(fixed.x, px, 1e-6) << "the point turned about stays where it is";
    EXPECT_NEAR(fixed.y, py, 1e-6);
}

// EXPECT_DEATH runs the call in a child process and looks for the given text in its error output,
// so the message must keep naming the missing argument. Each call passes only one null, so each
// check is reached by itself.
TEST(Transform2DDeathTest, aMissingViewOrTransformIsAProgrammingError) {
    CGAffineTransform t;
    UIView view(CGRectMake(0, 0, 10, 10));
    EXPECT_DEATH(GetCGAffineTransformRotateAroundPoint(nullptr, &t, 0, 0, 1), "view");
    EXPECT_DEATH(GetCGAffineTransformRotateAroundPoint(&view, nullptr, 0, 0, 1), "trans");
}

} // namespace
