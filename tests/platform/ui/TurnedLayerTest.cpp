#include "UiTest.h"

#include "platform/ui/TurnedLayerDraw.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScrollView.h"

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

// While a turned view's tree changes or runs animations, each frame draws
// again only where things stood and stand in its upright pixels; every such
// frame shows exactly what a whole redraw of the same moment shows.
TEST_F(TurnedLayerTest, redrawingPartOfATurnedViewShowsWhatAWholeRedrawShows) {
    auto card = coloredView(CGRectMake(30, 120, 300, 440), UIColor::blueColor());
    auto box = coloredView(CGRectMake(20, 20, 60, 60), UIColor::redColor());
    auto shadowed = coloredView(CGRectMake(160, 40, 100, 50), UIColor::whiteColor());
    shadowed->layer()->setShadowOpacity(0.8);
    shadowed->layer()->setShadowRadius(4);
    shadowed->layer()->setShadowOffset({0, 5});
    // Past the shadowed view's corner, fading with the flight: the shadow is cut from all of the view.
    auto dot = coloredView(CGRectMake(90, 40, 16, 16), UIColor::redColor());
    shadowed->addSubview(dot);
    auto label = std::make_shared<UILabel>(CGRectMake(20, 120, 260, 30));
    label->setText("第一行");
    auto seeThrough = coloredView(CGRectMake(40, 170, 200, 40), UIColor::greenColor());
    seeThrough->setAlpha(0.5);
    auto scroll = std::make_shared<UIScrollView>(CGRectMake(0, 240, 300, 200));
    scroll->setContentSize(CGSizeMake(300, 600));
    for (int i = 0; i < 6; ++i)
        scroll->addSubview(
            coloredView(CGRectMake(10, i * 100, 200, 90), UIColor::colorWithHue(i / 6.0, 0.6, 0.9, 1)));
    auto bubble = coloredView(CGRectMake(210, 212, 80, 24), UIColor::blackColor());
    for (auto& v : {box, shadowed, std::static_pointer_cast<UIView>(label), seeThrough,
                    std::static_pointer_cast<UIView>(scroll), bubble})
        card->addSubview(v);
    window->addSubview(card);
    card->setTransform(CGAffineTransformMakeRotation(0.15));
    frame();
    const int64_t whole = platform::TurnedLayerDraw::of(*card->layer()).pixelsLastDrawn();
    ASSERT_GT(whole, 0);

    enum Drawn { Nothing, Part, Whole };
    struct Step {
        std::string what;
        std::function<void()> change;
        Drawn drawn;
        bool clockMoves = true; // else the frame is taken at the last one's moment
    };
    std::vector<Step> steps = {
        {"a colour", [&] { box->setBackgroundColor(UIColor::greenColor()); }, Part},
        {"a move", [&] { box->setFrame(CGRectMake(200, 300, 60, 60)); }, Part},
        {"a move beside a shadow", [&] { box->setFrame(CGRectMake(150, 95, 60, 60)); }, Part},
        {"a text", [&] { label->setText("第二行 longer text"); }, Part},
        {"a fade", [&] { seeThrough->setAlpha(0.3); }, Part},
        {"a scroll inside", [&] { scroll->setContentOffset(CGPointMake(0, 130)); }, Part},
        {"hidden", [&] { box->setHidden(true); }, Part},
        {"added", [&] { card->addSubview(coloredView(CGRectMake(30, 400, 40, 30), UIColor::redColor())); },
         Whole},
        {"removed", [&] { shadowed->removeFromSuperview(); }, Whole},
        {"turned further", [&] { card->setTransform(CGAffineTransformMakeRotation(0.2)); }, Nothing},
        {"a flight starts",
         [&] {
             UIView::animateWithDuration(0.3, [&] { bubble->setFrame(CGRectMake(10, 212, 80, 24)); });
             UIView::animateWithDuration(0.6, [&] { label->setAlpha(0.4); });
             UIView::animateWithDuration(0.6, [&] { dot->setAlpha(0.2); });
         },
         Part},
    };
    for (int i = 1; i <= 5; ++i)
        steps.push_back({"in flight " + std::to_string(i), [] {}, Part});
    steps.push_back({"a flight cut short", [&] { bubble->layer()->removeAllAnimations(); }, Part, false});
    steps.push_back({"landed", [&] { advance(0.6); }, Part});
    steps.push_back({"the view itself", [&] { card->setBackgroundColor(UIColor::grayColor()); }, Whole});
    // Each step ends a hair past a frame's tick, so that the frame shown is
    // the state the whole redraw draws.
    const double tick = platform::Compositor::kFrameInterval;
    for (const auto& [what, change, drawn, clockMoves] : steps) {
        SCOPED_TRACE(what);
        change();
        if (clockMoves)
            advance((std::round(clock->now() / tick) + 2) * tick + 1e-12 - clock->now());
        auto partial = clockMoves ? host->frame() : frame();
        ASSERT_TRUE(partial);
        const int64_t pixels = platform::TurnedLayerDraw::of(*card->layer()).pixelsLastDrawn();
        if (drawn == Nothing)
            EXPECT_EQ(pixels, 0);
        else if (drawn == Part)
            EXPECT_TRUE(pixels > 0 && pixels < whole / 2) << pixels << " of " << whole;
        else
            EXPECT_EQ(pixels, whole);
        std::vector<RGBA8> shown = pixelsOf(*partial);
        platform::TurnedLayerDraw::forget(*card->layer());
        platform::Compositor::shared().damageAll();
        expectSamePixels(shown, *frame());
    }
}

