#include "platform/ui/KeptBackdrop.h"

#include "platform/graphics/CGContext.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/LayerOcclusion.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

namespace platform {

namespace {

KeptBackdrop* g_drawing = nullptr;
cairo_surface_t* g_screen = nullptr;

bool drawsOnScreen(const CGContext& context) {
    return cairo_get_group_target(context.cairo()) == g_screen;
}

// Copies the rectangle of whole device pixels from one image surface to
// another of the same size and format.
void copyPixels(cairo_surface_t* from, cairo_surface_t* to, CGRect rect) {
    const int width = cairo_image_surface_get_width(to), height = cairo_image_surface_get_height(to);
    const int x0 = std::clamp(static_cast<int>(rect.origin.x), 0, width);
    const int y0 = std::clamp(static_cast<int>(rect.origin.y), 0, height);
    const int x1 = std::clamp(static_cast<int>(CGRectGetMaxX(rect)), 0, width);
    const int y1 = std::clamp(static_cast<int>(CGRectGetMaxY(rect)), 0, height);
    if (x1 <= x0 || y1 <= y0)
        return;
    const int stride = cairo_image_surface_get_stride(to);
    const unsigned char* source = cairo_image_surface_get_data(from);
    unsigned char* target = cairo_image_surface_get_data(to);
    for (int y = y0; y < y1; ++y)
        std::memcpy(target + static_cast<size_t>(y) * stride + static_cast<size_t>(x0) * 4,
                    source + static_cast<size_t>(y) * stride + static_cast<size_t>(x0) * 4,
                    static_cast<size_t>(x1 - x0) * 4);
}

} // namespace

KeptBackdrop::~KeptBackdrop() {
    release();
}

// The surface stays for the next keeping: a screen's worth of new memory
// every time would cost that frame its pages.
void KeptBackdrop::drop() {
    m_first.reset();
    m_use = Use::None;
    m_kept.clear();
}

void KeptBackdrop::release() {
    drop();
    if (m_pixels)
        cairo_surface_destroy(m_pixels);
    m_pixels = nullptr;
}

KeptBackdrop::Use KeptBackdrop::plan(const std::vector<CALayer*>& roots,
                                     const std::unordered_set<const CALayer*>& changed, bool known, double now,
                                     const std::vector<CGRect>& region) {
    m_use = Use::None;
    m_region = region;
    m_treesBefore.clear();
    m_bodiesBefore.clear();
    const CALayer* last = m_lastFirst.lock().get();
    bool lastComesFirst = false;
    const CALayer* first = known ? firstChanging(roots, changed, now, last, lastComesFirst) : nullptr;
    m_lastFirst = first && servesAsPlace(*first) ? first->weak_from_this() : std::weak_ptr<const CALayer>();
    // Of the first changing layers of this frame and the last, the earlier:
    // nothing drawn before it changed in either.
    if (first && lastComesFirst && servesAsPlace(*last))
        first = last;
    if (!first || !servesAsPlace(*first)) {
        drop();
        return m_use;
    }
    const bool again = m_first.lock().get() == first;
    if (!again) {
        drop();
        m_first = first->weak_from_this();
        return m_use;
    }
    markDrawnBefore(roots, *first);
    m_use = !m_kept.empty() && holds(region) ? Use::PutBack : Use::Keep;
    return m_use;
}

// The first layer in drawing order that changed or runs an animation.
const CALayer* KeptBackdrop::firstChanging(const std::vector<CALayer*>& roots,
                                           const std::unordered_set<const CALayer*>& changed, double now,
                                           const CALayer* earlier, bool& earlierFirst) const {
    earlierFirst = false;
    std::function<const CALayer*(CALayer&)> visit = [&](CALayer& layer) -> const CALayer* {
        if (&layer == earlier)
            earlierFirst = true;
        // A layer just hidden changed where it was drawn.
        if (changed.count(&layer))
            return &layer;
        if (layer.isHidden())
            return nullptr;
        if (layer.tick(now))
            return &layer;
        for (const CALayer* sub : LayerOcclusion::drawingOrder(layer))
            if (const CALayer* found = visit(const_cast<CALayer&>(*sub)))
                return found;
        return nullptr;
    };
    for (CALayer* root : roots)
        if (const CALayer* found = visit(*root))
            return found;
    return nullptr;
}

// Not a window's own layer (nothing below it to keep), and with the screen's
// own pixels below it.
bool KeptBackdrop::servesAsPlace(const CALayer& layer) const {
    return layer.superlayer() && drawnStraightBelow(layer);
}

bool KeptBackdrop::drawnStraightBelow(const CALayer& first) const {
    for (const CALayer* above = first.superlayer(); above; above = above->superlayer())
        if (!LayerOcclusion::drawsStraight(*above, above->presentationState()))
            return false;
    return true;
}

// The trees drawn wholly before the first changing layer, and its ancestors,
// whose bodies are drawn before it.
void KeptBackdrop::markDrawnBefore(const std::vector<CALayer*>& roots, const CALayer& first) {
    std::vector<const CALayer*> path{&first};
    while (path.back()->superlayer())
        path.push_back(path.back()->superlayer());
    for (const CALayer* root : roots) {
        if (root == path.back())
            break;
        m_treesBefore.insert(root);
    }
    for (size_t i = path.size() - 1; i > 0; --i) {
        m_bodiesBefore.insert(path[i]);
        for (const CALayer* sub : LayerOcclusion::drawingOrder(*path[i])) {
            if (sub == path[i - 1])
                break;
            m_treesBefore.insert(sub);
        }
    }
}

bool KeptBackdrop::holds(const std::vector<CGRect>& region) const {
    return std::all_of(region.begin(), region.end(), [&](CGRect r) {
        return std::any_of(m_kept.begin(), m_kept.end(), [&](CGRect k) { return CGRectContainsRect(k, r); });
    });
}

// Pixels already made at this size may be kept ones: they stay as they are.
void KeptBackdrop::reserve(int width, int height) {
    if (m_pixels && cairo_image_surface_get_width(m_pixels) == width &&
        cairo_image_surface_get_height(m_pixels) == height)
        return;
    drop();
    if (!makePixels(width, height))
        return;
    cairo_surface_flush(m_pixels);
    std::memset(cairo_image_surface_get_data(m_pixels), 0,
                static_cast<size_t>(cairo_image_surface_get_stride(m_pixels)) * static_cast<size_t>(height));
    cairo_surface_mark_dirty(m_pixels);
}

// The surface for the pixels at this size, made unless it is there; false
// (and nothing held) when it cannot be made.
bool KeptBackdrop::makePixels(int width, int height) {
    if (m_pixels &&
        (cairo_image_surface_get_width(m_pixels) != width || cairo_image_surface_get_height(m_pixels) != height)) {
        cairo_surface_destroy(m_pixels);
        m_pixels = nullptr;
    }
    if (!m_pixels)
        m_pixels = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(m_pixels) != CAIRO_STATUS_SUCCESS) {
        release();
        return false;
    }
    return true;
}

