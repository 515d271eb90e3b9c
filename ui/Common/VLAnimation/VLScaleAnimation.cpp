/*
 * Computes the end state of a scaling step, leaving centre and alpha as they were.
 */
#include "ui/Common/VLAnimation/VLScaleAnimation.h"

std::shared_ptr<VLScaleAnimation> VLScaleAnimation::actionByScaleX(double scaleX, double scaleY,
                                                                   double duration) {
    auto action = make<VLScaleAnimation>(5, duration);
    action->scaleX = scaleX;
    action->scaleY = scaleY;
    return action;
}

std::shared_ptr<VLScaleAnimation> VLScaleAnimation::actionToScaleX(double scaleX, double scaleY,
                                                                   double duration) {
    auto action = make<VLScaleAnimation>(6, duration);
    action->scaleX = scaleX;
    action->scaleY = scaleY;
    return action;
}

VLAnimationState VLScaleAnimation::endState(const VLAnimationState& start) const {
    VLAnimationState end = start;
    if (actionType == 5) {
        // The factors are set, not multiplied in: with a at 2 and scaleX at 1.5, a ends at 1.5,
        // and playing the step again changes nothing more. A shift held in the transform stays,
        // whereas type 6 clears it.
        end.transform.a = scaleX;
        end.transform.d = scaleY;
    } else if (actionType == 6) {
        end.transform = CGAffineTransformMakeScale(scaleX, scaleY);
    }
    return end;
}
