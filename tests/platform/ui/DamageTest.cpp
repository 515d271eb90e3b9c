#include "UiTest.h"

#include "platform/graphics/UIGraphics.h"
#include "platform/ui/CAEmitterLayer.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UIToolbar.h"

#include <cmath>
#include <functional>
#include <optional>
#include <string>

namespace {

// Frames made on the clock composite only what changed; every such frame must
// show exactly what a full redraw of the same moment shows.
class DamageTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        box = coloredView(CGRectMake(20, 40, 60, 60), UIColor::redColor());
        shadowed = coloredView(CGRectMake(200, 60, 80, 40), UIColor::blueColor());
        shadowed->layer()->setShadowOpacity(0.8);
        shadowed->layer()->setShadowRadius(4);
        shadowed->layer()->setShadowOffset({0, 5});
        label = std::make_shared<UILabel>(CGRectMake(20, 150, 300, 30));
        label->setText("第一行");
        scroll = std::make_shared<UIScrollView>(CGRectMake(0, 300, 375, 200));
        scroll->setContentSize(CGSizeMake(375, 800));
        for (int i = 0; i < 8; ++i)
            scroll->addSubview(
                coloredView(CGRectMake(10, i * 100, 200, 90), UIColor::colorWithHue(i / 8.0, 0.6, 0.9, 1)));
        for (auto& v : {box, shadowed, std::static_pointer_cast<UIView>(label),
                        std::static_pointer_cast<UIView>(scroll)})
            window->addSubview(v);
        advance(0.1);
    }
    // The clock's frame after a change, against a full redraw of the same
    // state; the region the clock's frame composited (none when whole).
    std::optional<CGRect> expectPartialFrameMatchesFullRedraw(const std::string& what, double seconds = 1.0 / 30) {
        SCOPED_TRACE(what);
        advance(seconds);
        auto partial = host->frame();
        const auto damage = platform::Compositor::shared().lastDamage();
        if (!partial) {
            ADD_FAILURE() << "no frame";
            return damage;
        }
        std::vector<RGBA8> shown = pixelsOf(*partial);
        // A frame at the same moment with nothing changed would show the
        // partial frame again: damage everything to draw the screen anew.
        platform::Compositor::shared().damageAll();
        auto full = frame();
        EXPECT_FALSE(platform::Compositor::shared().lastDamage());
        expectSamePixels(shown, *full);
        return damage;
    }

    std::shared_ptr<UIView> box;
    std::shared_ptr<UIView> shadowed;
    std::shared_ptr<UILabel> label;
    std::shared_ptr<UIScrollView> scroll;
};

TEST_F(DamageTest, partialFramesShowWhatAFullRedrawShows) {
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"colour", [&] { box->setBackgroundColor(UIColor::greenColor()); }},
        {"move", [&] { box->setFrame(CGRectMake(100, 200, 60, 60)); }},
        {"shadowed move", [&] { shadowed->setCenter(CGPointMake(150, 120)); }},
        {"text", [&] { label->setText("第二行 longer text"); }},
        {"hide", [&] { box->setHidden(true); }},
        {"remove", [&] { shadowed->removeFromSuperview(); }},
        {"scroll", [&] { scroll->setContentOffset(CGPointMake(0, 130)); }},
        {"rotate", [&] { label->setTransform(CGAffineTransformMakeRotation(0.3)); }},
        {"turn a list", [&] { scroll->setTransform(CGAffineTransformMakeRotation(-0.1)); }},
        {"a row of a turned list",
         [&] { scroll->subviews().front()->setBackgroundColor(UIColor::blackColor()); }},
        {"add", [&] { window->addSubview(coloredView(CGRectMake(300, 10, 50, 50), UIColor::blackColor())); }},
        {"bring to the front", [&] { window->bringSubviewToFront(box.get()); }},
    };
    for (auto& [name, change] : changes) {
        change();
        expectPartialFrameMatchesFullRedraw(name);
    }
}

