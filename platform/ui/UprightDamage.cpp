/*
 * Gathers the places where a layer tree's drawing has gone stale and hands them over as rectangles
 * in the root's user space. Between draws, willMove stores a layer's extent at once, while changed
 * stores a weak reference that take resolves when the drawing is updated. take empties both lists,
 * then adds animated and shadowed extents. Its nullopt means redraw everything; an empty vector
 * means nothing is stale.
 */
#include "platform/ui/UprightDamage.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/LayerExtent.h"

#include <algorithm>

namespace platform {

namespace {

// A layer's extent in root's user space.
std::optional<CGRect> extentIn(const CALayer& layer, const CALayer& root) {
    auto extent = LayerExtent::inAncestor(layer, root);
    if (!extent)
        return std::nullopt;
    // Subtracting the shown bounds origin makes the root's top left zero: with an origin of (0,
    // 100), an extent at y 130 becomes y 30.
    const CGPoint origin = root.presentationState().bounds.origin;
    return CGRectOffset(*extent, -origin.x, -origin.y);
}

// The extents of the layers below layer that run animations of their own (an
// extent holds the sublayers). False when one may draw past its extent.
bool addAnimated(const CALayer& layer, const CALayer& root, double now, std::vector<CGRect>& extents) {
    for (const auto& sub : layer.sublayers()) {
        if (sub->isHidden())
            continue;
        // A layer whose tick returns false adds no extent, but its sublayers may still move, so
        // the walk goes on below it.
        if (!sub->tick(now)) {
            if (!addAnimated(*sub, root, now, extents))
                return false;
            continue;
        }
        if (!LayerExtent::boundsDrawing(*sub))
            return false;
        if (auto extent = extentIn(*sub, root))
            extents.push_back(*extent);
    }
    return true;
}

bool shadowed(const CALayer& layer) {
    auto state = layer.presentationState();
    return state.shadowOpacity > 0 && state.shadowColor.alpha() > 0;
}

bool touchesAny(CGRect extent, const std::vector<CGRect>& rects) {
    return std::any_of(rects.begin(), rects.end(), [&](CGRect r) { return CGRectIntersectsRect(r, extent); });
}

// The shadowed layers below layer that the rectangles touch, whole.
void addShadowed(const CALayer& layer, const CALayer& root, std::vector<CGRect>& rects) {
    for (const auto& sub : layer.sublayers()) {
        if (sub->isHidden())
            continue;
        // An extent added here also counts for the layers visited after it.
        if (shadowed(*sub))
            if (auto extent = extentIn(*sub, root); extent && touchesAny(*extent, rects))
                rects.push_back(*extent);
        addShadowed(*sub, root, rects);
    }
}

} // namespace

void UprightDamage::willMove(const CALayer& layer, const CALayer& root) {
    if (m_all)
        return;
    // With 64 rectangles stored, the 65th move switches to a full redraw.
    if (!LayerExtent::boundsDrawing(layer) || m_rects.size() >= kMostChanges) {
        m_all = true;
        return;
    }
    if (auto extent = extentIn(layer, root))
        m_rects.push_back(*extent);
}

void UprightDamage::changed(const CALayer& layer) {
    if (m_all)
        return;
    // Compares with the latest entry alone: A, A is stored once, A, B, A three times.
    if (!m_changed.empty() && m_changed.back().layer == &layer)
        return;
    auto weak = layer.weak_from_this();
    // A layer nobody shares cannot be found again at the draw.
    if (weak.expired() || m_changed.size() >= kMostChanges) {
        m_all = true;
        return;
    }
    m_changed.push_back({&layer, std::move(weak)});
}

std::optional<std::vector<CGRect>> UprightDamage::animatedBelow(const CALayer& root) {
    std::vector<CGRect> extents;
    if (!addAnimated(root, root, RunLoop::main().clock().now(), extents))
        return std::nullopt;
    return extents;
}

std::optional<std::vector<CGRect>> UprightDamage::take(const CALayer& root, bool clockMoved,
                                                       const std::optional<std::vector<CGRect>>& animatedNow) {
    // State is moved out and cleared before any return, so a nullopt result also starts the next
    // collection empty.
    const bool all = m_all;
    std::vector<CGRect> rects = std::move(m_rects);
    std::vector<Changed> changed = std::move(m_changed);
    m_all = false;
    m_rects.clear();
    m_changed.clear();
    if (all)
        return std::nullopt;
    for (const Changed& entry : changed) {
        auto layer = entry.weak.lock();
        if (!layer)
            continue;
        if (!LayerExtent::boundsDrawing(*layer))
            return std::nullopt;
        if (auto extent = extentIn(*layer, root))
            rects.push_back(*extent);
    }
    // The old places must be cleared and the new ones drawn; with either list unknown, everything
    // is redrawn.
    if (clockMoved) {
        if (!m_animated || !animatedNow)
            return std::nullopt;
        rects.insert(rects.end(), m_animated->begin(), m_animated->end());
        rects.insert(rects.end(), animatedNow->begin(), animatedNow->end());
    }
    // Tested before the root's shadow, so an unchanged tree costs no redraw even when the root is
    // shadowed.
    if (rects.empty())
        return rects;
    // The root's own shadow is blurred from all it draws.
    if (shadowed(root))
        return std::nullopt;
    addShadowed(root, root, rects);
    return rects;
}

} // namespace platform
