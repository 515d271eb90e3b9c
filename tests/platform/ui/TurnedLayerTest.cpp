#include "UiTest.h"

#include <cmath>
#include <functional>
#include <string>

namespace {

// A turned view is drawn upright with everything in it and then turned onto
// the screen in one pass.
class TurnedLayerTest : public UiTest {
protected:
    // The colour on the screen under a point of a view.
    RGBA8 shownAt(const std::shared_ptr<UIView>& view, CGPoint point) {
        CGPoint p = view->convertPointToWindow(point);
        return at(p.x, p.y);
    }
};

TEST_F(TurnedLayerTest, everyViewOfATurnedTreeLiesWhereTheTurnPutsIt) {
    auto card = coloredView(CGRectMake(60, 150, 200, 120), UIColor::blueColor());
    auto inner = coloredView(CGRectMake(20, 20, 40, 40), UIColor::greenColor());
    auto outside = coloredView(CGRectMake(170, -30, 50, 50), UIColor::redColor()); // past the card's edge
    card->addSubview(inner);
    card->addSubview(outside);
    window->addSubview(card);
    for (double angle : {0.4, -1.2, M_PI, 0.001}) {
        SCOPED_TRACE("angle " + std::to_string(angle));
        card->setTransform(CGAffineTransformMakeRotation(angle));
        expectColor(shownAt(inner, {20, 20}), kGreen);
        expectColor(shownAt(card, {100, 90}), kBlue);
        expectColor(shownAt(outside, {35, 15}), kRed);
        expectColor(shownAt(card, {100, -40}), kWhite);
        expectColor(shownAt(card, {100, 160}), kWhite);
    }
}

// The upright pixels are kept while the tree below stays the same; a turn
// alone keeps them.
TEST_F(TurnedLayerTest, aChangeBelowATurnedViewShowsOnTheNextFrame) {
    auto card = coloredView(CGRectMake(60, 150, 200, 120), UIColor::blueColor());
    auto inner = coloredView(CGRectMake(20, 20, 40, 40), UIColor::greenColor());
    card->addSubview(inner);
    window->addSubview(card);
    card->setTransform(CGAffineTransformMakeRotation(0.3));
    expectColor(shownAt(card, {40, 40}), kGreen);
    struct Change {
        const char* what;
        std::function<void()> change;
        CGPoint point; // in the card
        RGBA8 shown;
    };
    const Change changes[] = {
        {"turned further",
         [&] { card->setTransform(CGAffineTransformMakeRotation(0.35)); },
         {40, 40},
         kGreen},
        {"a colour below", [&] { inner->setBackgroundColor(UIColor::redColor()); }, {40, 40}, kRed},
        {"moved below", [&] { inner->setFrame(CGRectMake(120, 60, 40, 40)); }, {40, 40}, kBlue},
        {"added below",
         [&] { card->addSubview(coloredView(CGRectMake(10, 70, 30, 30), UIColor::blackColor())); },
         {25, 85},
         kBlack},
        {"hidden below", [&] { inner->setHidden(true); }, {140, 80}, kBlue},
    };
    for (const auto& [what, change, point, shown] : changes) {
        SCOPED_TRACE(what);
        change();
        expectColor(shownAt(card, point), shown);
        expectColor(shownAt(card, point), shown);
    }
    // An animation below: each frame shows its own moment.
    inner->setHidden(false);
    UIView::animateWithDuration(1, [&] { inner->setAlpha(0); });
    advance(0.5);
    expectColor(shownAt(inner, {20, 20}), {128, 0, 127, 255}, 3);
    advance(0.6);
    expectColor(shownAt(inner, {20, 20}), kBlue);
    // Its own fading while it turns: each frame shows its own moment too.
    UIView::animateWithDuration(1, [&] {
        card->setAlpha(0);
        card->setTransform(CGAffineTransformMakeRotation(0.2));
    });
    advance(0.5);
    expectColor(shownAt(card, {150, 60}), {128, 128, 255, 255}, 3);
    advance(0.6);
    expectColor(shownAt(card, {150, 60}), kWhite);
}

TEST_F(TurnedLayerTest, aTurnedViewInsideATurnedViewTurnsTwice) {
    auto outer = coloredView(CGRectMake(40, 100, 240, 240), UIColor::blueColor());
    auto inner = coloredView(CGRectMake(60, 60, 120, 40), UIColor::redColor());
    auto dot = coloredView(CGRectMake(90, 10, 20, 20), UIColor::greenColor());
    inner->addSubview(dot);
    outer->addSubview(inner);
    window->addSubview(outer);
    outer->setTransform(CGAffineTransformMakeRotation(0.3));
    inner->setTransform(CGAffineTransformMakeRotation(0.9));
    expectColor(shownAt(dot, {10, 10}), kGreen);
    expectColor(shownAt(inner, {30, 20}), kRed);
    expectColor(shownAt(inner, {30, 60}), kBlue);
    expectColor(shownAt(outer, {120, 260}), kWhite);
}

TEST_F(TurnedLayerTest, aSeeThroughTurnedViewIsBlendedOnceAsAWhole) {
    auto card = coloredView(CGRectMake(60, 150, 200, 120), UIColor::redColor());
    auto inner = coloredView(CGRectMake(20, 20, 60, 60), UIColor::greenColor());
    card->addSubview(inner);
    window->addSubview(card);
    card->setAlpha(0.5);
    card->setTransform(CGAffineTransformMakeRotation(0.5));
    expectColor(shownAt(card, {150, 60}), {255, 128, 128, 255}, 2);
    expectColor(shownAt(inner, {30, 30}), {128, 255, 128, 255}, 2);
}

TEST_F(TurnedLayerTest, aTurnedViewPartlyOffTheScreenShowsItsVisiblePart) {
    auto wide = coloredView(CGRectMake(-300, 200, 900, 100), UIColor::blueColor());
    auto mark = coloredView(CGRectMake(430, 40, 20, 20), UIColor::greenColor());
    wide->addSubview(mark);
    window->addSubview(wide);
    wide->setTransform(CGAffineTransformMakeRotation(-0.05));
    expectColor(shownAt(mark, {10, 10}), kGreen);
    expectColor(shownAt(wide, {450, 80}), kBlue);
}

} // namespace
