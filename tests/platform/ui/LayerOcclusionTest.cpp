/*
 * Checks which layers a frame skips because something opaque hides them, and that skipping never
 * alters the picture. A counting layer sits in a full-screen room; covers are put over it, a frame
 * is made, and its draw count tells whether it was drawn. The same frame is compared pixel by
 * pixel with a drawing of every layer. The cases go from single covers in full frames to the
 * layer's own sublayers and then to partial frames during a slide.
 */
#include "UiTest.h"
#include "WholeDraw.h"

#include "platform/graphics/CGContext.h"
#include "platform/ui/CALayer.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

// A frame leaves out what an opaque layer drawn after it covers, and shows
// exactly what drawing every layer shows.
class LayerOcclusionTest : public UiTest {
protected:
    // The counted layer spans x 60 to 260 and y 100 to 300. The cover goes 20 points past it at
    // the left and top and 40 at the right and bottom, so small moves still hide it.
    static constexpr CGRect kCounted{{60, 100}, {200, 200}};
    static constexpr CGRect kCover{{40, 80}, {260, 260}};

    void SetUp() override {
        UiTest::SetUp();
        // A full-screen room whose own background every case covers or not.
        room = coloredView(window->bounds(), UIColor::colorWithRed(0.3, 0.5, 0.7, 1));
        counted = std::make_shared<CountingLayer>();
        counted->setFrame(kCounted);
        counted->setBackgroundColor(UIColor::greenColor());
        room->layer()->addSublayer(counted);
        window->addSubview(room);
        // Lets the first frames pass, so that the draws they cause are not counted in a case.
        advance(0.1);
    }

    // The frame makeFrame shows against every layer drawn; whether it drew the counted layer.
    bool drawsCountedLayerAsAWholeDrawShows(const std::function<void()>& makeFrame) {
        const int before = counted->draws;
        makeFrame();
        // Read before the comparison, because drawnWhole draws every layer and may raise the count
        // too.
        const bool drew = counted->draws > before;
        expectSamePixels(screenWordsOf(*host->frame()), drawnWhole());
        return drew;
    }
    // Adds the cover to the window after the room, so it is drawn above it.
    std::shared_ptr<UIView> cover(CGRect frame, UIColor color = UIColor::blueColor()) {
        auto view = coloredView(frame, color);
        window->addSubview(view);
        return view;
    }

    // A frame of the whole screen, even at the moment of the last one.
    const std::function<void()> redrawAll = [this] {
        platform::Compositor::shared().damageAll();
        frame();
    };
    std::shared_ptr<UIView> room;
    std::shared_ptr<CountingLayer> counted;
};

