#pragma once

#include "platform/graphics/CGGeometry.h"
#include "platform/ui/KeptPixels.h"
#include "platform/ui/UprightDamage.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class CALayer;
class CGContext;

namespace platform {

// A layer that lands turned or skewed on the screen (a screen swiped away on
// a turn, a spinning disc) is drawn upright into pixels at the screen's
// density, which are then turned onto the screen in one resampling pass.
// Drawn turned piece by piece, every fill, picture and text of its tree
// would take the graphics library's slow general transformed path; upright,
// they take the fast ones, and kept copies of the layers below still apply.
//
// The upright pixels are kept with the layer (its own turn and place do not
// change them): a swipe over a still screen only turns them again. When
// layers below it change, move or run animations, only where they stood and
// stand is drawn again. The copies are held here by layer, on the main
// thread, which draws all layers.
class TurnedLayerDraw {
public:
    // More pixels than a whole screen at scale 3 are drawn directly.
    static constexpr double kMostPixels = 1242.0 * 2208.0;

    // Whether the context's user space lands turned or skewed on its pixels.
    static bool isTurned(const CGContext& context);

    // The upright pixels kept for a layer, made when first asked for.
    static TurnedLayerDraw& of(const CALayer& layer);
    // Drops the pixels of a layer that is no longer turned or is going away.
    static void forget(const CALayer& layer);
    // The layer or one below it changed: its own pixels go stale, and those
    // of the layers above it where it stands.
    static void treeChanged(const CALayer& layer);
    // The layer moved within its parent: the pixels of the layers above it
    // go stale where it stands.
    static void placedElsewhere(const CALayer& layer);
    // The layer is about to move, hide or go away: the pixels of the layers
    // above it go stale where it stands now.
    static void willMove(const CALayer& layer);

    // How the clock changes a layer's drawing: the clock's time for a tree
    // with running animations (none for one at rest), and whether the
    // layer's own animations change its drawing (not only its place).
    struct Moment {
        std::optional<double> at;
        bool ownDrawing = false;
    };

    TurnedLayerDraw() = default;
    TurnedLayerDraw(const TurnedLayerDraw&) = delete;
    TurnedLayerDraw& operator=(const TurnedLayerDraw&) = delete;

    // Draws layer, whose user space in context is turned or skewed: draw
    // paints the layer on an upright context whose user space is the
    // layer's, and extent (in that space) holds all it paints. False, with
    // nothing drawn, for an upright user space or a drawing too large, which
    // the caller draws directly.
    bool draw(CGContext& context, const CALayer& layer, CGRect extent, Moment moment,
              const std::function<void(CGContext&)>& draw);

    // The upright pixels the last draw made anew (0 when it turned the kept
    // ones again).
    int64_t pixelsLastDrawn() const { return m_pixelsLastDrawn; }

private:
    // The layer's points ((left + i) / scale, (top + j) / scale) are the
    // upright pixels (i, j).
    struct Placement {
        double scale = 0;
        double left = 0, top = 0;
        int width = 0, height = 0;
        // Whether these pixels cover all of other's.
        bool holds(const Placement& other) const;
    };

    // None for a part too large; an empty one when no part shows.
    std::optional<Placement> placementFor(CGContext& context, CGRect extent) const;
    bool render(const Placement& placement, const std::function<void(CGContext&)>& draw);
    // Moves the kept pixels to a part they do not hold, at the same scale,
    // giving the boxes of the part they leave to draw. False when they cannot
    // move.
    bool moveTo(const Placement& placement, std::vector<KeptPixels::Box>& uncovered);
    bool renderPart(const std::vector<CGRect>& region, const std::vector<KeptPixels::Box>& uncovered,
                    const std::function<void(CGContext&)>& draw);

    KeptPixels m_pixels;
    std::optional<Placement> m_kept;
    std::optional<double> m_moment;
    UprightDamage m_damage;
    int64_t m_pixelsLastDrawn = 0;
};

} // namespace platform
