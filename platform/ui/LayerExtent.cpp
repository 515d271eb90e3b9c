/*
 * Works out the rectangle a layer tree paints, first in the layer's own bounds coordinates and
 * then carried up through its superlayers to an ancestor or the screen. Measuring goes down the
 * tree, uniting what each layer and its sublayers reach; carrying goes up, converting by each
 * layer's presentation state and cutting at masking parents. An empty optional means that nothing
 * shows.
 */
#include "platform/ui/LayerExtent.h"

#include "platform/graphics/UIImage.h"
#include "platform/ui/CALayer.h"

#include <algorithm>
#include <cmath>

namespace platform {

// All four corners are converted because a turn can make any of them the outermost: a 10 by 10
// square turned by 45 degrees gets a box about 14.14 wide.
CGRect LayerExtent::inSuperlayer(const LayerState& state, CGRect r) {
    CGPoint corners[] = {state.toSuperlayer(r.origin), state.toSuperlayer({CGRectGetMaxX(r), r.origin.y}),
                         state.toSuperlayer({r.origin.x, CGRectGetMaxY(r)}),
                         state.toSuperlayer({CGRectGetMaxX(r), CGRectGetMaxY(r)})};
    double minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
    for (const CGPoint& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return CGRectMake(minX, minY, maxX - minX, maxY - minY);
}

CGRect LayerExtent::ofSubtree(const CALayer& layer) {
    return ofSubtree(layer, layer.presentationState(), [](const CALayer& sub) {
        return inSuperlayer(sub.presentationState(), ofSubtree(sub));
    });
}

CGRect LayerExtent::ofSubtree(const CALayer& layer, const LayerState& state,
                              const std::function<CGRect(const CALayer&)>& sublayerExtent) {
    CGRect extent = state.bounds;
    double border = state.borderWidth;
    extent = CGRectInset(extent, -border, -border);
    // With bounds of 100 by 50 at zero, radius 4 and offset (0, 3), reach is 14 and the shadow
    // spans x -14 to 114 and y -11 to 67.
    if (state.shadowOpacity > 0) {
        // Three box blurs of the radius spread a shadow up to three radii past the shape.
        double reach = 3 * state.shadowRadius + 2;
        CGRect shadow = CGRectOffset(CGRectInset(state.bounds, -reach, -reach), state.shadowOffset.width,
                                     state.shadowOffset.height);
        extent = CGRectUnion(extent, shadow);
    }
    // Masking cuts the contents and sublayers but not the border or shadow, so those are added
    // before this return.
    if (layer.masksToBounds())
        return extent;
    // A contents picture placed by its gravity may stand out of the box.
    if (auto image = layer.contents()) {
        CGSize size = image->size();
        // The whole excess is allowed on both sides, since the gravity may push the picture either
        // way: 120 wide in a box of 100 gives -20 to 120.
        double dx = std::max(0.0, size.width - state.bounds.size.width);
        double dy = std::max(0.0, size.height - state.bounds.size.height);
        extent = CGRectUnion(extent, CGRectInset(state.bounds, -dx, -dy));
    }
    for (const auto& sub : layer.sublayers())
        extent = CGRectUnion(extent, sublayerExtent(*sub));
    return extent;
}

std::optional<CGRect> LayerExtent::inAncestor(const CALayer& layer, const CALayer& ancestor) {
    return carried(layer, ancestor, ofSubtree(layer));
}

std::optional<CGRect> LayerExtent::carried(const CALayer& layer, const CALayer& ancestor, CGRect r) {
    // At the top of each round r is in l's bounds coordinates, and at the end in its parent's. The
    // ancestor's own mask still cuts r, but its hidden flag is not looked at here.
    for (const CALayer* l = &layer; l != &ancestor; l = l->superlayer()) {
        const CALayer* parent = l->superlayer();
        // Running out of superlayers means the layer is not below the ancestor.
        if (!parent || l->isHidden())
            return std::nullopt;
        r = inSuperlayer(l->presentationState(), r);
        if (parent->masksToBounds())
            r = CGRectIntersection(r, parent->presentationState().bounds);
        if (CGRectIsEmpty(r))
            return std::nullopt;
    }
    return r;
}

bool LayerExtent::boundsDrawing(const CALayer& layer) {
    // A hidden layer draws nothing, nor do its sublayers, so they need no check.
    if (layer.isHidden())
        return true;
    if (!layer.staysInExtent())
        return false;
    return std::all_of(layer.sublayers().begin(), layer.sublayers().end(),
                       [](auto& sub) { return boundsDrawing(*sub); });
}

// The root is looked at before the subtree is measured: the changes of a
// hidden window's rows would otherwise each walk all they hold, every frame.
std::optional<CGRect> LayerExtent::onScreen(const CALayer& layer, const CALayer& screenRoot) {
    if (!showsOnScreen(screenRoot))
        return std::nullopt;
    return carriedToScreen(layer, screenRoot, ofSubtree(layer));
}

std::optional<CGRect> LayerExtent::onScreen(const CALayer& layer, const CALayer& screenRoot, CGRect drawn) {
    if (!showsOnScreen(screenRoot))
        return std::nullopt;
    // The drawn box is in the layer's bounds coordinates, like the extent, so it must be joined
    // before the way up.
    return carriedToScreen(layer, screenRoot, CGRectUnion(ofSubtree(layer), drawn));
}

bool LayerExtent::showsOnScreen(const CALayer& screenRoot) {
    return !screenRoot.superlayer() && !screenRoot.isHidden();
}

std::optional<CGRect> LayerExtent::carriedToScreen(const CALayer& layer, const CALayer& screenRoot,
                                                   CGRect rect) {
    auto r = carried(layer, screenRoot, rect);
    if (!r)
        return std::nullopt;
    // The carried rectangle ends in the root's bounds; this last step applies the root's own
    // position and transform.
    return inSuperlayer(screenRoot.presentationState(), *r);
}

} // namespace platform
