/*
 * Checks which view a touch lands on, and how tap, pan and long-press recognizers share touches
 * with that view and with each other. Each test hangs a small view tree in the fixture's window;
 * the hit-test table asks the window directly, while the other tests play gestures through a
 * TouchDriver. Small view and delegate subclasses log calls or override one hook, and action
 * lambdas write states and counts into locals that the expectations then read. Those lambdas hold
 * references to the test's locals, so a gesture has to be over before its test returns.
 */
#include "UiTest.h"

#include "platform/ui/UIImageView.h"
#include "platform/ui/UILongPressGestureRecognizer.h"
#include "platform/ui/UIPanGestureRecognizer.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/UITouch.h"

#include <cmath>

namespace {

class TouchTest : public UiTest {};

// Records the touch calls it gets.
class TouchLog : public UIView {
public:
    using UIView::UIView;
    void touchesBegan(const UITouchSet&, UIEvent*) override { log += "began "; }
    // Moves are counted apart from the log, so the exact strings the tests compare don't depend on
    // how many steps a gesture is played in.
    void touchesMoved(const UITouchSet&, UIEvent*) override { moves++; }
    void touchesEnded(const UITouchSet&, UIEvent*) override { log += "ended "; }
    void touchesCancelled(const UITouchSet&, UIEvent*) override { log += "cancelled "; }
    std::string log;
    int moves = 0;
};

class WidePointInside : public UIView {
public:
    using UIView::UIView;
    // A negative inset grows the bounds by 20 points on each side. The 20 by 20 view at (100, 100)
    // thus also takes (95, 95), which is (-5, -5) in its own coordinates.
    bool pointInside(CGPoint p, UIEvent*) const override {
        return CGRectContainsPoint(CGRectInset(bounds(), -20, -20), p);
    }
};

class HitRedirect : public UIView {
public:
    using UIView::UIView;
    // The normal search only decides whether the point hits at all; whichever view it found is
    // replaced by the target. With no target set the result is null, as for a miss.
    std::shared_ptr<UIView> hitTest(CGPoint p, UIEvent* e) override {
        auto hit = UIView::hitTest(p, e);
        return hit ? target : nullptr;
    }
    std::shared_ptr<UIView> target;
};

TEST_F(TouchTest, hitTestSkipsWhatCannotTakeTouches) {
    auto area = std::make_shared<UIView>(CGRectMake(0, 0, 200, 300));
    window->addSubview(area);
    // Returns the view as a plain UIView pointer, so one line can both make and attach it. The
    // redirecting view is built separately because its target has to be set through its own type.
    auto add = [&](std::shared_ptr<UIView> v) {
        area->addSubview(v);
        return v;
    };
    auto plain = add(std::make_shared<UIView>(CGRectMake(0, 0, 50, 50)));
    auto hidden = add(std::make_shared<UIView>(CGRectMake(50, 0, 50, 50)));
    hidden->setHidden(true);
    auto faint = add(std::make_shared<UIView>(CGRectMake(100, 0, 50, 50)));
    faint->setAlpha(0.005);
    auto off = add(std::make_shared<UIView>(CGRectMake(150, 0, 50, 50)));
    off->setUserInteractionEnabled(false);
    // Starts at x = 210, past the area's width of 200. The area refuses a point there before its
    // subviews are asked, so the window itself is the answer.
    auto outside = add(std::make_shared<UIView>(CGRectMake(210, 0, 50, 50)));
    auto moving = add(std::make_shared<UIView>(CGRectMake(0, 50, 50, 50)));
    auto movingOpen = add(std::make_shared<UIView>(CGRectMake(50, 50, 50, 50)));
    // Ten seconds on a virtual clock: the animation is still running for the whole table below,
    // since nothing moves the clock until the advance after it.
    UIView::animateWithDuration(10, [&] { moving->setAlpha(0.5); });
    UIView::animateWithDuration(
        10, 0, UIViewAnimationOptionAllowUserInteraction, [&] { movingOpen->setAlpha(0.5); }, nullptr);
    auto wide = add(std::make_shared<WidePointInside>(CGRectMake(100, 100, 20, 20)));
    auto redirect = std::make_shared<HitRedirect>(CGRectMake(0, 150, 50, 50));
    redirect->target = plain;
    area->addSubview(redirect);
    auto under = add(std::make_shared<UIView>(CGRectMake(0, 200, 100, 50)));
    // Overlaps the view before it from x = 50 to 100, so x = 75 lies in both and x = 25 only in
    // the earlier one.
    auto over = add(std::make_shared<UIView>(CGRectMake(50, 200, 100, 50)));
    struct Case {
        const char* name;
        CGPoint point;
        std::shared_ptr<UIView> expected;
    };
    const Case cases[] = {
        {"plain", {10, 10}, plain},
        {"hidden falls through", {60, 10}, area},
        {"alpha below 0.01 falls through", {110, 10}, area},
        {"interaction off falls through", {160, 10}, area},
        {"outside the parent's bounds", {220, 10}, window},
        {"in a block animation", {10, 60}, area},
        {"animation that allows interaction", {60, 60}, movingOpen},
        {"overridden pointInside", {95, 95}, wide},
        {"overridden hitTest", {10, 160}, plain},
        {"last subview first", {75, 210}, over},
        {"earlier subview where alone", {25, 210}, under},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(window->hitTest(c.point, nullptr), c.expected);
    }
    // Eleven seconds is past the end of the ten-second animation, so the point that fell through
    // to the area in the table now hits the view.
    advance(11);
    EXPECT_EQ(window->hitTest({10, 60}, nullptr), moving);
}

TEST_F(TouchTest, tapRecognizesAndCancelsTheViewsTouch) {
    auto view = std::make_shared<TouchLog>(CGRectMake(50, 50, 100, 100));
    window->addSubview(view);
    std::vector<UIGestureRecognizerState> states;
    auto tap = std::make_shared<UITapGestureRecognizer>(
        [&](UIGestureRecognizer& r) { states.push_back(r.state()); });
    view->addGestureRecognizer(tap);
    platform::TouchDriver driver;
    driver.tap(*view);
    EXPECT_EQ(states, std::vector{UIGestureRecognizerState::Ended});
    // By default a recognized tap takes the touch away from the view, which therefore hears a
    // cancel in place of the end.
    EXPECT_EQ(view->log, "began cancelled ");
    EXPECT_EQ(tap->state(), UIGestureRecognizerState::Possible); // ready for the next one

    view->log.clear();
    // With cancelling off, the same tap is still recognized, but the view sees its touch through
    // to a normal end.
    tap->setCancelsTouchesInView(false);
    driver.tap(*view);
    EXPECT_EQ(states.size(), 2u);
    EXPECT_EQ(view->log, "began ended ");

    view->log.clear();
    // The finger travels 80 points, so the tap fails: the state count stays at 2 and the view
    // keeps its touch to the end.
    driver.pan({60, 60}, {140, 60}); // moving too far is no tap
    EXPECT_EQ(states.size(), 2u);
    EXPECT_EQ(view->log, "began ended ");
}

// A view that sets up its own tap while it is being made, before anything owns it.
class SelfTapping : public UIView {
public:
    explicit SelfTapping(CGRect frame) : UIView(frame) {
        // No shared pointer owns the object while its constructor runs, so neither this lambda nor
        // the recognizer can be given an owning one here. The action captures a bare this and must
        // not run once the view is gone.
        addGestureRecognizer(std::make_shared<UITapGestureRecognizer>([this](UIGestureRecognizer& r) {
            taps++;
            tappedView = r.view().get();
        }));
    }
    int taps = 0;
    UIView* tappedView = nullptr;
};

TEST_F(TouchTest, aRecognizerAddedInTheViewsConstructorWorksOnceTheViewIsShown) {
    auto view = std::make_shared<SelfTapping>(CGRectMake(50, 50, 100, 100));
    window->addSubview(view);
    platform::TouchDriver driver;
    driver.tap(*view);
    // The second tap shows that the recognizer is ready again after the first.
    driver.tap(*view);
    EXPECT_EQ(view->taps, 2);
    EXPECT_EQ(view->tappedView, view.get());
}

TEST_F(TouchTest, doubleTapWaitsForTheSecondTap) {
    auto view = std::make_shared<TouchLog>(CGRectMake(0, 0, 100, 100));
    window->addSubview(view);
    int taps = 0;
    auto tap = std::make_shared<UITapGestureRecognizer>([&](UIGestureRecognizer&) { ++taps; });
    // The action then runs once per completed pair of taps, not once per tap.
    tap->setNumberOfTapsRequired(2);
    view->addGestureRecognizer(tap);
    platform::TouchDriver driver;
    driver.doubleTap({50, 50});
    EXPECT_EQ(taps, 1);
    driver.tap({50, 50});
    driver.wait(0.5); // no second tap: fails, and the held-back end reaches the view
    EXPECT_EQ(taps, 1);
    EXPECT_NE(view->log.find("ended"), std::string::npos);
}

TEST_F(TouchTest, panReportsTranslationAndVelocityOnTheVirtualClock) {
    auto view = std::make_shared<UIView>(CGRectMake(0, 0, 300, 300));
    window->addSubview(view);
    std::vector<UIGestureRecognizerState> states;
    std::vector<CGPoint> translations;
    CGPoint velocity;
    // Declared before it is assigned so that the action can capture it by reference. A capture by
    // value would copy the pointer while it is still null.
    std::shared_ptr<UIPanGestureRecognizer> pan;
    pan = std::make_shared<UIPanGestureRecognizer>([&](UIGestureRecognizer& r) {
        states.push_back(r.state());
        translations.push_back(pan->translationInView(view.get()));
        velocity = pan->velocityInView(view.get());
    });
    view->addGestureRecognizer(pan);
    platform::TouchDriver driver;
    driver.pan({100, 100}, {200, 150}, 0.5, 10); // 10 points right, 5 down every 0.05 s
    // Stops the test here if too few reports came, because the lines below index into the list and
    // read its last element.
    ASSERT_GE(states.size(), 3u);
    EXPECT_EQ(states.front(), UIGestureRecognizerState::Began);
    EXPECT_EQ(states[1], UIGestureRecognizerState::Changed);
    EXPECT_EQ(states.back(), UIGestureRecognizerState::Ended);
    EXPECT_NEAR(translations.back().x, 100, 1e-9);
    EXPECT_NEAR(translations.back().y, 50, 1e-9);
    // Holds what the last report stored: 10 points per 0.05 s is 200 points a second across, and 5
    // points is 100 down.
    EXPECT_NEAR(velocity.x, 200, 1e-6);
    EXPECT_NEAR(velocity.y, 100, 1e-6);

    // Resetting the translation in the action makes each report a step.
    states.clear();
    translations.clear();
    // This target has to run after the recording one given at construction. Each report is then
    // noted first and zeroed afterwards, so the next move reads 10 and not the running total; in
    // the other order every recorded value would be 0.
    pan->addTarget([&](UIGestureRecognizer&) { pan->setTranslation({0, 0}, view.get()); });
    driver.pan({100, 100}, {200, 100}, 0.5, 10);
    // Index 0 is the report that began the pan, so index 1 is the first plain step.
    EXPECT_NEAR(translations[1].x, 10, 1e-9);
    EXPECT_NEAR(translations[translations.size() - 2].x, 10, 1e-9); // the last move
    EXPECT_NEAR(translations.back().x, 0, 1e-9);                    // up where it last moved
}

TEST_F(TouchTest, longPressBeginsAfterHalfASecondWithinTenPoints) {
    auto view = std::make_shared<UIView>(CGRectMake(0, 0, 300, 300));
    window->addSubview(view);
    std::vector<UIGestureRecognizerState> states;
    auto press = std::make_shared<UILongPressGestureRecognizer>(
        [&](UIGestureRecognizer& r) { states.push_back(r.state()); });
    view->addGestureRecognizer(press);
    platform::TouchDriver driver;
    driver.down({100, 100});
    driver.wait(0.45);
    EXPECT_TRUE(states.empty());
    // Brings the hold from 0.45 s to 0.55 s, across the half-second mark.
    driver.wait(0.1);
    EXPECT_EQ(states, std::vector{UIGestureRecognizerState::Began});
    // 30 points is far beyond the allowance, but that limit counts only until the press has begun;
    // from then on a move is reported as a change.
    driver.move({130, 100});
    driver.up({130, 100});
    EXPECT_EQ(states, (std::vector{UIGestureRecognizerState::Began, UIGestureRecognizerState::Changed,
                                   UIGestureRecognizerState::Ended}));
    states.clear();
    driver.down({100, 100});
    driver.wait(0.2);
    driver.move({112, 100}); // beyond the allowance before the time: no press
    driver.wait(0.5);
    driver.up({112, 100});
    EXPECT_TRUE(states.empty());
    driver.down({100, 100});
    driver.wait(0.2);
    driver.move({108, 100}); // within it: still a press
    driver.wait(0.4);
    driver.up({108, 100});
    // Began and Ended only: the 8-point move came at 0.2 s, before the press began, so it gave no
    // Changed.
    EXPECT_EQ(states.size(), 2u);
}

class SkipImages : public UIGestureRecognizerDelegate {
public:
    // Looks at the view the touch landed on, not the one the recognizer is attached to. Subclasses
    // of UIImageView are refused too, and a touch without a view is let through.
    bool gestureRecognizerShouldReceiveTouch(UIGestureRecognizer*, UITouch* touch) override {
        return !std::dynamic_pointer_cast<UIImageView>(touch->view());
    }
};

TEST_F(TouchTest, shouldReceiveTouchCanExcludeAViewClass) {
    auto area = std::make_shared<UIView>(CGRectMake(0, 0, 300, 300));
    auto picture = std::make_shared<UIImageView>(CGRectMake(0, 0, 100, 100));
    // Image views ignore touches by default. Without this the hit test would pass over the picture
    // to the area, and the delegate would have no image view to refuse.
    picture->setUserInteractionEnabled(true);
    area->addSubview(picture);
    window->addSubview(area);
    int taps = 0;
    auto tap = std::make_shared<UITapGestureRecognizer>([&](UIGestureRecognizer&) { ++taps; });
    // Held in a local so that the delegate lives through both taps, whether or not the recognizer
    // keeps it alive.
    auto delegate = std::make_shared<SkipImages>();
    tap->setDelegate(delegate);
    area->addGestureRecognizer(tap);
    platform::TouchDriver driver;
    driver.tap({50, 50});
    EXPECT_EQ(taps, 0);
    driver.tap({200, 200});
    EXPECT_EQ(taps, 1);
}

TEST_F(TouchTest, touchesTravelUpTheResponderChain) {
    auto parent = std::make_shared<TouchLog>(CGRectMake(0, 0, 300, 300));
    // A plain view with no touch handling of its own: it is the one hit at (50, 50), and the calls
    // reach the parent's log only by being passed up.
    auto child = std::make_shared<UIView>(CGRectMake(0, 0, 100, 100));
    parent->addSubview(child);
    window->addSubview(parent);
    platform::TouchDriver driver;
    driver.tap({50, 50});
    EXPECT_EQ(parent->log, "began ended ");
}

TEST_F(TouchTest, oneRecognizerWinsUnlessBothMayRecognizeTogether) {
    auto view = std::make_shared<UIView>(CGRectMake(0, 0, 300, 300));
    window->addSubview(view);
    int pans = 0, presses = 0;
    auto pan = std::make_shared<UIPanGestureRecognizer>(
        [&](UIGestureRecognizer& r) { pans += r.state() == UIGestureRecognizerState::Began; });
    auto press = std::make_shared<UILongPressGestureRecognizer>(
        [&](UIGestureRecognizer& r) { presses += r.state() == UIGestureRecognizerState::Began; });
    // Large enough that the 50-point move cannot make the press fail, which leaves the outcome to
    // the rule between the two recognizers.
    press->setAllowableMovement(1000);
    view->addGestureRecognizer(pan);
    view->addGestureRecognizer(press);
    platform::TouchDriver driver;
    driver.down({100, 100});
    driver.wait(0.6); // the press begins first
    driver.move({150, 100});
    driver.up({150, 100});
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(pans, 0);

    struct Together : UIGestureRecognizerDelegate {
        bool gestureRecognizerShouldRecognizeSimultaneously(UIGestureRecognizer*,
                                                            UIGestureRecognizer*) override {
            return true;
        }
    };
    auto together = std::make_shared<Together>();
    // Only the pan gets this delegate, so a yes from one side is enough for both to recognize.
    pan->setDelegate(together);
    driver.down({100, 100});
    driver.wait(0.6);
    driver.move({150, 100});
    driver.up({150, 100});
    // The counters run on from the first round: presses go from 1 to 2, while the pan begins for
    // the first time.
    EXPECT_EQ(presses, 2);
    EXPECT_EQ(pans, 1);
}

} // namespace
