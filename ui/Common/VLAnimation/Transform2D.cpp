/*
 * Builds the matrix that turns a view about a chosen point rather than its anchor point.
 */
#include "ui/Common/VLAnimation/Transform2D.h"

#include "platform/graphics/CGAffineTransform.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIView.h"

#include <cstdio>
#include <cstdlib>

namespace {

// A programming error, checked in every build.
void require(bool holds, const char* what) {
    if (holds)
        return;
    std::fprintf(stderr, "GetCGAffineTransformRotateAroundPoint: assertion failed: %s\n", what);
    std::abort();
}

} // namespace

void GetCGAffineTransformRotateAroundPoint(const UIView* view, CGAffineTransform* trans, float x, float y,
                                           float angle) {
    require(view != nullptr, "view");
    require(trans != nullptr, "trans");
    const CGPoint anchor = view->layer()->anchorPoint();
    const CGRect bounds = view->bounds();
    // A layer applies its transform about the anchor point, so the point is measured from there:
    // with bounds 100 by 40 and anchor (0.5, 0.5), (100, 40) becomes (50, 20).
    const double px = x - anchor.x * bounds.size.width;
    const double py = y - anchor.y * bounds.size.height;
    CGAffineTransform t = CGAffineTransformMakeTranslation(px, py);
    // Each call puts its step before the earlier ones, so a coordinate is first moved by (-px,
    // -py), then turned, then moved back.
    t = CGAffineTransformRotate(t, angle);
    *trans = CGAffineTransformTranslate(t, -px, -py);
}