// A translucent bar frosts all that lies under it: a change under part of it
// composites the whole bar, and the frame shows what a full redraw shows.
TEST_F(DamageTest, aChangeUnderAFrostedBarCompositesAllOfIt) {
    auto bar = std::make_shared<UIToolbar>(CGRectMake(0, 120, 375, 160));
    bar->setBarStyle(UIBarStyle::BlackTranslucent);
    bar->layer()->setCornerRadius(5);
    bar->setClipsToBounds(true);
    auto onBar = coloredView(CGRectMake(300, 20, 30, 30), UIColor::greenColor());
    bar->addSubview(onBar);
    window->addSubview(bar);
    advance(0.1);
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"colour under the bar's edge", [&] { box->setFrame(CGRectMake(20, 100, 60, 60)); }},
        {"text under the bar", [&] { label->setText("第三行 under the bar"); }},
        {"the bar's own content", [&] { onBar->setBackgroundColor(UIColor::redColor()); }},
        {"scroll beside the bar", [&] { scroll->setContentOffset(CGPointMake(0, 60)); }},
    };
    for (auto& [name, change] : changes) {
        change();
        expectPartialFrameMatchesFullRedraw(name);
    }
}

// A view brought to the front it is already at moves nothing: no frame is
// drawn for it.
TEST_F(DamageTest, aViewBroughtToTheFrontItIsAtDrawsNoFrame) {
    auto& compositor = platform::Compositor::shared();
    window->bringSubviewToFront(box.get());
    advance(0.1);
    const uint64_t frames = compositor.frameCount();
    window->bringSubviewToFront(box.get());
    window->layer()->addSublayer(box->layer()->shared_from_this());
    advance(0.1);
    EXPECT_EQ(compositor.frameCount(), frames);
    EXPECT_EQ(window->subviews().back(), box);
    EXPECT_EQ(window->layer()->sublayers().back().get(), box->layer());
}

TEST_F(DamageTest, aSmallChangeCompositesOnlyItsRegion) {
    box->setBackgroundColor(UIColor::greenColor());
    advance(1.0 / 30);
    auto damage = platform::Compositor::shared().lastDamage();
    ASSERT_TRUE(damage);
    EXPECT_EQ(*damage, CGRectMake(20, 40, 60, 60));
    // A move damages where the view was and where it is.
    box->setFrame(CGRectMake(120, 40, 60, 60));
    advance(1.0 / 30);
    EXPECT_EQ(*platform::Compositor::shared().lastDamage(), CGRectMake(20, 40, 160, 60));
    // A running animation composites only where its layer is drawn.
    UIView::animateWithDuration(0.2, [&] { box->setAlpha(0.5); });
    advance(1.0 / 30);
    ASSERT_TRUE(platform::Compositor::shared().lastDamage());
    EXPECT_EQ(*platform::Compositor::shared().lastDamage(), CGRectMake(120, 40, 60, 60));
}

TEST_F(DamageTest, framesOfRunningAnimationsShowWhatAFullRedrawShows) {
    // A move across the window, a shadowed view fading while it grows, a
    // rotation, and one that starts late: the frames in between are partial.
    UIView::animateWithDuration(0.5, [&] { box->setFrame(CGRectMake(250, 400, 60, 60)); });
    UIView::animateWithDuration(0.4, [&] {
        shadowed->setAlpha(0.2);
        shadowed->setTransform(CGAffineTransformMakeScale(1.5, 1.5));
    });
    UIView::animateWithDuration(
        0.3, 0.2, 0, [&] { label->setTransform(CGAffineTransformMakeRotation(0.5)); }, nullptr);
    // Each step ends a hair past a frame's tick, so that the frame shown is
    // the state the full redraw draws.
    const double tick = platform::Compositor::kFrameInterval;
    for (int step = 1; step <= 9; ++step) {
        const double past = (std::round(clock->now() / tick) + 2) * tick + 1e-12;
        expectPartialFrameMatchesFullRedraw("frame " + std::to_string(step), past - clock->now());
    }
    // Past the end: everything at rest where the animations left it.
    advance(0.5);
    box->setBackgroundColor(UIColor::greenColor());
    expectPartialFrameMatchesFullRedraw("at rest");
}

