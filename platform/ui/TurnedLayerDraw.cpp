#include "platform/ui/TurnedLayerDraw.h"

#include "platform/graphics/BilinearBlit.h"
#include "platform/graphics/CGAffineTransform.h"
#include "platform/graphics/CGContext.h"
#include "platform/ui/LayerTable.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Scales closer than this are the same: turning the layer further moves
// the rounding of the screen's scale, not the density of its pixels.
constexpr double kSameScale = 1e-6;
// Moments closer than this are the same: a frame due on a tick and one
// asked for right after it read the clock through different sums.
constexpr double kSameMoment = 1e-6;

bool sameMoment(std::optional<double> a, std::optional<double> b) {
    return a && b ? std::abs(*a - *b) < kSameMoment : a.has_value() == b.has_value();
}

// The device pixels the context's target holds; for other targets, what the
// clip shows.
void deviceBounds(cairo_t* cr, double& x0, double& y0, double& x1, double& y1) {
    cairo_surface_t* target = cairo_get_group_target(cr);
    if (cairo_surface_get_type(target) == CAIRO_SURFACE_TYPE_IMAGE) {
        double dx = 0, dy = 0;
        cairo_surface_get_device_offset(target, &dx, &dy);
        x0 = -dx;
        y0 = -dy;
        x1 = cairo_image_surface_get_width(target) - dx;
        y1 = cairo_image_surface_get_height(target) - dy;
        return;
    }
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
    cairo_restore(cr);
}

// The part of the user space that lands on the target's pixels, with a
// margin for the resampling's reach. Not only what the clip shows: a frame
// that redraws a damaged region and the full frame after it at the same
// moment then share one upright drawing.
CGRect visiblePart(cairo_t* cr, double margin) {
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    double x0, y0, x1, y1;
    deviceBounds(cr, x0, y0, x1, y1);
    const CGAffineTransform back = CGAffineTransformInvert({m.xx, m.yx, m.xy, m.yy, m.x0, m.y0});
    return CGRectInset(CGRectApplyAffineTransform(CGRectMake(x0, y0, x1 - x0, y1 - y0), back), -margin,
                       -margin);
}

} // namespace

bool TurnedLayerDraw::isTurned(const CGContext& context) {
    cairo_matrix_t m;
    cairo_get_matrix(context.cairo(), &m);
    return m.xy != 0 || m.yx != 0;
}

TurnedLayerDraw& TurnedLayerDraw::of(const CALayer& layer) {
    return LayerTable<TurnedLayerDraw>::of(layer);
}

void TurnedLayerDraw::forget(const CALayer& layer) {
    LayerTable<TurnedLayerDraw>::forget(layer);
}

void TurnedLayerDraw::treeChanged(const CALayer& layer) {
    LayerTable<TurnedLayerDraw>::forEachLayerUp(layer, [&](const CALayer& root, TurnedLayerDraw& turned) {
        if (&root == &layer)
            turned.m_damage.all();
        else
            turned.m_damage.changed(layer);
    });
}

void TurnedLayerDraw::placedElsewhere(const CALayer& layer) {
    LayerTable<TurnedLayerDraw>::forEachLayerUp(layer, [&](const CALayer& root, TurnedLayerDraw& turned) {
        if (&root != &layer)
            turned.m_damage.changed(layer);
    });
}

void TurnedLayerDraw::willMove(const CALayer& layer) {
    LayerTable<TurnedLayerDraw>::forEachLayerUp(layer, [&](const CALayer& root, TurnedLayerDraw& turned) {
        if (&root != &layer)
            turned.m_damage.willMove(layer, root);
    });
}

// The part of the extent that lands on the target, on a pixel grid fixed to the
// layer, so that what is drawn below lands on the same pixels frame after
// frame.
std::optional<TurnedLayerDraw::Placement> TurnedLayerDraw::placementFor(CGContext& context,
                                                                        CGRect extent) const {
    cairo_matrix_t m;
    cairo_get_matrix(context.cairo(), &m);
    // Pixels per point of the upright drawing: the most a point spans on the screen.
    double scale = std::max(std::hypot(m.xx, m.yx), std::hypot(m.xy, m.yy));
    if (!std::isfinite(scale) || scale <= 0)
        return std::nullopt;
    if (m_kept && std::abs(scale / m_kept->scale - 1) < kSameScale)
        scale = m_kept->scale;
    const CGRect part = CGRectIntersection(extent, visiblePart(context.cairo(), 2 / scale));
    if (CGRectIsEmpty(part))
        return Placement{};
    Placement placement;
    placement.scale = scale;
    placement.left = std::floor(part.origin.x * scale);
    placement.top = std::floor(part.origin.y * scale);
    const double right = std::ceil(CGRectGetMaxX(part) * scale),
                 bottom = std::ceil(CGRectGetMaxY(part) * scale);
    if ((right - placement.left) * (bottom - placement.top) > kMostPixels)
        return std::nullopt;
    placement.width = static_cast<int>(right - placement.left);
    placement.height = static_cast<int>(bottom - placement.top);
    return placement;
}

bool TurnedLayerDraw::Placement::holds(const Placement& other) const {
    return scale == other.scale && left <= other.left && top <= other.top &&
           left + width >= other.left + other.width && top + height >= other.top + other.height;
}

