/*
 * Sets up a particle layer for one of three effects. The constructor places the emitter by type,
 * applies the settings common to the effects, and then has one of the make methods build the
 * cells. The sparks are built with a birth rate of zero, and showEmitterCells later reaches them
 * by cell name, so the names in makeSparks and the key paths there must stay the same.
 */
#include "ui/Common/VLAnimation/VLEmitterLayer.h"

#include "base/Tools/GlobalFunctions.h"
#include "base/category/UIImage+Extended.h"
#include "platform/graphics/UIScreen.h"
#include "ui/Common/VLAnimation/VLRandomSource.h"

#include <numbers>
#include <string>

namespace {

using Cell = std::shared_ptr<CAEmitterCell>;

// The name is the key by which a cell can later be found in an "emitterCells.<name>" key path.
Cell cellNamed(const std::string& name, const std::string& picture) {
    auto cell = CAEmitterCell::emitterCell();
    cell->name = name;
    cell->contents = imageFromCacheWithName(picture);
    return cell;
}

} // namespace

VLEmitterLayer::VLEmitterLayer(unsigned type) : m_emitterLayerType(type) {
    const CGSize screen = screenSize();
    const double w = screen.width, h = screen.height;
    switch (type) {
    case 0:
        setEmitterPosition(CGPointMake(w / 2, h - 100));
        setEmitterSize(CGSizeMake(2, 2));
        setEmitterShape(kCAEmitterLayerLine);
        break;
    case 1:
        setEmitterPosition(CGPointMake(w / 2, h / 2));
        setEmitterSize(CGSizeMake(w, h));
        setEmitterShape(kCAEmitterLayerRectangle);
        break;
    case 2:
        // On a 400 by 800 screen the centre is (800, -200), so stars are born between x 600 and
        // 1000, right of the screen, and fly in towards the lower left.
        setEmitterPosition(CGPointMake(w + h / 2, -w / 2));
        setEmitterSize(CGSizeMake(w, h));
        setEmitterShape(kCAEmitterLayerRectangle);
        break;
    // Other types keep the layer's own position, size and shape, and get no cells below.
    default:
        break;
    }
    setEmitterMode(kCAEmitterLayerVolume);
    setRenderMode(kCAEmitterLayerAdditive);
    // Drawn from the shared source, so seeding that source before creating the layer also fixes
    // this seed.
    setSeed(static_cast<uint32_t>(VLRandomSource::shared().uniform(1, 100)));
    if (type == 0)
        makeSparks();
    else if (type == 1)
        makeBlinkingStars();
    else if (type == 2)
        makeFallingStars();
}

void VLEmitterLayer::makeSparks() {
    std::vector<Cell> cells;
    for (int i = 1; i <= 5; ++i) {
        auto cell = cellNamed("cell" + std::to_string(i), "EmitterCell" + std::to_string(i));
        // No sparks appear until showEmitterCells sets a rate.
        cell->birthRate = 0;
        cell->emissionRange = 0.4712389;
        cell->emissionLongitude = -1;
        cell->velocity = 380;
        cell->velocityRange = 100;
        cell->xAcceleration = 320;
        cell->lifetime = 2.52;
        cell->scale = 0.5;
        cell->scaleRange = 0.3;
        // Over a life of 2.52 seconds this takes away about 0.5 of the alpha, so a spark is still
        // half visible when it ends.
        cell->alphaSpeed = -0.2;
        cell->spinRange = std::numbers::pi;
        // The first cell keeps its picture's own colours; the others vary theirs from spark to
        // spark.
        if (i > 1) {
            cell->redRange = 0.5;
            cell->greenRange = 1;
            cell->blueRange = 1;
        }
        cells.push_back(cell);
    }
    setEmitterCells(std::move(cells));
}

void VLEmitterLayer::makeBlinkingStars() {
    struct Star {
        const char* name;
        const char* picture;
        double birthRate;
        double lifetime;
    };
    const Star stars[] = {{"cell1", "blink1", 0.2, 3},
                          {"cell2", "blink2", 0.3, 3},
                          {"cell3", "blink5", 0.8, 3},
                          {"cell6", "blink3", 0.5, 3},
                          {"cell7", "blink4", 0.6, 5}};
    std::vector<Cell> cells;
    for (const Star& star : stars) {
        auto cell = cellNamed(star.name, star.picture);
        cell->birthRate = star.birthRate;
        cell->lifetime = star.lifetime;
        cell->lifetimeRange = 0.5;
        cell->color = UIColor::whiteColor();
        // Takes a full alpha to zero in exactly the nominal lifetime: -1/3 a second for 3 seconds,
        // -0.2 for 5.
        cell->alphaSpeed = -1 / star.lifetime;
        // The list is still empty for the first star, so only the later ones start at varying
        // alphas.
        if (cells.size() > 0)
            cell->alphaRange = 0.5;
        cells.push_back(cell);
    }
    setEmitterCells(std::move(cells));
}

void VLEmitterLayer::makeFallingStars() {
    struct Star {
        const char* name;
        const char* picture;
        double birthRate;
        double velocity;
        double acceleration;
    };
    const Star stars[] = {{"cell4", "star1", 1.2, 300, 100}, {"cell5", "star2", 0.8, 200, 150}};
    std::vector<Cell> cells;
    for (const Star& star : stars) {
        auto cell = cellNamed(star.name, star.picture);
        cell->birthRate = star.birthRate;
        cell->lifetime = 3;
        cell->lifetimeRange = 0.5;
        cell->scale = 0.4;
        cell->scaleRange = 0.1;
        cell->velocity = star.velocity;
        cell->velocityRange = 100;
        // Equal amounts left and down point the same way as the emission angle of 135 degrees, so
        // the stars gain speed along a straight path instead of curving.
        cell->xAcceleration = -star.acceleration;
        cell->yAcceleration = star.acceleration;
        cell->color = UIColor::whiteColor();
        cell->emissionLongitude = 3 * std::numbers::pi / 4;
        cell->alphaRange = 0.5;
        cell->alphaSpeed = 1 / cell->lifetime;
        cells.push_back(cell);
    }
    setEmitterCells(std::move(cells));
}

void VLEmitterLayer::showEmitterCells(bool show, double top) {
    setEmitterPosition(CGPointMake(0.2 * screenSize().width, top));
    m_isShow = show;
    const double rates[] = {10, 8, 9, 11, 7};
    for (int i = 0; i < 5; ++i)
        setValueForKeyPath("emitterCells.cell" + std::to_string(i + 1) + ".birthRate", show ? rates[i] : 0);
}
