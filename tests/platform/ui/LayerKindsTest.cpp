/*
 * Checks two special layers added straight to the window's layer: a gradient, sampled at points
 * along its run, and a particle emitter. Both emitter cases build theirs with sparks and move the
 * clock, then compare whole pictures or count live particles against birth rate and lifetime.
 */
#include "UiTest.h"

#include "platform/graphics/UIGraphics.h"
#include "platform/ui/CAEmitterLayer.h"
#include "platform/ui/CAGradientLayer.h"

namespace {

class LayerKindsTest : public UiTest {};

TEST_F(LayerKindsTest, gradientLayerRunsFromStartToEndPoint) {
    auto gradient = CAGradientLayer::layer();
    gradient->setFrame(CGRectMake(0, 0, 100, 100));
    gradient->setColors({UIColor::redColor(), UIColor::blueColor()});
    // Start and end are fractions of the layer's bounds, so this runs from left to right at mid
    // height.
    gradient->setStartPoint({0, 0.5});
    gradient->setEndPoint({1, 0.5});
    window->layer()->addSublayer(gradient);
    // Half a point into 100 is 0.5% of the way, so red is 255 * 0.995, about 254.
    expectColor(at(0.5, 50), {254, 0, 1, 255}, 3);
    expectColor(at(50, 50), {128, 0, 127, 255}, 3);
    expectColor(at(99.5, 50), {1, 0, 254, 255}, 3);
    // The last colour is now reached at 20 points and holds from there on.
    gradient->setLocations({0, 0.2});
    expectColor(at(50, 50), kBlue, 1);
}

std::shared_ptr<UIImage> dot() {
    UIGraphicsBeginImageContextWithOptions({6, 6}, false, 1);
    UIGraphicsGetCurrentContext()->setFillColor(UIColor::whiteColor());
    UIGraphicsGetCurrentContext()->fillEllipseInRect(CGRectMake(0, 0, 6, 6));
    auto image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return image;
}

// An emitter whose particles rise from a line near the bottom: y grows downwards, so an angle of
// -pi/2 points up. The cell's name is what the key paths below look it up by.
std::shared_ptr<CAEmitterLayer> sparks(uint32_t seed) {
    auto emitter = CAEmitterLayer::layer();
    emitter->setFrame(CGRectMake(0, 0, 375, 667));
    emitter->setEmitterPosition({187, 500});
    emitter->setEmitterSize({100, 2});
    emitter->setEmitterShape(kCAEmitterLayerLine);
    emitter->setRenderMode(kCAEmitterLayerAdditive);
    emitter->setSeed(seed);
    auto cell = CAEmitterCell::emitterCell();
    cell->name = "cell1";
    cell->contents = dot();
    cell->birthRate = 30;
    cell->lifetime = 2.5;
    cell->velocity = 200;
    cell->velocityRange = 50;
    cell->emissionLongitude = -M_PI / 2;
    cell->emissionRange = 0.5;
    cell->color = UIColor::colorWithRed(1, 0.5, 0, 1);
    cell->redRange = 0.2;
    emitter->setEmitterCells({cell});
    return emitter;
}

TEST_F(LayerKindsTest, emitterWithOneSeedDrawsTheSamePixelsTwice) {
    window->setBackgroundColor(UIColor::blackColor());
    std::vector<std::shared_ptr<UIImage>> frames;
    // The two emitters with seed 7 start a second apart on the clock, so equal pictures also show
    // that the start time does not matter.
    for (uint32_t seed : {7u, 7u, 8u}) {
        auto emitter = sparks(seed);
        window->layer()->addSublayer(emitter);
        frame();
        advance(1.0);
        frames.push_back(frame());
        EXPECT_GT(emitter->particleCount(), 20u);
        // Removed so that the next picture holds one emitter only.
        emitter->removeFromSuperlayer();
    }
    auto png = [](auto& image) { return *UIImagePNGRepresentation(image); };
    EXPECT_EQ(png(frames[0]), png(frames[1]));
    EXPECT_NE(png(frames[0]), png(frames[2]));
}

TEST_F(LayerKindsTest, emitterFollowsABirthRateSetByKeyPath) {
    auto emitter = sparks(3);
    window->layer()->addSublayer(emitter);
    advance(1.0);
    size_t alive = emitter->particleCount();
    EXPECT_NEAR(double(alive), 30, 2);
    EXPECT_TRUE(emitter->setValueForKeyPath("emitterCells.cell1.birthRate", 0));
    EXPECT_FALSE(emitter->setValueForKeyPath("emitterCells.nosuch.birthRate", 1));
    advance(1.0);
    // The oldest particle is now 2 seconds old, under the lifetime of 2.5.
    EXPECT_EQ(emitter->particleCount(), alive); // none born, none old enough to die yet
    // By now even the youngest is about 3 seconds old, so all are gone.
    advance(2.0);
    EXPECT_EQ(emitter->particleCount(), 0u);
    EXPECT_TRUE(emitter->setValueForKeyPath("emitterCells.cell1.birthRate", 60));
    // 60 a second for half a second gives 30 again.
    advance(0.5);
    EXPECT_NEAR(double(emitter->particleCount()), 30, 2);
}

} // namespace
