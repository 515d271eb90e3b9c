#pragma once

#include "platform/graphics/CGGeometry.h"

#include <optional>

typedef struct _cairo cairo_t;

namespace platform {

// Where a rectangle drawn upright lands on the device, moved onto whole
// pixels (at most half a pixel): pixels composed once for that place are
// then put on with one aligned copy.
struct DevicePlacement {
    double left = 0, top = 0;
    int width = 0, height = 0;

    // None for a turned, skewed, flipped, empty or huge draw.
    static std::optional<DevicePlacement> of(cairo_t* cr, CGRect rect);
};

} // namespace platform