void KeptBackdrop::keep(cairo_surface_t* screen) {
    const int width = cairo_image_surface_get_width(screen), height = cairo_image_surface_get_height(screen);
    if (!makePixels(width, height) ||
        cairo_image_surface_get_stride(m_pixels) != cairo_image_surface_get_stride(screen)) {
        release();
        return;
    }
    cairo_surface_flush(screen);
    cairo_surface_flush(m_pixels);
    for (const CGRect& r : m_region)
        copyPixels(screen, m_pixels, r);
    cairo_surface_mark_dirty(m_pixels);
    m_kept = m_region;
    // Kept once for the frames after this one.
    m_use = Use::None;
}

bool KeptBackdrop::keepWhole(int width, int height) {
    if (m_use != Use::Keep || m_kept.empty())
        return false;
    m_region.assign(1, CGRectMake(0, 0, width, height));
    return true;
}

void KeptBackdrop::putBack(cairo_surface_t* screen) const {
    cairo_surface_flush(screen);
    for (const CGRect& r : m_region)
        copyPixels(m_pixels, screen, r);
    cairo_surface_mark_dirty(screen);
}

KeptBackdrop::Drawing::Drawing(KeptBackdrop& backdrop, cairo_surface_t* screen) {
    if (backdrop.m_use == Use::None)
        return;
    g_drawing = &backdrop;
    g_screen = screen;
    if (backdrop.m_use == Use::PutBack)
        backdrop.putBack(screen);
}

KeptBackdrop::Drawing::~Drawing() {
    g_drawing = nullptr;
    g_screen = nullptr;
}

bool KeptBackdrop::skipsTree(const CALayer& layer, const CGContext& context) {
    return g_drawing && g_drawing->m_use == Use::PutBack && g_drawing->m_treesBefore.count(&layer) &&
           drawsOnScreen(context);
}

bool KeptBackdrop::skipsBody(const CALayer& layer, const CGContext& context) {
    return g_drawing && g_drawing->m_use == Use::PutBack && g_drawing->m_bodiesBefore.count(&layer) &&
           drawsOnScreen(context);
}

void KeptBackdrop::reached(const CALayer& layer, const CGContext& context) {
    if (g_drawing && g_drawing->m_use == Use::Keep && g_drawing->m_first.lock().get() == &layer &&
        drawsOnScreen(context))
        g_drawing->keep(g_screen);
}

} // namespace platform
