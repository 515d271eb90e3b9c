#pragma once

class UIView;
struct CGAffineTransform;

// The rotation by angle (radians) about the point (x, y) of the view, given
// in the coordinates its anchor point is measured from: translate to the
// point, rotate, translate back. view and trans must be given.
void GetCGAffineTransformRotateAroundPoint(const UIView* view, CGAffineTransform* trans, float x, float y,
                                           float angle);