// A screen swiped away shows less of itself on each frame: the pixels kept
// of the larger part serve, brought up to date where its tree changed. A
// part they do not hold takes them along (moveTo).
bool TurnedLayerDraw::draw(CGContext& context, const CALayer& layer, CGRect extent, Moment moment,
                           const std::function<void(CGContext&)>& draw) {
    if (!isTurned(context) || CGRectIsEmpty(extent))
        return false;
    auto placement = placementFor(context, extent);
    if (!placement)
        return false;
    if (placement->width == 0)
        return true;
    const bool clockMoved = !sameMoment(m_moment, moment.at);
    std::vector<KeptPixels::Box> uncovered;
    if (!m_kept || (clockMoved && moment.ownDrawing) ||
        (!m_kept->holds(*placement) && !moveTo(*placement, uncovered)))
        m_damage.all();
    auto animated = moment.at ? UprightDamage::animatedBelow(layer) : std::vector<CGRect>{};
    // A change made while the tree draws is left for the next draw.
    auto region = m_damage.take(layer, clockMoved, animated);
    const bool drawn = region ? renderPart(*region, uncovered, draw) : render(*placement, draw);
    if (!drawn) {
        m_damage.all();
        return false;
    }
    m_damage.drawn(std::move(animated));
    m_moment = moment.at;
    const Placement& kept = *m_kept;
    cairo_matrix_t toUser;
    cairo_matrix_init(&toUser, 1 / kept.scale, 0, 0, 1 / kept.scale, kept.left / kept.scale,
                      kept.top / kept.scale);
    BilinearBlit::composite(context.cairo(), m_pixels.surface(), toUser);
    return true;
}

bool TurnedLayerDraw::render(const Placement& placement, const std::function<void(CGContext&)>& draw) {
    cairo_matrix_t placed;
    cairo_matrix_init(&placed, placement.scale, 0, 0, placement.scale, -placement.left, -placement.top);
    if (m_pixels.redraw(placement.width, placement.height, placement.scale, placed, draw))
        m_kept = placement;
    else
        m_kept.reset();
    m_pixelsLastDrawn = m_kept ? int64_t{placement.width} * placement.height : 0;
    return m_kept.has_value();
}

// A screen swiped away on a turn about a point far below shows a part of
// itself a pixel narrower and a pixel taller on each frame: the kept pixels
// move to the new part, and only the pixels it adds are drawn, not all.
bool TurnedLayerDraw::moveTo(const Placement& placement, std::vector<KeptPixels::Box>& uncovered) {
    const Placement& kept = *m_kept;
    if (placement.scale != kept.scale)
        return false;
    const int dx = static_cast<int>(placement.left - kept.left), dy = static_cast<int>(placement.top - kept.top);
    if (!m_pixels.shift(dx, dy, placement.width, placement.height)) {
        m_kept.reset();
        return false;
    }
    // The kept part, in the new part's pixels, and the bands around it.
    const int x0 = std::clamp(-dx, 0, placement.width), x1 = std::clamp(kept.width - dx, x0, placement.width);
    const int y0 = std::clamp(-dy, 0, placement.height), y1 = std::clamp(kept.height - dy, y0, placement.height);
    const KeptPixels::Box bands[] = {{0, 0, placement.width, y0},
                                     {0, y1, placement.width, placement.height - y1},
                                     {0, y0, x0, y1 - y0},
                                     {x1, y0, placement.width - x1, y1 - y0}};
    for (const KeptPixels::Box& band : bands)
        if (band.width > 0 && band.height > 0)
            uncovered.push_back(band);
    m_kept = placement;
    return true;
}

// The kept pixels under the region (in the layer's user space), in whole
// pixels, and the uncovered boxes: the union of its rectangles, not their
// bounding box, as things moving side by side (bubbles in lanes) would span
// most of the drawing.
bool TurnedLayerDraw::renderPart(const std::vector<CGRect>& region,
                                 const std::vector<KeptPixels::Box>& uncovered,
                                 const std::function<void(CGContext&)>& draw) {
    const Placement& kept = *m_kept;
    auto pixel = [&](double points, double origin, int size, double (*round)(double)) {
        return static_cast<int>(std::clamp(round(points * kept.scale - origin), 0.0, static_cast<double>(size)));
    };
    cairo_region_t* pixels = cairo_region_create();
    for (const CGRect& r : region) {
        const int x0 = pixel(r.origin.x, kept.left, kept.width, std::floor);
        const int y0 = pixel(r.origin.y, kept.top, kept.height, std::floor);
        const int x1 = pixel(CGRectGetMaxX(r), kept.left, kept.width, std::ceil);
        const int y1 = pixel(CGRectGetMaxY(r), kept.top, kept.height, std::ceil);
        if (x1 > x0 && y1 > y0) {
            const cairo_rectangle_int_t box{x0, y0, x1 - x0, y1 - y0};
            cairo_region_union_rectangle(pixels, &box);
        }
    }
    for (const KeptPixels::Box& box : uncovered) {
        const cairo_rectangle_int_t r{box.x, box.y, box.width, box.height};
        cairo_region_union_rectangle(pixels, &r);
    }
    std::vector<KeptPixels::Box> boxes(static_cast<size_t>(cairo_region_num_rectangles(pixels)));
    m_pixelsLastDrawn = 0;
    for (size_t i = 0; i < boxes.size(); ++i) {
        cairo_rectangle_int_t box;
        cairo_region_get_rectangle(pixels, static_cast<int>(i), &box);
        boxes[i] = {box.x, box.y, box.width, box.height};
        m_pixelsLastDrawn += int64_t{box.width} * box.height;
    }
    cairo_region_destroy(pixels);
    if (boxes.empty())
        return true;
    cairo_matrix_t placed;
    cairo_matrix_init(&placed, kept.scale, 0, 0, kept.scale, -kept.left, -kept.top);
    return m_pixels.redrawPart(boxes, kept.scale, placed, draw);
}

} // namespace platform
