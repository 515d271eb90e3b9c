/*
 * Maps a rectangle through the Cairo matrix and rounds its edges, not its size, so rectangles
 * sharing an edge still meet on the device.
 */
#include "platform/graphics/DevicePlacement.h"

#include <cairo.h>

#include <cmath>

namespace platform {

std::optional<DevicePlacement> DevicePlacement::of(cairo_t* cr, CGRect rect) {
    cairo_matrix_t ctm;
    cairo_get_matrix(cr, &ctm);
    if (ctm.xy != 0 || ctm.yx != 0 || ctm.xx <= 0 || ctm.yy <= 0)
        return std::nullopt;
    DevicePlacement place;
    place.left = std::round(ctm.xx * rect.origin.x + ctm.x0);
    place.top = std::round(ctm.yy * rect.origin.y + ctm.y0);
    const double right = std::round(ctm.xx * CGRectGetMaxX(rect) + ctm.x0);
    const double bottom = std::round(ctm.yy * CGRectGetMaxY(rect) + ctm.y0);
    // The negated comparisons also reject NaN, and the area limit keeps both sides within int for
    // the casts below.
    if (!(right > place.left) || !(bottom > place.top) || (right - place.left) * (bottom - place.top) > 16e6)
        return std::nullopt;
    place.width = static_cast<int>(right - place.left);
    place.height = static_cast<int>(bottom - place.top);
    return place;
}

} // namespace platform