// Sparks flying up and to the right out of a small view low on the left, as
// a singer's marker throws them: the frames composite where the particles
// are and were, not the window, and still show what a full redraw shows; so
// too while the view holding them slides (they fly far past its box), and
// once the last spark has died.
TEST_F(DamageTest, framesOfFlyingParticlesCompositeWhereTheyFly) {
    UIGraphicsBeginImageContextWithOptions({8, 4}, false, 2);
    UIGraphicsGetCurrentContext()->setFillColor(UIColor::whiteColor());
    UIGraphicsGetCurrentContext()->fillEllipseInRect(CGRectMake(0, 0, 8, 4));
    auto spark = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    auto holder = std::make_shared<UIView>(CGRectMake(20, 500, 80, 80));
    window->addSubview(holder);
    auto emitter = CAEmitterLayer::layer();
    emitter->setEmitterPosition({40, 60});
    emitter->setEmitterShape(kCAEmitterLayerLine);
    emitter->setEmitterSize({4, 4});
    emitter->setRenderMode(kCAEmitterLayerAdditive);
    emitter->setSeed(11);
    auto cell = CAEmitterCell::emitterCell();
    cell->contents = spark;
    cell->birthRate = 12;
    cell->lifetime = 0.6;
    cell->velocity = 160;
    cell->velocityRange = 40;
    cell->emissionLongitude = -1;
    cell->emissionRange = 0.4;
    cell->spinRange = M_PI;
    cell->scale = 1.5;
    cell->color = UIColor::colorWithRed(1, 0.8, 0.3, 1);
    cell->greenRange = 0.2;
    emitter->setEmitterCells({cell});
    holder->layer()->addSublayer(emitter);
    const double tick = platform::Compositor::kFrameInterval;
    auto frameAfter = [&](const std::string& what) {
        const double past = (std::round(clock->now() / tick) + 2) * tick + 1e-12;
        return expectPartialFrameMatchesFullRedraw(what, past - clock->now());
    };
    frameAfter("first sparks");
    for (int step = 1; step <= 24; ++step) {
        const auto damage = frameAfter("frame " + std::to_string(step));
        ASSERT_TRUE(damage) << "frame " << step << " drawn whole";
        EXPECT_LT(damage->size.width * damage->size.height, 375 * 667 / 3) << "frame " << step;
    }
    EXPECT_GT(emitter->particleCount(), 3u);
    UIView::animateWithDuration(0.3, [&] { holder->setFrame(CGRectMake(60, 470, 80, 80)); });
    for (int step = 1; step <= 12; ++step)
        EXPECT_TRUE(frameAfter("sliding " + std::to_string(step))) << "frame " << step << " drawn whole";
    cell->birthRate = 0;
    advance(1);
    EXPECT_EQ(emitter->particleCount(), 0u);
    frameAfter("all died");
}

// The clock's frame and a frame taken at once often fall on one moment: the
// second draws nothing unless something changed in between.
TEST_F(DamageTest, aFrameTakenAtTheMomentOfTheLastDrawsOnlyWhenSomethingChanged) {
    auto& compositor = platform::Compositor::shared();
    UIView::animateWithDuration(0.5, [&] { box->setFrame(CGRectMake(250, 400, 60, 60)); });
    const std::pair<const char*, std::function<void()>> between[] = {
        {"nothing", [] {}},
        {"text", [&] { label->setText("第三行"); }},
        {"a moment", [&] { advance(0.001); }},
        // A tick due at a multiple of the interval and a clock advanced by
        // summed intervals read one moment a few units of the last place apart.
        {"the same moment summed otherwise", [&] { advance(1e-14); }},
    };
    for (auto& [name, change] : between) {
        SCOPED_TRACE(name);
        frame();
        change();
        const uint64_t frames = compositor.frameCount();
        frame();
        EXPECT_EQ(compositor.frameCount(), frames + 1);
        if (std::string(name) == "nothing" || std::string(name) == "the same moment summed otherwise") {
            ASSERT_TRUE(compositor.lastDamage());
            EXPECT_TRUE(CGRectIsEmpty(*compositor.lastDamage()));
        } else {
            EXPECT_FALSE(compositor.lastDamage()) << "drawn whole";
        }
    }
}

} // namespace
