/*
 * Checks the particle layer in its three types, first as constructed and then while its cells are
 * switched on and off. The cell tables are read straight from the layer, by position for the whole
 * list and by name for single cells. The second test also puts layers in the window and lets time
 * pass, so that particles are born and die. A frame has to be run after each advance before the
 * particles are counted.
 */
#include "platform/ui/UiTest.h"

#include "base/category/UIImage+Extended.h"
#include "ui/Common/VLAnimation/VLEmitterLayer.h"
#include "ui/Common/VLAnimation/VLRandomSource.h"

#include <numbers>

namespace {

// The default screen: 375 × 667 points at scale 2.
class VLEmitterLayerTest : public UiTest {
protected:
    // Hangs the layer in the window's layer tree with the full window as its frame, which the
    // tests that count particles rely on.
    std::shared_ptr<VLEmitterLayer> shown(unsigned type) {
        auto layer = std::make_shared<VLEmitterLayer>(type);
        layer->setFrame(window->bounds());
        window->layer()->addSublayer(layer);
        return layer;
    }

    // Returns null for an unknown name, and the callers use the result without a check, so a
    // renamed cell stops the test run rather than failing one expectation.
    static std::shared_ptr<CAEmitterCell> cell(const VLEmitterLayer& layer, const std::string& name) {
        for (const auto& c : layer.emitterCells())
            if (c->name == name)
                return c;
        return nullptr;
    }

    static std::vector<std::string> names(const VLEmitterLayer& layer) {
        std::vector<std::string> all;
        for (const auto& c : layer.emitterCells())
            all.push_back(c->name);
        return all;
    }

