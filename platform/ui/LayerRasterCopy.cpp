/*
 * Keeps a layer tree's drawing as pixels and paints them again while neither the tree nor its
 * placement on the pixel grid has changed. Each draw works out the device pixel box and compares
 * it with the kept placement, rendering anew only on a mismatch or after a change marked the copy
 * stale. A false result means nothing was painted here.
 */
#include "platform/ui/LayerRasterCopy.h"

#include "platform/graphics/CGContext.h"
#include "platform/ui/LayerTable.h"

#include <cairo.h>

#include <cmath>

namespace platform {

namespace {

// Translations that differ by less than this share their pixels: the
// difference cannot change a rounded coverage value.
constexpr double kSamePlace = 1e-4;

} // namespace

LayerRasterCopy& LayerRasterCopy::of(const CALayer& layer) {
    return LayerTable<LayerRasterCopy>::of(layer);
}

void LayerRasterCopy::forget(const CALayer& layer) {
    LayerTable<LayerRasterCopy>::forget(layer);
}

void LayerRasterCopy::treeChanged(const CALayer& layer) {
    LayerTable<LayerRasterCopy>::forEachUp(layer, [](LayerRasterCopy& copy) { copy.m_stale = true; });
}

// Offsets are relative to the box's corner, so a move by whole pixels still matches, while a move
// by half a pixel does not.
bool LayerRasterCopy::Placement::matches(const Placement& other) const {
    return scale == other.scale && width == other.width && height == other.height &&
           std::abs(offsetX - other.offsetX) < kSamePlace && std::abs(offsetY - other.offsetY) < kSamePlace;
}

bool LayerRasterCopy::draw(cairo_t* cr, CGRect extent, const std::function<void(CGContext&)>& draw) {
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    // Rotated, skewed or unevenly scaled drawing would not land on the kept pixel grid.
    if (m.xy != 0 || m.yx != 0 || m.xx <= 0 || m.xx != m.yy || CGRectIsEmpty(extent))
        return false;
    // The tolerance keeps rounding noise from adding a pixel column: an edge at 19.99999 counts as
    // 20, not 19.
    const double left = std::floor(m.xx * extent.origin.x + m.x0 + kSamePlace);
    const double top = std::floor(m.yy * extent.origin.y + m.y0 + kSamePlace);
    const double right = std::ceil(m.xx * CGRectGetMaxX(extent) + m.x0 - kSamePlace);
    const double bottom = std::ceil(m.yy * CGRectGetMaxY(extent) + m.y0 - kSamePlace);
    if (right <= left || bottom <= top || (right - left) * (bottom - top) > kMostPixels)
        return false;
    // At scale 2 with no translation, an extent starting at x 10.25 lies at pixel 20.5, so left is
    // 20 and offsetX is -20; rendering then puts that edge at 0.5 in the copy.
    Placement placement{m.xx, m.x0 - left, m.y0 - top, static_cast<int>(right - left),
                        static_cast<int>(bottom - top)};
    if (m_stale || !m_kept || !m_kept->matches(placement)) {
        render(placement, draw);
        if (!m_kept)
            return false;
    }
    cairo_save(cr);
    // The box is already in device pixels, so the scale must not apply again; the copy then lands
    // pixel for pixel.
    cairo_identity_matrix(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, left, top, placement.width, placement.height);
    cairo_set_source_surface(cr, m_pixels.surface(), left, top);
    cairo_fill(cr);
    cairo_restore(cr);
    return true;
}

void LayerRasterCopy::render(const Placement& placement, const std::function<void(CGContext&)>& draw) {
    // A change made while the tree draws leaves the new pixels stale.
    m_stale = false;
    cairo_matrix_t placed;
    cairo_matrix_init(&placed, placement.scale, 0, 0, placement.scale, placement.offsetX, placement.offsetY);
    // After a failed redraw no placement is kept, so draw() returns false and its next call tries
    // again.
    if (m_pixels.redraw(placement.width, placement.height, placement.scale, placed, draw))
        m_kept = placement;
    else
        m_kept.reset();
}

} // namespace platform
