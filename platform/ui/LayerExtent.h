#pragma once

#include "platform/graphics/CGGeometry.h"

#include <functional>
#include <optional>

class CALayer;

namespace platform {

struct LayerState;

// Where a layer paints on the screen, as drawn now (presentation values): its
// rectangle with border and shadow, with its sublayers unless it masks them,
// cut by every masking ancestor. None when the layer is not on the screen
// (its root is not the root layer given).
class LayerExtent {
public:
    static std::optional<CGRect> onScreen(const CALayer& layer, const CALayer& screenRoot);
    // The same for a layer whose own drawing reaches the box `drawn` (in its
    // bounds coordinates) past its extent.
    static std::optional<CGRect> onScreen(const CALayer& layer, const CALayer& screenRoot, CGRect drawn);
    // The same in the bounds coordinates of an ancestor; none when the layer
    // is hidden, cut away or not below it.
    static std::optional<CGRect> inAncestor(const CALayer& layer, const CALayer& ancestor);
    // Whether all the layer's tree draws lies within its extent: no shown
    // layer of it draws on its own past its rectangle (particles).
    static bool boundsDrawing(const CALayer& layer);
    // In the layer's own bounds coordinates.
    static CGRect ofSubtree(const CALayer& layer);
    // The same from the layer's presentation state, with each sublayer's
    // extent in the layer's bounds coordinates given by sublayerExtent (a
    // caller that asks for every layer of a tree works each out once).
    static CGRect ofSubtree(const CALayer& layer, const LayerState& state,
                            const std::function<CGRect(const CALayer&)>& sublayerExtent);
    // The box around rect, given in a layer's bounds, in its superlayer.
    static CGRect inSuperlayer(const LayerState& state, CGRect rect);

private:
    // rect, in the layer's bounds coordinates, carried up into the ancestor's.
    static std::optional<CGRect> carried(const CALayer& layer, const CALayer& ancestor, CGRect rect);
    // A root of the screen that is drawn: a window's layer, not hidden.
    static bool showsOnScreen(const CALayer& screenRoot);
    // The same up to a screen's root and onto the screen.
    static std::optional<CGRect> carriedToScreen(const CALayer& layer, const CALayer& screenRoot,
                                                 CGRect rect);
};

} // namespace platform
