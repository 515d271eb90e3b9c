#pragma once

#include "ui/Common/VLAnimation/VLAnimation.h"

// Moves, fades, scales and turns at once, by (type 9) or to (type 10) the
// values. Unlike the rotate action, the angle here is in radians.
class VLComplexAnimation : public VLAnimation {
public:
    static std::shared_ptr<VLComplexAnimation> actionByAlpha(double alpha, CGPoint centerPoint, CGPoint scale,
                                                             double angle, double duration);
    static std::shared_ptr<VLComplexAnimation> actionToAlpha(double alpha, CGPoint centerPoint, CGPoint scale,
                                                             double angle, double duration);

    VLAnimationState endState(const VLAnimationState& start) const override;

    double alpha = 0;
    CGPoint centerPoint;
    CGPoint scale = CGPointMake(1, 1); // x and y factors
    double angle = 0;                  // radians
};
