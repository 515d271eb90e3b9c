/*
 * Computes the end state of a turn, leaving centre and alpha as they were.
 */
#include "ui/Common/VLAnimation/VLRotateAnimation.h"

#include <numbers>

std::shared_ptr<VLRotateAnimation> VLRotateAnimation::actionByAngle(double angle, double duration) {
    auto action = make<VLRotateAnimation>(7, duration);
    action->angle = angle;
    return action;
}

std::shared_ptr<VLRotateAnimation> VLRotateAnimation::actionToAngle(double angle, double duration) {
    auto action = make<VLRotateAnimation>(8, duration);
    action->angle = angle;
    return action;
}

VLAnimationState VLRotateAnimation::endState(const VLAnimationState& start) const {
    VLAnimationState end = start;
    // The transform functions take radians: 90 degrees becomes pi / 2.
    const double radians = angle * std::numbers::pi / 180;
    // Type 7 adds the turn to the present transform and keeps its scale; type 8 replaces the whole
    // transform, so an earlier scale is lost.
    if (actionType == 7)
        end.transform = CGAffineTransformRotate(start.transform, radians);
    else if (actionType == 8)
        end.transform = CGAffineTransformMakeRotation(radians);
    return end;
}
