#include "platform/ui/BackdropFrost.h"

#include "platform/graphics/BoxBlur.h"
#include "platform/graphics/CGContext.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// A frost is blurred at a fraction of the screen's resolution: an edge
// spread over this many of its pixels loses nothing a person would see once
// it is scaled back up, at a sixteenth of the work at scale 2.
constexpr double kSpreadPixels = 6;

struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
};

// The device pixels the box touches on an upright context, within a
// surface of width x height pixels.
PixelBox pixelsUnder(const cairo_matrix_t& m, CGRect box, int width, int height) {
    const double ax = m.xx * box.origin.x + m.x0, bx = m.xx * CGRectGetMaxX(box) + m.x0;
    const double ay = m.yy * box.origin.y + m.y0, by = m.yy * CGRectGetMaxY(box) + m.y0;
    PixelBox p;
    p.x0 = std::max(0, static_cast<int>(std::floor(std::min(ax, bx))));
    p.y0 = std::max(0, static_cast<int>(std::floor(std::min(ay, by))));
    p.x1 = std::min(width, static_cast<int>(std::ceil(std::max(ax, bx))));
    p.y1 = std::min(height, static_cast<int>(std::ceil(std::max(ay, by))));
    return p;
}

// The pixels of `from` inside p, shrunk by `factor`, with a margin of
// `margin` shrunk pixels on every side that repeats the nearest edge: the
// blur then spreads the box's own colours to its edges instead of fading
// them into nothing.
cairo_surface_t* shrunkWithEdgeMargin(cairo_surface_t* from, const PixelBox& p, int factor, int margin) {
    const int w = p.x1 - p.x0, h = p.y1 - p.y0;
    cairo_surface_t* small = cairo_image_surface_create(
        CAIRO_FORMAT_ARGB32, (w + factor - 1) / factor + 2 * margin, (h + factor - 1) / factor + 2 * margin);
    cairo_surface_t* part = cairo_surface_create_for_rectangle(from, p.x0, p.y0, w, h);
    cairo_t* cr = cairo_create(small);
    cairo_scale(cr, 1.0 / factor, 1.0 / factor);
    cairo_translate(cr, margin * factor, margin * factor);
    cairo_set_source_surface(cr, part, 0, 0);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(part);
    cairo_surface_flush(small);
    return small;
}

} // namespace

void BackdropFrost::frost(CGContext& context, CGRect box, double cornerRadius, double spread) {
    cairo_t* cr = context.cairo();
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    if (m.xy != 0 || m.yx != 0 || spread <= 0 || CGRectIsEmpty(box))
        return;
    // The context's own surface, under any group its drawing is gathered in.
    // Its pixels must stand where its device space does.
    cairo_surface_t* surface = cairo_get_target(cr);
    double dx = 0, dy = 0;
    cairo_surface_get_device_offset(surface, &dx, &dy);
    if (cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE || dx != 0 || dy != 0)
        return;
    cairo_surface_flush(surface);
    const PixelBox under =
        pixelsUnder(m, box, cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface));
    if (under.empty())
        return;
    const double spreadPixels = spread * std::abs(m.xx);
    const int factor = std::max(1, static_cast<int>(spreadPixels / kSpreadPixels));
    const int pass = BoxBlur::passRadiusForSpread(spreadPixels / factor);
    const int margin = 3 * pass;
    cairo_surface_t* frosted = shrunkWithEdgeMargin(surface, under, factor, margin);
    if (cairo_surface_status(frosted) == CAIRO_STATUS_SUCCESS) {
        BoxBlur::blurARGB32(cairo_image_surface_get_data(frosted), cairo_image_surface_get_width(frosted),
                            cairo_image_surface_get_height(frosted), cairo_image_surface_get_stride(frosted),
                            pass);
        cairo_surface_mark_dirty(frosted);
        cairo_save(cr);
        context.beginPath();
        context.addRoundedRect(box, cornerRadius);
        cairo_clip(cr);
        cairo_identity_matrix(cr);
        cairo_translate(cr, under.x0 - margin * factor, under.y0 - margin * factor);
        cairo_scale(cr, factor, factor);
        cairo_set_source_surface(cr, frosted, 0, 0);
        cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
        cairo_paint(cr);
        cairo_restore(cr);
    }
    cairo_surface_destroy(frosted);
}

} // namespace platform
