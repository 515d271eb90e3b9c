#pragma once

#include "ui/Common/VLAnimation/VLAnimation.h"

// Moves the view's centre by (type 1) or to (type 2) a point.
class VLMoveAnimation : public VLAnimation {
public:
    static std::shared_ptr<VLMoveAnimation> actionByPoint(CGPoint point, double duration);
    static std::shared_ptr<VLMoveAnimation> actionToPoint(CGPoint point, double duration);

    VLAnimationState endState(const VLAnimationState& start) const override;

    CGPoint centerPoint;
};