// A screen swiped away turns about a point far below it: each frame shows
// a part of it that grew or moved a little. The kept upright pixels move
// with the part, so a frame draws only the pixels that came into view and
// what changed, and shows what a whole redraw shows.
TEST_F(TurnedLayerTest, aTurnThatBringsMoreIntoViewDrawsOnlyWhatCameIntoView) {
    // Past every edge of the screen, so that the part in view moves on every side.
    auto screen = coloredView(CGRectMake(-40, -30, 400, 720), UIColor::blueColor());
    for (int i = 0; i < 8; ++i)
        screen->addSubview(coloredView(CGRectMake(10 + 45 * i, 5 + 88 * i, 40, 60),
                                       UIColor::colorWithHue(i / 8.0, 0.7, 0.9, 1)));
    auto label = std::make_shared<UILabel>(CGRectMake(30, 300, 300, 30));
    label->setText("第一行 turning");
    screen->addSubview(label);
    window->addSubview(screen);
    // About (W / 2, H + 2W) of the screen, as a swipe turns it; from its centre.
    const CGPoint pivot = CGPointMake(0, 720 + 2 * 400 - 360);
    auto turnedBy = [&](double angle) {
        CGAffineTransform t = CGAffineTransformMakeTranslation(pivot.x, pivot.y);
        t = CGAffineTransformRotate(t, angle);
        return CGAffineTransformTranslate(t, -pivot.x, -pivot.y);
    };
    screen->setTransform(turnedBy(0.01));
    frame();
    const int64_t whole = platform::TurnedLayerDraw::of(*screen->layer()).pixelsLastDrawn();
    ASSERT_GT(whole, 0);
    const double angles[] = {0.012, 0.02, 0.05, 0.049, 0.03, -0.01, -0.04, -0.03};
    for (size_t i = 0; i < std::size(angles); ++i) {
        SCOPED_TRACE("angle " + std::to_string(angles[i]));
        screen->setTransform(turnedBy(angles[i]));
        if (i == 3)
            label->setText("第二行 turned");
        std::vector<RGBA8> shown = pixelsOf(*frame());
        const int64_t pixels = platform::TurnedLayerDraw::of(*screen->layer()).pixelsLastDrawn();
        EXPECT_LT(pixels, whole / 2);
        platform::TurnedLayerDraw::forget(*screen->layer());
        platform::Compositor::shared().damageAll();
        expectSamePixels(shown, *frame());
    }
}

// A shadow is blurred from all its layer draws: a change touching the
// shadow redraws the shadowed layer whole, not the part the change covers.
TEST_F(TurnedLayerTest, aChangeBesideAShadowRedrawsTheWholeShadow) {
    auto card = coloredView(CGRectMake(30, 120, 300, 300), UIColor::blueColor());
    auto shadowed = coloredView(CGRectMake(60, 60, 160, 80), UIColor::whiteColor());
    shadowed->layer()->setShadowOpacity(0.9);
    shadowed->layer()->setShadowRadius(6);
    shadowed->layer()->setShadowOffset({0, 8});
    // Reaching past the shadowed view's corner; while it fades, the view keeps no copy of its drawing.
    auto dot = coloredView(CGRectMake(150, 70, 20, 20), UIColor::redColor());
    shadowed->addSubview(dot);
    card->addSubview(shadowed);
    window->addSubview(card);
    card->setTransform(CGAffineTransformMakeRotation(-0.2));
    frame();
    UIView::animateWithDuration(1, [&] { dot->setAlpha(0.1); });
    const double tick = platform::Compositor::kFrameInterval;
    for (int step = 1; step <= 3; ++step) {
        SCOPED_TRACE("frame " + std::to_string(step));
        advance((std::round(clock->now() / tick) + 2) * tick + 1e-12 - clock->now());
        std::vector<RGBA8> shown = pixelsOf(*host->frame());
        EXPECT_GT(platform::TurnedLayerDraw::of(*card->layer()).pixelsLastDrawn(), 0);
        platform::TurnedLayerDraw::forget(*card->layer());
        platform::Compositor::shared().damageAll();
        expectSamePixels(shown, *frame());
    }
}

} // namespace
