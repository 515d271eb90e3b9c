/*
 * Checks view, layer and image animations by stepping a clock and comparing what is shown with
 * values worked out by hand. Setting a property inside an animation block changes the model at
 * once, while the layer's presentation state moves towards it as time passes. Most tests therefore
 * change the view, advance part of the way and read the presentation or the drawn pixels.
 * Completions are checked too: yes when an animation runs out, no when it is removed or replaced.
 */
#include "UiTest.h"

#include "platform/graphics/UIGraphics.h"
#include "platform/ui/UIImageView.h"

#include <cmath>

namespace {

class AnimationTest : public UiTest {};

// Reads the value on display at this moment. The view's own alpha() gives the model, which already
// holds the end value.
double shownAlpha(const UIView& v) {
    return v.layer()->presentationState().opacity;
}
CGPoint shownCenter(const UIView& v) {
    return v.layer()->presentationState().position;
}

TEST_F(AnimationTest, presentationFollowsEachCurveWhileTheModelChangesAtOnce) {
    // Ease in and ease out mirror each other, so their values at half time add up to 1: 0.3153568
    // + 0.6846432. Ease in out is symmetrical and passes 0.5 at half time, as the linear curve
    // does.
    struct Case {
        const char* name;
        unsigned option;
        double atQuarter, atHalf;
    };
    // Reference values of the four cubic curves, worked out apart from the code.
    const Case cases[] = {
        {"linear", UIViewAnimationOptionCurveLinear, 0.25, 0.5},
        {"ease in", UIViewAnimationOptionCurveEaseIn, 0.0934647, 0.3153568},
        {"ease out", UIViewAnimationOptionCurveEaseOut, 0.3781381, 0.6846432},
        {"ease in out", UIViewAnimationOptionCurveEaseInOut, 0.1291619, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto view = std::make_shared<UIView>(CGRectMake(0, 0, 10, 10));
        view->setAlpha(0);
        UIView::animateWithDuration(
            1, 0, c.option, [&] { view->setAlpha(1); }, nullptr);
        EXPECT_EQ(view->alpha(), 1);
        // No time has passed, so the screen still shows the start although the model is already at
        // the end.
        EXPECT_NEAR(shownAlpha(*view), 0, 1e-9);
        advance(0.25);
        EXPECT_NEAR(shownAlpha(*view), c.atQuarter, 1e-5);
        advance(0.25);
        EXPECT_NEAR(shownAlpha(*view), c.atHalf, 1e-5);
        // Brings the total to 1.1 seconds, past the duration of 1; the animation must then be gone
        // from the layer and not merely hold its last value.
        advance(0.6);
        EXPECT_NEAR(shownAlpha(*view), 1, 1e-9);
        EXPECT_FALSE(view->layer()->hasAnimations());
    }
}

TEST_F(AnimationTest, frameBoundsTransformAndColourAnimateTogether) {
    auto view = coloredView(CGRectMake(0, 0, 100, 100), UIColor::blackColor());
    window->addSubview(view);
    UIView::animateWithDuration(
        1, 0, UIViewAnimationOptionCurveLinear,
        [&] {
            // The frame is set while the transform is still the identity, since a frame is derived
            // from the transform and means something else once the view is turned.
            view->setFrame(CGRectMake(100, 0, 200, 100));
            view->setTransform(CGAffineTransformMakeRotation(M_PI / 2));
            view->setBackgroundColor(UIColor::whiteColor());
        },
        nullptr);
    advance(0.5);
    auto shown = view->layer()->presentationState();
    // The centre goes from x = 50 to 100 + 200 / 2 = 200, so halfway it is at 125. The width goes
    // from 100 to 200 and is 150 there.
    EXPECT_NEAR(shown.position.x, 125, 1e-9);
    EXPECT_NEAR(shown.bounds.size.width, 150, 1e-9);
    // The turn is blended as an angle: half of a quarter turn is π/4. Blending the matrix entries
    // one by one would shrink the view on the way.
    EXPECT_NEAR(platform::DecomposedTransform::of(shown.transform).rotation, M_PI / 4, 1e-9);
    EXPECT_NEAR(shown.backgroundColor->red(), 0.5, 1e-9);
    // The pixels show the presentation: a grey square turned an eighth.
    expectColor(at(125, 50), {128, 128, 128, 255}, 2);
}

TEST_F(AnimationTest, completionRunsOnceWithYesAtTheEndAndNoOnRemoval) {
    auto view = std::make_shared<UIView>(CGRectMake(0, 0, 10, 10));
    std::vector<bool> done;
    UIView::animateWithDuration(
        0.5,
        [&] {
            // Two properties change in one block, yet the completion must run once for the block
            // and not once for each.
            view->setAlpha(0);
            view->setCenter({100, 100});
        },
        [&](bool finished) { done.push_back(finished); });
    // 0.49 and then 0.51 seconds in total, just before and just after the end at 0.5.
    advance(0.49);
    EXPECT_TRUE(done.empty());
    advance(0.02);
    EXPECT_EQ(done, std::vector{true});
    advance(1);
    EXPECT_EQ(done.size(), 1u);

    done.clear();
    UIView::animateWithDuration(
        0.5, [&] { view->setAlpha(1); }, [&](bool finished) { done.push_back(finished); });
    advance(0.1);
    view->layer()->removeAllAnimations();
    // No time passes after the removal, so the completion has to run within the call itself.
    EXPECT_EQ(done, std::vector{false});

    done.clear();
    UIView::animateWithDuration(
        0.5, [&] { view->setAlpha(0); }, [&](bool finished) { done.push_back(finished); });
    advance(0.1);
    // A second animation of the same property takes the place of the first, whose completion is
    // told no at once. The new one runs its full time and reports yes.
    UIView::animateWithDuration(
        0.5, [&] { view->setAlpha(1); }, [&](bool finished) { done.push_back(finished); });
    EXPECT_EQ(done, std::vector{false}); // replaced
    advance(0.5);
    EXPECT_EQ(done, (std::vector{false, true}));

    done.clear();
    // An empty block animates nothing, so the completion does not wait for the 0.5 seconds; an
    // advance of zero is enough.
    UIView::animateWithDuration(
        0.5, [] {}, [&](bool finished) { done.push_back(finished); });
    advance(0);
    EXPECT_EQ(done, std::vector{true}); // nothing to animate still completes
}

TEST_F(AnimationTest, beginFromCurrentStateStartsWhereTheViewIsShown) {
    for (bool current : {false, true}) {
        SCOPED_TRACE(current);
        auto view = std::make_shared<UIView>(CGRectMake(0, 0, 10, 10));
        view->setCenter({0, 0});
        UIView::animateWithDuration(
            1, 0, UIViewAnimationOptionCurveLinear,
            [&] {
                view->setCenter({100, 0});
            },
            nullptr);
        // Halfway through the first move the view is shown at 50 while its model already stands at
        // 100. The two starting points below are these two values.
        advance(0.5);
        unsigned options = UIViewAnimationOptionCurveLinear |
                           (current ? unsigned(UIViewAnimationOptionBeginFromCurrentState) : 0u);
        UIView::animateWithDuration(
            1, 0, options,
            [&] {
                view->setCenter({200, 0});
            },
            nullptr);
        EXPECT_NEAR(shownCenter(*view).x, current ? 50 : 100, 1e-9);
        advance(0.5);
        // Half of the second move to 200 has passed: from 50 that gives 125, and from the model's
        // 100 it gives 150.
        EXPECT_NEAR(shownCenter(*view).x, current ? 125 : 150, 1e-9);
    }
}

TEST_F(AnimationTest, delayHoldsTheStartAndRepeatCountRepeats) {
    auto view = std::make_shared<UIView>(CGRectMake(0, 0, 10, 10));
    bool finished = false;
    UIView::animateWithDuration(
        1, 0.5, UIViewAnimationOptionCurveLinear, [&] { view->setAlpha(0); }, [&](bool f) { finished = f; });
    // The delay lasts 0.5 seconds, so at 0.25 the old value is still shown. At 1.0 the fade is
    // half done, and at 1.6 it is past its end at 1.5.
    advance(0.25);
    EXPECT_NEAR(shownAlpha(*view), 1, 1e-9);
    advance(0.75);
    EXPECT_NEAR(shownAlpha(*view), 0.5, 1e-9);
    advance(0.6);
    EXPECT_TRUE(finished);

    finished = false;
    // Set outside a block, so it takes effect at once and gives the next fade a change to animate.
    view->setAlpha(1);
    UIView::animateWithDuration(
        1, 0, UIViewAnimationOptionCurveLinear,
        [&] {
            // Called inside the block, so it applies to the changes made there, which run three
            // times.
            UIView::setAnimationRepeatCount(3);
            view->setAlpha(0);
        },
        [&](bool f) { finished = f; });
    advance(1.25);
    EXPECT_NEAR(shownAlpha(*view), 0.75, 1e-9); // second pass, a quarter in
    // 1.25 + 1.5 = 2.75 seconds, still within the third pass. The last step reaches 3.05, past the
    // end at 3.
    advance(1.5);
    EXPECT_FALSE(finished);
    advance(0.3);
    EXPECT_TRUE(finished);
}

TEST_F(AnimationTest, cumulativeRotationRepeatsAndRemovalReturnsToRest) {
    auto view = std::make_shared<UIView>(CGRectMake(0, 0, 10, 10));
    auto rotation = CABasicAnimation::animationWithKeyPath("transform.rotation.z");
    // No start value is given, so the turn begins at the layer's own rotation, which is zero.
    rotation->setToValue(2 * M_PI);
    rotation->setDuration(15);
    rotation->setCumulative(true);
    rotation->setRepeatCount(32767);
    // Starts as true, so that the false expected later can only have come from the stop handler.
    bool stopped = false, finished = true;
    rotation->didStop = [&](bool f) {
        stopped = true;
        finished = f;
    };
    view->layer()->addAnimation(rotation, "rotationAnimation");
    advance(7.5);
    CGAffineTransform shown = view->layer()->presentationState().transform;
    // Half of the 15 seconds is half a turn, where a = cos π = -1 and b = sin π = 0.
    EXPECT_NEAR(shown.a, -1, 1e-9);
    EXPECT_NEAR(shown.b, 0, 1e-9);
    advance(15);
    // At 22.5 seconds the total angle is 3π, whose cosine is -1 again.
    EXPECT_NEAR(view->layer()->presentationState().transform.a, -1, 1e-9); // still turning, pass two
    view->layer()->removeAllAnimations();
    EXPECT_TRUE(stopped);
    EXPECT_FALSE(finished);
    // An animation added to the layer leaves the model alone, so without it the view is back at
    // its untouched transform.
    EXPECT_EQ(view->layer()->presentationState().transform, CGAffineTransformIdentity);
}

TEST_F(AnimationTest, basicAnimationsOfScaleOpacityAndPosition) {
    auto view = std::make_shared<UIView>(CGRectMake(0, 0, 10, 10));
    auto scale = CABasicAnimation::animationWithKeyPath("transform.scale");
    scale->setFromValue(1.0);
    scale->setToValue(3.0);
    scale->setDuration(2);
    view->layer()->addAnimation(scale, "scale");
    auto move = CABasicAnimation::animationWithKeyPath("position");
    // Only the distance is given. The centre rests at x = 5 and moves to 15, so after half of its
    // second it is at 10.
    move->setByValue(CGPoint{10, 0});
    move->setDuration(1);
    view->layer()->addAnimation(move, "move");
    advance(0.5);
    auto shown = view->layer()->presentationState();
    // A quarter of the two seconds has passed: 1 + (3 - 1) × 0.25 = 1.5, so without a chosen curve
    // the progress is linear.
    EXPECT_NEAR(shown.transform.a, 1.5, 1e-9);
    EXPECT_NEAR(shown.position.x, 10, 1e-9);
    view->layer()->removeAnimationForKey("scale");
    EXPECT_EQ(view->layer()->animationKeys(), std::vector<std::string>{"move"});
    EXPECT_NEAR(view->layer()->presentationState().transform.a, 1, 1e-9);
}

// Draws a 4 by 4 image of one colour. The image must be taken before the context is ended, and
// each begin needs its end, because contexts are stacked.
std::shared_ptr<UIImage> solidImage(UIColor color) {
    UIGraphicsBeginImageContextWithOptions({4, 4}, false, 1);
    UIGraphicsGetCurrentContext()->setFillColor(color);
    UIGraphicsGetCurrentContext()->fillRect(CGRectMake(0, 0, 4, 4));
    auto image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return image;
}

TEST_F(AnimationTest, imageAnimationShowsTheFrameForTheTime) {
    auto view = std::make_shared<UIImageView>(CGRectMake(0, 0, 40, 40));
    window->addSubview(view);
    view->setAnimationImages({solidImage(UIColor::redColor()), solidImage(UIColor::greenColor()),
                              solidImage(UIColor::blueColor()), solidImage(UIColor::blackColor())});
    // The duration covers the whole set, so four images get 0.25 seconds each. At 0.6 the third
    // one is up, index 2; at 1.1 the second pass is on index 0; at 2.1 both passes are over.
    view->setAnimationDuration(1);
    view->setAnimationRepeatCount(2);
    view->startAnimating();
    advance(0.6);
    EXPECT_EQ(view->currentFrameIndex(), 2);
    expectColor(at(20, 20), kBlue);
    advance(0.5);
    EXPECT_EQ(view->currentFrameIndex(), 0); // second pass
    advance(1);
    EXPECT_FALSE(view->isAnimating());
}

TEST_F(AnimationTest, crossDissolveAndFlipDrawBothLooks) {
    auto view = coloredView(CGRectMake(0, 0, 100, 100), UIColor::redColor());
    window->addSubview(view);
    UIView::transitionWithView(
        view, 1, UIViewAnimationOptionTransitionCrossDissolve | UIViewAnimationOptionCurveLinear,
        [&] { view->setBackgroundColor(UIColor::blueColor()); }, nullptr);
    // Red and blue at half strength each give 128, 0, 128.
    advance(0.5);
    expectColor(at(50, 50), {128, 0, 128, 255}, 3);
    advance(0.6);
    expectColor(at(50, 50), kBlue);

    bool done = false;
    UIView::transitionWithView(
        view, 1, UIViewAnimationOptionTransitionFlipFromLeft | UIViewAnimationOptionCurveLinear,
        [&] { view->setBackgroundColor(UIColor::greenColor()); }, [&](bool f) { done = f; });
    advance(0.25); // the old look squeezed to half its width
    expectColor(at(50, 50), kBlue);
    // The squeezed look is 50 wide around the centre and covers x from 25 to 75, so at x = 10 the
    // white window shows.
    expectColor(at(10, 50), kWhite);
    advance(0.5); // the new look widening again
    expectColor(at(50, 50), kGreen);
    advance(0.3);
    EXPECT_TRUE(done);
    expectColor(at(10, 50), kGreen);
}

} // namespace
