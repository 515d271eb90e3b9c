/*
 * Renders a layer into a picture before it changes, then draws that picture against the layer's
 * present look as the animation runs. The present look comes from the drawBody callback, so it
 * stays live while the old one is frozen. Without a picture or a kind, the callback alone is
 * drawn.
 */
#include "platform/ui/CATransitionAnimation.h"

#include "platform/graphics/UIGraphics.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/CALayer.h"

#include <cairo.h>

std::shared_ptr<CATransitionAnimation> CATransitionAnimation::snapshotOf(CALayer& layer, unsigned kind) {
    auto transition = std::make_shared<CATransitionAnimation>();
    // 0 gives no transition, 1 and 2 both give the flip, and any other value, such as 5,
    // dissolves.
    transition->m_kind = kind == 1 || kind == 2 ? Kind::Flip : (kind == 0 ? Kind::None : Kind::CrossDissolve);
    CGSize size = layer.bounds().size;
    // A layer with no area leaves m_before null, and drawLayer then draws just the body.
    if (size.width > 0 && size.height > 0) {
        UIGraphicsBeginImageContextWithOptions(size, false, 0);
        CGContext* context = UIGraphicsGetCurrentContext();
        context->translateCTM(-layer.bounds().origin.x, -layer.bounds().origin.y);
        layer.renderInContext(*context);
        transition->m_before = UIGraphicsGetImageFromCurrentImageContext();
        UIGraphicsEndImageContext();
    }
    return transition;
}

std::shared_ptr<CAAnimation> CATransitionAnimation::copy() const {
    return std::make_shared<CATransitionAnimation>(*this);
}

void CATransitionAnimation::drawLayer(CGContext& context, CGRect box, double fraction,
                                      const std::function<void()>& drawBody) const {
    if (m_kind == Kind::None || !m_before) {
        drawBody();
        return;
    }
    if (m_kind == Kind::CrossDissolve) {
        // old x (1 - f) + new x f, added in one group, so two opaque looks mix
        // without the background showing through halfway.
        cairo_t* cr = context.cairo();
        cairo_push_group(cr);
        context.saveGState();
        context.setAlpha(1 - fraction);
        context.drawImage(box, *m_before);
        context.restoreGState();
        // The body gets a group of its own so that fraction weighs its finished pixels once, not
        // each overlapping piece in turn.
        cairo_push_group(cr);
        drawBody();
        cairo_pop_group_to_source(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_ADD);
        cairo_paint_with_alpha(cr, fraction);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        cairo_pop_group_to_source(cr);
        cairo_paint(cr);
        return;
    }
    bool firstHalf = fraction < 0.5;
    // At 0.25 the old look is half as wide, at 0.5 the width is 0, and at 0.75 the new look is at
    // half. Zero returns early because cairo cannot invert such a scale.
    double squeeze = firstHalf ? 1 - 2 * fraction : 2 * fraction - 1;
    if (squeeze <= 0)
        return;
    context.saveGState();
    context.translateCTM(box.size.width / 2, 0);
    context.scaleCTM(squeeze, 1);
    context.translateCTM(-box.size.width / 2, 0);
    if (firstHalf)
        context.drawImage(box, *m_before);
    else
        drawBody();
    context.restoreGState();
}