    // Keeps the order of the layer's cells, so comparing with a list also pins which cell has
    // which rate.
    static std::vector<double> birthRates(const VLEmitterLayer& layer) {
        std::vector<double> rates;
        for (const auto& c : layer.emitterCells())
            rates.push_back(c->birthRate);
        return rates;
    }
};

// With W = 375 and H = 667 the positions are (187.5, 567) for type 0, the middle of the screen for
// type 1, and (708.5, -187.5) for type 2, which lies beyond the upper right corner. Type 0 is the
// one whose cells all start with rate 0, so it emits nothing until it is shown.
TEST_F(VLEmitterLayerTest, eachTypeHasItsPlaceShapeAndCells) {
    const double W = 375, H = 667;
    struct Case {
        unsigned type;
        CGPoint position;
        CGSize size;
        const char* shape;
        std::vector<std::string> cells;
        std::vector<double> rates;
    };
    const Case cases[] = {
        {0,
         {W / 2, H - 100},
         {2, 2},
         kCAEmitterLayerLine,
         {"cell1", "cell2", "cell3", "cell4", "cell5"},
         {0, 0, 0, 0, 0}},
        {1,
         {W / 2, H / 2},
         {W, H},
         kCAEmitterLayerRectangle,
         {"cell1", "cell2", "cell3", "cell6", "cell7"},
         {0.2, 0.3, 0.8, 0.5, 0.6}},
        {2, {W + H / 2, -W / 2}, {W, H}, kCAEmitterLayerRectangle, {"cell4", "cell5"}, {1.2, 0.8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        for (uint32_t seed : {1u, 2u, 3u}) {
            // The shared source is seeded before the layer is built, so the three samples are the
            // same in every run; the layer's own seed has to fall within 1 to 100.
            VLRandomSource::shared().seed(seed);
            VLEmitterLayer layer(c.type);
            EXPECT_GE(layer.seed(), 1u);
            EXPECT_LE(layer.seed(), 100u);
        }
        VLEmitterLayer layer(c.type);
        EXPECT_EQ(layer.emitterLayerType(), c.type);
        EXPECT_FALSE(layer.isShow());
        EXPECT_EQ(layer.emitterPosition(), c.position);
        EXPECT_EQ(layer.emitterSize(), c.size);
        EXPECT_EQ(layer.emitterShape(), c.shape);
        EXPECT_EQ(layer.emitterMode(), kCAEmitterLayerVolume);
        EXPECT_EQ(layer.renderMode(), kCAEmitterLayerAdditive);
        EXPECT_EQ(names(layer), c.cells);
        EXPECT_EQ(birthRates(layer), c.rates);
        for (const auto& each : layer.emitterCells())
            EXPECT_TRUE(each->contents) << each->name << " has its picture";
    }

    VLEmitterLayer sparks(0);
    auto first = cell(sparks, "cell1"), second = cell(sparks, "cell2");
    EXPECT_DOUBLE_EQ(first->emissionRange, 0.4712389);
    EXPECT_EQ(first->emissionLongitude, -1);
    EXPECT_EQ(first->velocity, 380);
    EXPECT_EQ(first->velocityRange, 100);
    EXPECT_EQ(first->xAcceleration, 320);
    EXPECT_DOUBLE_EQ(first->lifetime, 2.52);
    EXPECT_EQ(first->scale, 0.5);
    EXPECT_EQ(first->scaleRange, 0.3);
    EXPECT_EQ(first->alphaSpeed, -0.2);
    EXPECT_DOUBLE_EQ(first->spinRange, std::numbers::pi);
    EXPECT_EQ(first->greenRange, 0) << "only cells 2 to 5 vary their colour";
    EXPECT_EQ(second->redRange, 0.5);
    EXPECT_EQ(second->greenRange, 1);
    EXPECT_EQ(second->blueRange, 1);

    VLEmitterLayer blinking(1);
    EXPECT_EQ(cell(blinking, "cell1")->alphaRange, 0) << "all but cell1 vary their alpha";
    EXPECT_EQ(cell(blinking, "cell6")->alphaRange, 0.5);
    EXPECT_DOUBLE_EQ(cell(blinking, "cell7")->alphaSpeed, -1.0 / 5);
    EXPECT_EQ(cell(blinking, "cell7")->lifetime, 5);
    // Pictures aren't numbered like the cells: cell3 carries blink5. The comparison holds because
    // the cache hands out the same image for the same name.
    EXPECT_EQ(cell(blinking, "cell3")->contents, imageFromCacheWithName("blink5"));

    VLEmitterLayer falling(2);
    auto star = cell(falling, "cell5");
    EXPECT_EQ(star->velocity, 200);
    EXPECT_EQ(star->xAcceleration, -150);
    EXPECT_EQ(star->yAcceleration, 150);
    EXPECT_DOUBLE_EQ(star->emissionLongitude, 3 * std::numbers::pi / 4);
    EXPECT_DOUBLE_EQ(star->alphaSpeed, 1.0 / 3);
    EXPECT_EQ(star->scale, 0.4);
}

TEST_F(VLEmitterLayerTest, showingSwitchesTheNamedCellsAndHidingLetsParticlesLiveOut) {
    auto sparks = shown(0);
    sparks->showEmitterCells(true, 300);
    EXPECT_TRUE(sparks->isShow());
    // Showing also moves the emitter: x becomes a fifth of the width, 75 here, and y is the second
    // argument.
    EXPECT_EQ(sparks->emitterPosition(), CGPointMake(0.2 * 375, 300));
    EXPECT_EQ(birthRates(*sparks), (std::vector<double>{10, 8, 9, 11, 7}));
    advance(1);
    frame();
    const size_t living = sparks->particleCount();
    // The rates add up to 45 a second, so asking for more than 20 after one second leaves room for
    // the timing of births.
    EXPECT_GT(living, 20u);

    sparks->showEmitterCells(false, 300);
    EXPECT_FALSE(sparks->isShow());
    EXPECT_EQ(birthRates(*sparks), (std::vector<double>{0, 0, 0, 0, 0}));
    advance(0.5);
    frame();
    EXPECT_GT(sparks->particleCount(), 0u) << "born particles live on";
    EXPECT_LE(sparks->particleCount(), living) << "and no new ones come";
    // This makes 3.5 s since the cells were switched off, longer than cell1's lifetime of 2.52 s,
    // so the last particles must be gone.
    advance(3);
    frame();
    EXPECT_EQ(sparks->particleCount(), 0u);

    // The blinking stars have no cell4 or cell5: those names change nothing.
    auto stars = shown(1);
    stars->showEmitterCells(true, 100);
    // cell1 to cell3 take the rates 10, 8 and 9, while cell6 and cell7 keep the 0.5 and 0.6 they
    // were built with.
    EXPECT_EQ(birthRates(*stars), (std::vector<double>{10, 8, 9, 0.5, 0.6}));
    auto falling = shown(2);
    falling->showEmitterCells(true, 100);
    // The rates go by name and not by place: these two cells are cell4 and cell5, so they get 11
    // and 7 although they come first in their layer.
    EXPECT_EQ(birthRates(*falling), (std::vector<double>{11, 7}));
}

} // namespace