// Each case puts up its covers and returns the views to take down afterwards; drawn says whether
// the counted layer must still be drawn. Some covers hide it geometrically and are still expected
// not to count as opaque covers.
TEST_F(LayerOcclusionTest, aLayerUnderAnOpaqueCoverIsLeftOutAndEveryOtherCoverDrawsIt) {
    struct Case {
        const char* name;
        std::function<std::vector<std::shared_ptr<UIView>>()> setUp;
        bool drawn;
    };
    const Case cases[] = {
        {"opaque cover", [this] { return std::vector{cover(kCover)}; }, false},
        {"cover on half points", [this] { return std::vector{cover(CGRectMake(40.25, 80.75, 260, 260))}; },
         false},
        {"cover inside moved views",
         [this] {
             // The offsets of the two clear views add up to (15, 25), which the cover's own offset
             // takes back, so it lands exactly on kCover.
             auto outer = cover(CGRectMake(10, 20, 355, 600), UIColor::clearColor());
             auto inner = coloredView(CGRectMake(5, 5, 300, 400), UIColor::clearColor());
             inner->addSubview(coloredView(CGRectOffset(kCover, -15, -25), UIColor::blueColor()));
             outer->addSubview(inner);
             return std::vector{outer};
         },
         false},
        {"covers side by side",
         [this] {
             // No single cover hides the layer; only the three together do, one strip above and
             // two side by side below it.
             return std::vector{cover(CGRectMake(40, 80, 260, 100)), cover(CGRectMake(40, 180, 120, 160)),
                                cover(CGRectMake(160, 180, 140, 160), UIColor::greenColor())};
         },
         false},
        {"covers side by side with a gap",
         [this] {
             // The first cover ends at y 180 and the second starts at 180.5, so a strip half a
             // point high stays open.
             return std::vector{cover(CGRectMake(40, 80, 260, 100)), cover(CGRectMake(40, 180.5, 260, 160))};
         },
         true},
        {"cover in a window above",
         [] {
             auto above = std::make_shared<UIWindow>();
             above->setWindowLevel(UIWindowLevelAlert);
             above->addSubview(coloredView(kCover, UIColor::blueColor()));
             above->setWindowHidden(false);
             return std::vector<std::shared_ptr<UIView>>{above};
         },
         false},
        {"cover moving over it",
         [this] {
             auto view = cover(kCover);
             // Halfway through, the shift is at most (6, 8), less than the 20 points of overhang,
             // so the layer stays hidden.
             UIView::animateWithDuration(1, [view] { view->setFrame(CGRectOffset(kCover, 6, 8)); });
             advance(0.5);
             return std::vector{view};
         },
         false},
        {"see-through cover",
         [this] {
             auto view = cover(kCover);
             // Even 3% of transparency lets the layer show through.
             view->setAlpha(0.97);
             return std::vector{view};
         },
         true},
        {"see-through colour",
         [this] { return std::vector{cover(kCover, UIColor::colorWithRed(0, 0, 1, 0.97))}; }, true},
        {"rounded cover",
         [this] {
             auto view = cover(kCover);
             // The layer's corner lies 20 points in from the cover's corner on both axes, about
             // 141 from the centre of the 120-point arc, so the rounding uncovers it.
             view->layer()->setCornerRadius(120);
             return std::vector{view};
         },
         true},
        {"turned cover",
         [this] {
             auto view = cover(kCover);
             // Such a turn moves the edges by under 3 points and the layer stays hidden, yet a
             // rotated cover is not counted as one.
             view->setTransform(CGAffineTransformMakeRotation(0.02));
             return std::vector{view};
         },
         true},
        {"grown cover",
         [this] {
             auto view = cover(kCounted);
             // Scaled about its centre, the cover grows from 200 to 240 points and hides the
             // layer, but a scaled cover is not counted either.
             view->setTransform(CGAffineTransformMakeScale(1.2, 1.2));
             return std::vector{view};
         },
         true},
        {"cover a quarter point short", [this] { return std::vector{cover(CGRectOffset(kCounted, 0.25, 0))}; },
         true},
        {"cover over half of it",
         [this] { return std::vector{cover(CGRectMake(40, 80, 260, 120))}; }, true},
        {"cover sliding off it",
         [this] {
             auto view = cover(kCover);
             // The left edge starts at 40 and the layer at 60, so any slide beyond 20 points
             // uncovers it.
             UIView::animateWithDuration(1, [view] { view->setFrame(CGRectOffset(kCover, 200, 0)); });
             advance(0.5);
             return std::vector{view};
         },
         true},
        {"cover fading in",
         [this] {
             auto view = cover(kCover);
             // Stopped halfway through the fade, so the cover shown is see-through although its
             // final alpha is 1.
             view->setAlpha(0);
             UIView::animateWithDuration(1, [view] { view->setAlpha(1); });
             advance(0.5);
             return std::vector{view};
         },
         true},
        {"hidden cover",
         [this] {
             auto view = cover(kCover);
             view->setHidden(true);
             return std::vector{view};
         },
         true},
        {"cover in a see-through view",
         [this] {
             auto outer = cover(window->bounds(), UIColor::clearColor());
             // The cover is opaque by itself; the alpha of the view around it makes it
             // see-through.
             outer->setAlpha(0.5);
             outer->addSubview(coloredView(kCover, UIColor::blueColor()));
             return std::vector{outer};
         },
         true},
        {"cover cut by a masking view",
         [this] {
             auto outer = cover(CGRectMake(0, 0, 375, 200), UIColor::clearColor());
             // Clipping ends the cover at y 200, while the layer goes on to 300.
             outer->setClipsToBounds(true);
             outer->addSubview(coloredView(kCover, UIColor::blueColor()));
             return std::vector{outer};
         },
         true},
        {"cover with a shadow",
         [this] {
             auto view = cover(kCover);
             // The cover's own area stays opaque here, but a layer with a shadow does not count as
             // a cover.
             view->layer()->setShadowOpacity(0.5);
             return std::vector{view};
         },
         true},
        {"cover put below it",
         [this] {
             auto view = cover(kCover);
             // The z positions turn the order round: the room is now drawn after the cover.
             view->layer()->setZPosition(-1);
             room->layer()->setZPosition(1);
             return std::vector{view};
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto added = c.setUp();
        EXPECT_EQ(drawsCountedLayerAsAWholeDrawShows(redrawAll), c.drawn);
        for (auto& view : added) {
            view->removeFromSuperview();
            // A window is not a subview of the test window, so it has to be hidden to leave the
            // screen.
            if (auto shownWindow = std::dynamic_pointer_cast<UIWindow>(view))
                shownWindow->setWindowHidden(true);
        }
        room->layer()->setZPosition(0);
        // Longer than the one-second animations, so none of them runs on into the next case.
        advance(2);
    }
}

TEST_F(LayerOcclusionTest, aLayerCoveredByItsOwnSublayersKeepsThemAndLeavesOutItsOwnDrawing) {
    auto inside = CALayer::layer();
    // Reaches 10 points past the counted layer on every side, so it hides all of that layer's own
    // drawing.
    inside->setFrame(CGRectMake(-10, -10, 220, 220));
    inside->setBackgroundColor(UIColor::blueColor());
    // A mark on the covering sublayer: the pixel comparison would differ if the sublayers were
    // left out along with their parent.
    auto mark = CALayer::layer();
    mark->setFrame(CGRectMake(30, 30, 30, 30));
    mark->setBackgroundColor(UIColor::yellowColor());
    inside->addSublayer(mark);
    counted->addSublayer(inside);
    EXPECT_FALSE(drawsCountedLayerAsAWholeDrawShows(redrawAll));
    // A border is drawn over the sublayers, so it stays.
    counted->setBorderWidth(3);
    counted->setBorderColor(UIColor::blackColor());
    EXPECT_FALSE(drawsCountedLayerAsAWholeDrawShows(redrawAll));
    // One point inside the layer's corner at (60, 100), so within the 3-point border.
    expectColor(at(61, 101), kBlack);
    // Once the sublayer no longer covers all of it, it is drawn again.
    inside->setFrame(CGRectMake(-10, -10, 220, 150));
    EXPECT_TRUE(drawsCountedLayerAsAWholeDrawShows(redrawAll));
}

// The clock's frames composite only what changed: as a cover slides off and
// back, each frame shows what drawing every layer shows.
TEST_F(LayerOcclusionTest, partialFramesOfASlidingCoverShowWhatItUncovers) {
    auto view = cover(kCover);
    advance(0.1);
    UIView::animateWithDuration(0.2, [view] { view->setFrame(CGRectOffset(kCover, 0, 400)); });
    const double tick = platform::Compositor::kFrameInterval;
    for (int step = 0; step < 22; ++step) {
        SCOPED_TRACE(step);
        // Turns the cover back towards its start, so the later frames cover again what the earlier
        // ones uncovered.
        if (step == 13)
            UIView::animateWithDuration(0.15, [view] { view->setFrame(kCover); });
        // The time of the next clock tick and a hair more, so that rounding cannot leave the clock
        // just short of it. The clock rests slightly past a tick, which round takes back to that
        // tick before one is added.
        const double past = (std::round(clock->now() / tick) + 1) * tick + 1e-12;
        // The result is dropped: whether the layer is drawn changes along the slide, and only the
        // pixel comparison matters here.
        drawsCountedLayerAsAWholeDrawShows([&] { advance(past - clock->now()); });
    }
    EXPECT_TRUE(platform::Compositor::shared().lastDamage());
}

} // namespace
