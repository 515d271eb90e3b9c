/*
 * Checks what views and their layers put on the screen: fading, corners, borders, shadows,
 * clipping, stacking order, transforms, partial redraws and capture into an image. Tests build
 * small trees of coloured views and sample pixels at points chosen to lie just inside or outside
 * an edge. Some also count drawRect calls or presented frames, to show that unchanged content
 * costs no work.
 */
#include "UiTest.h"

#include "platform/graphics/UIGraphics.h"

#include <cmath>

namespace {

class ViewDrawingTest : public UiTest {};

TEST_F(ViewDrawingTest, translucentParentFadesItsChildrenAsOneGroup) {
    auto parent = coloredView(CGRectMake(10, 10, 100, 100), UIColor::redColor());
    auto child = coloredView(CGRectMake(50, 0, 50, 50), UIColor::blueColor());
    parent->addSubview(child);
    // The group is drawn opaque and then faded once. Fading each view separately would blend blue
    // over the already pink parent and give about (127, 63, 191) at the child, not (127, 127,
    // 255).
    parent->setAlpha(0.5);
    window->addSubview(parent);
    // Parent alone: half red over white.
    expectColor(at(20, 80), {255, 127, 127, 255}, 2);
    // Child covers the parent inside the group, so no red shows through it.
    expectColor(at(80, 20), {127, 127, 255, 255}, 2);
    expectColor(at(5, 5), kWhite);
}

TEST_F(ViewDrawingTest, cornerRadiusRoundsTheBackgroundAndMasksOnlyWhenAsked) {
    auto rounded = coloredView(CGRectMake(10, 10, 100, 100), UIColor::redColor());
    // The corner's circle is centred at (40, 40) in the window. The point (11, 11) is about 41
    // away from it, beyond the radius of 30, so it lies outside the rounded shape but inside the
    // square.
    rounded->layer()->setCornerRadius(30);
    auto inside = coloredView(CGRectMake(0, 0, 100, 100), UIColor::blueColor());
    inside->setAlpha(0); // first look at the background alone
    rounded->addSubview(inside);
    window->addSubview(rounded);
    expectColor(at(11, 11), kWhite);
    expectColor(at(60, 60), kRed);
    inside->setAlpha(1);
    expectColor(at(11, 11), kBlue); // a child is not cut by the corner...
    rounded->layer()->setMasksToBounds(true);
    expectColor(at(11, 11), kWhite); // ...until the layer masks to its bounds
    expectColor(at(60, 60), kBlue);
}

TEST_F(ViewDrawingTest, borderLiesAboveChildrenAndShadowBelowTheLayer) {
    auto box = coloredView(CGRectMake(50, 50, 100, 100), UIColor::redColor());
    box->layer()->setBorderWidth(4);
    box->layer()->setBorderColor(UIColor::blackColor());
    box->addSubview(coloredView(CGRectMake(0, 0, 100, 100), UIColor::greenColor()));
    box->layer()->setShadowOpacity(1);
    box->layer()->setShadowColor(UIColor::blueColor());
    // The shadow is the box moved by 20 each way, covering 70 to 170, and a radius of 0 gives it a
    // sharp edge. So (160, 160) is in the shadow and outside the box, which ends at 150.
    box->layer()->setShadowOffset({20, 20});
    box->layer()->setShadowRadius(0);
    window->addSubview(box);
    expectColor(at(51, 100), kBlack);  // border over the green child
    expectColor(at(100, 100), kGreen); // child inside
    expectColor(at(160, 160), kBlue);  // shadow below and to the right
    expectColor(at(40, 40), kWhite);   // nothing above and to the left
}

TEST_F(ViewDrawingTest, clipsToBoundsCutsSubviewsAndHiddenViewsAreAbsent) {
    auto clip = coloredView(CGRectMake(10, 10, 50, 50), UIColor::redColor());
    // In the window the child covers 35 to 135 and its parent 10 to 60. So (80, 80) lies in the
    // child alone and (50, 50) in both.
    clip->addSubview(coloredView(CGRectMake(25, 25, 100, 100), UIColor::blueColor()));
    window->addSubview(clip);
    expectColor(at(80, 80), kBlue);
    clip->setClipsToBounds(true);
    expectColor(at(80, 80), kWhite);
    expectColor(at(50, 50), kBlue);
    clip->setHidden(true);
    expectColor(at(20, 20), kWhite);
    expectColor(at(50, 50), kWhite);
}

TEST_F(ViewDrawingTest, subviewOrderFollowsEveryReorderingCall) {
    auto r = coloredView(CGRectMake(0, 0, 50, 50), UIColor::redColor());
    auto g = coloredView(CGRectMake(0, 0, 50, 50), UIColor::greenColor());
    auto b = coloredView(CGRectMake(0, 0, 50, 50), UIColor::blueColor());
    auto top = [&] { return at(25, 25); };
    // Spells the subviews from back to front, so the last letter is the view on top. Any view
    // other than r or g is written as b.
    auto order = [&] {
        std::string s;
        for (auto& v : window->subviews())
            s += v == r ? 'r' : v == g ? 'g' : 'b';
        return s;
    };
    window->addSubview(r);
    window->addSubview(g);
    window->addSubview(b);
    struct Step {
        const char* name;
        std::function<void()> call;
        const char* order;
        RGBA8 top;
    };
    // The steps build on each other: each starts from the order the one before it left, so they
    // can't be moved or dropped singly. For example, exchanging 0 and 2 turns "grb" into "brg".
    // Adding a view that is already there moves it to the front instead of listing it twice.
    const Step steps[] = {
        {"added", [] {}, "rgb", kBlue},
        {"bring red to front", [&] { window->bringSubviewToFront(r.get()); }, "gbr", kRed},
        {"send red to back", [&] { window->sendSubviewToBack(r.get()); }, "rgb", kBlue},
        {"insert blue at 0", [&] { window->insertSubview(b, 0); }, "brg", kGreen},
        {"insert green below red", [&] { window->insertSubviewBelow(g, r.get()); }, "bgr", kRed},
        {"insert blue above red", [&] { window->insertSubviewAbove(b, r.get()); }, "grb", kBlue},
        {"exchange 0 and 2", [&] { window->exchangeSubviewAtIndex(0, 2); }, "brg", kGreen},
        {"remove green", [&] { g->removeFromSuperview(); }, "br", kRed},
        {"add blue again", [&] { window->addSubview(b); }, "rb", kBlue},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.call();
        EXPECT_EQ(order(), step.order);
        expectColor(top(), step.top);
        // The sizes must match before the loop below, which uses one index for both lists.
        ASSERT_EQ(window->layer()->sublayers().size(), window->subviews().size());
        for (size_t i = 0; i < window->subviews().size(); ++i)
            EXPECT_EQ(window->layer()->sublayers()[i].get(), window->subviews()[i]->layer());
    }
}

TEST_F(ViewDrawingTest, aSubviewAddedLaterLiesAboveALayerAddedByHand) {
    // A layer added by hand has no view, so positions among the subviews and among the sublayers
    // no longer match. An index of 0 for a view must therefore be translated, not used directly as
    // a sublayer index.
    auto layer = CALayer::layer();
    layer->setFrame(CGRectMake(0, 0, 50, 50));
    layer->setBackgroundColor(UIColor::redColor());
    window->layer()->addSublayer(layer);
    window->addSubview(coloredView(CGRectMake(25, 25, 50, 50), UIColor::blueColor()));
    expectColor(at(30, 30), kBlue);
    window->insertSubview(coloredView(CGRectMake(0, 0, 20, 20), UIColor::greenColor()), 0);
    expectColor(at(10, 10), kGreen); // below the blue view, still above the layer
}

TEST_F(ViewDrawingTest, rotationTurnsAboutTheAnchorPoint) {
    auto bar = coloredView(CGRectMake(100, 100, 100, 20), UIColor::redColor());
    window->addSubview(bar);
    // Moving the anchor changes which point of the bar its centre refers to, so the centre has to
    // be set again afterwards to keep the bar in place.
    bar->layer()->setAnchorPoint({0, 0.5});
    bar->setCenter({100, 110}); // the anchor now sits at the bar's left middle
    bar->setTransform(CGAffineTransformMakeRotation(M_PI / 2));
    // Turned a quarter about its left end: it now hangs down from (100, 110).
    expectColor(at(100, 190), kRed);
    expectColor(at(150, 110), kWhite);
    // The frame of a turned view is the box around it: 20 wide about x = 100, so it starts at 90,
    // and 100 high from y = 110. The tolerance absorbs rounding in the sine and cosine.
    CGRect f = bar->frame();
    EXPECT_NEAR(f.origin.x, 90, 1e-9);
    EXPECT_NEAR(f.origin.y, 110, 1e-9);
    EXPECT_NEAR(f.size.height, 100, 1e-9);
}

// Counts its drawings and fills with a different colour each time, so a pixel tells which drawing
// it came from.
class CountingView : public UIView {
public:
    using UIView::UIView;
    void drawRect(CGRect rect) override {
        ++draws;
        lastRect = rect;
        // The counter has already been raised, so the first drawing uses colors[1], green, and the
        // second colors[2], blue. The fill covers the whole bounds on purpose: only clipping to
        // the dirty region can keep older pixels.
        UIGraphicsGetCurrentContext()->setFillColor(colors[draws % 3]);
        UIGraphicsGetCurrentContext()->fillRect(bounds());
    }
    int draws = 0;
    CGRect lastRect;
    UIColor colors[3] = {UIColor::redColor(), UIColor::greenColor(), UIColor::blueColor()};
};

TEST_F(ViewDrawingTest, setNeedsDisplayInRectRedrawsOnlyThatRegion) {
    auto view = std::make_shared<CountingView>(CGRectMake(0, 0, 100, 100));
    window->addSubview(view);
    frame();
    EXPECT_EQ(view->draws, 1);
    expectColor(at(10, 10), kGreen);
    frame();
    EXPECT_EQ(view->draws, 1); // nothing dirty, nothing drawn
    view->setNeedsDisplayInRect(CGRectMake(50, 50, 20, 20));
    view->setNeedsDisplayInRect(CGRectMake(60, 60, 20, 20));
    frame();
    EXPECT_EQ(view->draws, 2);
    // Two requests before a frame are joined into one drawing. The areas 50 to 70 and 60 to 80
    // combine to 50 to 80, hence a size of 30; pixels outside keep the green of the first drawing.
    EXPECT_EQ(view->lastRect, CGRectMake(50, 50, 30, 30));
    expectColor(at(55, 55), kBlue);
    expectColor(at(45, 45), kGreen);
    expectColor(at(85, 85), kGreen);
}

// Draws red when told to, and otherwise leaves drawing to the plain view.
class SometimesRedView : public UIView {
public:
    SometimesRedView(CGRect frame, bool red) : UIView(frame), m_red(red) {}
    void drawRect(CGRect rect) override {
        if (!m_red) {
            UIView::drawRect(rect);
            return;
        }
        UIGraphicsGetCurrentContext()->setFillColor(UIColor::redColor());
        UIGraphicsGetCurrentContext()->fillRect(bounds());
    }

private:
    bool m_red;
};

TEST_F(ViewDrawingTest, aViewIsDrawnWhateverTheLastViewOfItsKindDrew) {
    // The blank one teaches the layers that this kind draws nothing; the next still draws.
    window->addSubview(std::make_shared<SometimesRedView>(CGRectMake(0, 0, 50, 50), false));
    // The blank view has to be drawn in a frame of its own, before any red view of the same class
    // exists, or there would be nothing learnt for the next one to contradict.
    frame();
    expectColor(at(25, 25), kWhite);
    window->addSubview(std::make_shared<SometimesRedView>(CGRectMake(60, 0, 50, 50), true));
    // Blank and red views alternate, so each kind is drawn after the other and neither result may
    // carry over.
    window->addSubview(std::make_shared<SometimesRedView>(CGRectMake(120, 0, 50, 50), false));
    window->addSubview(std::make_shared<SometimesRedView>(CGRectMake(180, 0, 50, 50), true));
    frame();
    expectColor(at(85, 25), kRed);
    expectColor(at(145, 25), kWhite);
    expectColor(at(205, 25), kRed);
}

TEST_F(ViewDrawingTest, framesComeFromTheClockWhileSomethingChanged) {
    auto view = coloredView(CGRectMake(0, 0, 10, 10), UIColor::redColor());
    window->addSubview(view);
    // Slightly longer than one frame at 60 per second, which is about 0.0167 s, so at least one
    // frame has been presented.
    advance(0.02);
    uint64_t presents = host->presentCount();
    EXPECT_GE(presents, 1u);
    advance(0.5);
    EXPECT_EQ(host->presentCount(), presents); // idle: no frames
    view->setBackgroundColor(UIColor::blueColor());
    // One frame interval after the change must bring exactly one more frame.
    advance(1.0 / 60);
    EXPECT_EQ(host->presentCount(), presents + 1);
    expectColor(host->frame()->pixelAt(5, 5), kBlue);
}

TEST_F(ViewDrawingTest, renderInContextCapturesAView) {
    auto view = coloredView(CGRectMake(30, 30, 20, 10), UIColor::redColor());
    view->addSubview(coloredView(CGRectMake(10, 0, 10, 10), UIColor::blueColor()));
    window->addSubview(view);
    // A scale of 0 means the screen's own scale. The width of 20 points comes out as 40 pixels, so
    // that scale is 2 here.
    UIGraphicsBeginImageContextWithOptions(view->bounds().size, false, 0);
    // The layer draws in its own coordinates, so the view's position at (30, 30) does not shift
    // the picture. Pixel 35 is point 17.5, inside the blue child that starts at 10.
    view->layer()->renderInContext(*UIGraphicsGetCurrentContext());
    auto image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    EXPECT_EQ(image->pixelWidth(), 40);
    expectColor(image->pixelAt(5, 5), kRed);
    expectColor(image->pixelAt(35, 5), kBlue);
}

} // namespace
