#pragma once

#include "platform/graphics/CGGeometry.h"

#include <optional>

class CALayer;

namespace platform {

// Where a layer paints on the screen, as drawn now (presentation values): its
// rectangle with border and shadow, with its sublayers unless it masks them,
// cut by every masking ancestor. None when the layer is not on the screen
// (its root is not the root layer given).
class LayerExtent {
public:
    static std::optional<CGRect> onScreen(const CALayer& layer, const CALayer& screenRoot);
    // In the layer's own bounds coordinates.
    static CGRect ofSubtree(const CALayer& layer);
};

} // namespace platform
