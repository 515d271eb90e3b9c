#pragma once

#include "platform/graphics/CGGeometry.h"
#include "platform/ui/KeptPixels.h"

#include <functional>
#include <optional>

class CALayer;
class CGContext;
typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace platform {

// A layer's drawing kept as device pixels. A layer whose tree has not changed
// since the last frame is put on the screen with one copy of the kept pixels
// instead of being drawn again piece by piece: a rounded mask over a picture,
// a blurred shadow or a cell full of labels then costs a copy per frame while
// a list scrolls.
//
// Pixels are kept for an upright draw at the context's scale. Each draw of
// such a layer goes through the kept pixels, new or not, so a frame drawn
// from them shows exactly what the frame that made them showed. The copies
// are held here by layer, on the main thread, which draws all layers.
class LayerRasterCopy {
public:
    // More pixels than a whole screen at scale 3 are not worth keeping.
    static constexpr double kMostPixels = 1242.0 * 2208.0;

    // The copy kept for a layer, made when first asked for.
    static LayerRasterCopy& of(const CALayer& layer);
    // Drops the copy of a layer that keeps none any more or is going away.
    static void forget(const CALayer& layer);
    // The layer or one below it changed: its copy and those of the layers
    // above it go stale.
    static void treeChanged(const CALayer& layer);

    LayerRasterCopy() = default;
    LayerRasterCopy(const LayerRasterCopy&) = delete;
    LayerRasterCopy& operator=(const LayerRasterCopy&) = delete;

    // Puts the drawing of `extent` (in the context's user space) on cr: from
    // the kept pixels when they are not stale and were made for the same
    // placement, else by calling draw on a context of new pixels that are then
    // kept. False, with nothing drawn, for a draw that cannot be kept
    // (rotated, skewed, too large), which the caller makes directly.
    bool draw(cairo_t* cr, CGRect extent, const std::function<void(CGContext&)>& draw);

private:
    // Where the kept pixels apply: the scale, where the user-space origin
    // falls within the surface's first pixel, and the size.
    struct Placement {
        double scale = 0;
        double offsetX = 0, offsetY = 0;
        int width = 0, height = 0;
        bool matches(const Placement& other) const;
    };

    void render(const Placement& placement, const std::function<void(CGContext&)>& draw);

    KeptPixels m_pixels;
    std::optional<Placement> m_kept;
    bool m_stale = true;
};

} // namespace platform
