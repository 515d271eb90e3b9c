/*
 * Computes the end state of a move, leaving alpha and transform as they were; the type chosen by
 * the factory decides how endState reads the point.
 */
#include "ui/Common/VLAnimation/VLMoveAnimation.h"

std::shared_ptr<VLMoveAnimation> VLMoveAnimation::actionByPoint(CGPoint point, double duration) {
    auto action = make<VLMoveAnimation>(1, duration);
    action->centerPoint = point;
    return action;
}

std::shared_ptr<VLMoveAnimation> VLMoveAnimation::actionToPoint(CGPoint point, double duration) {
    auto action = make<VLMoveAnimation>(2, duration);
    action->centerPoint = point;
    return action;
}

VLAnimationState VLMoveAnimation::endState(const VLAnimationState& start) const {
    VLAnimationState end = start;
    // From (100, 50), the point (10, 20) ends at (110, 70) for type 1 and at (10, 20) for type 2.
    if (actionType == 1)
        end.center = CGPointMake(start.center.x + centerPoint.x, start.center.y + centerPoint.y);
    else if (actionType == 2)
        end.center = centerPoint;
    return end;
}
