#include "platform/ui/LayerRasterCopy.h"

#include "platform/graphics/CGContext.h"
#include "platform/ui/CALayer.h"

#include <cairo.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <unordered_map>

namespace platform {

namespace {

// Translations that differ by less than this share their pixels: the
// difference cannot change a rounded coverage value.
constexpr double kSamePlace = 1e-4;

std::unordered_map<const CALayer*, std::unique_ptr<LayerRasterCopy>>& copies() {
    // Never destroyed: layers may go away during the program's exit.
    static auto* copies = new std::unordered_map<const CALayer*, std::unique_ptr<LayerRasterCopy>>();
    return *copies;
}

} // namespace

LayerRasterCopy& LayerRasterCopy::of(const CALayer& layer) {
    auto& copy = copies()[&layer];
    if (!copy)
        copy = std::make_unique<LayerRasterCopy>();
    return *copy;
}

void LayerRasterCopy::forget(const CALayer& layer) {
    if (!copies().empty())
        copies().erase(&layer);
}

void LayerRasterCopy::treeChanged(const CALayer& layer) {
    auto& all = copies();
    if (all.empty())
        return;
    for (const CALayer* l = &layer; l; l = l->superlayer())
        if (auto found = all.find(l); found != all.end())
            found->second->m_stale = true;
}

LayerRasterCopy::~LayerRasterCopy() {
    if (m_surface)
        cairo_surface_destroy(m_surface);
}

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
    const double left = std::floor(m.xx * extent.origin.x + m.x0 + kSamePlace);
    const double top = std::floor(m.yy * extent.origin.y + m.y0 + kSamePlace);
    const double right = std::ceil(m.xx * CGRectGetMaxX(extent) + m.x0 - kSamePlace);
    const double bottom = std::ceil(m.yy * CGRectGetMaxY(extent) + m.y0 - kSamePlace);
    if (right <= left || bottom <= top || (right - left) * (bottom - top) > kMostPixels)
        return false;
    Placement placement{m.xx, m.x0 - left, m.y0 - top, static_cast<int>(right - left),
                        static_cast<int>(bottom - top)};
    if (m_stale || !m_kept || !m_kept->matches(placement)) {
        render(placement, draw);
        if (!m_surface)
            return false;
    }
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, left, top, placement.width, placement.height);
    cairo_set_source_surface(cr, m_surface, left, top);
    cairo_fill(cr);
    cairo_restore(cr);
    return true;
}

void LayerRasterCopy::render(const Placement& placement, const std::function<void(CGContext&)>& draw) {
    if (!m_surface || cairo_image_surface_get_width(m_surface) != placement.width ||
        cairo_image_surface_get_height(m_surface) != placement.height) {
        if (m_surface)
            cairo_surface_destroy(m_surface);
        m_surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, placement.width, placement.height);
        if (cairo_surface_status(m_surface) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(m_surface);
            m_surface = nullptr;
            m_kept.reset();
            return;
        }
    } else {
        cairo_surface_flush(m_surface);
        std::memset(cairo_image_surface_get_data(m_surface), 0,
                    static_cast<size_t>(cairo_image_surface_get_stride(m_surface)) * placement.height);
        cairo_surface_mark_dirty(m_surface);
    }
    // A change made while the tree draws leaves the new pixels stale.
    m_stale = false;
    {
        CGContext context(m_surface, placement.scale);
        cairo_matrix_t placed;
        cairo_matrix_init(&placed, placement.scale, 0, 0, placement.scale, placement.offsetX,
                          placement.offsetY);
        cairo_set_matrix(context.cairo(), &placed);
        draw(context);
    }
    cairo_surface_flush(m_surface);
    m_kept = placement;
}

} // namespace platform
