#pragma once

#include "ui/Common/VLAnimation/VLAnimation.h"

// Turns the view by (type 7) or to (type 8) an angle in degrees.
class VLRotateAnimation : public VLAnimation {
public:
    static std::shared_ptr<VLRotateAnimation> actionByAngle(double angle, double duration);
    static std::shared_ptr<VLRotateAnimation> actionToAngle(double angle, double duration);

    VLAnimationState endState(const VLAnimationState& start) const override;

    double angle = 0; // degrees
};
