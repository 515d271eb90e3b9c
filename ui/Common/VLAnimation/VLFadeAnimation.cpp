/*
 * Computes the end state of a fade, leaving centre and transform as they were; the type chosen by
 * the factory decides how endState reads the value.
 */
#include "ui/Common/VLAnimation/VLFadeAnimation.h"

std::shared_ptr<VLFadeAnimation> VLFadeAnimation::actionByAlpha(double alpha, double duration) {
    auto action = make<VLFadeAnimation>(3, duration);
    action->alpha = alpha;
    return action;
}

std::shared_ptr<VLFadeAnimation> VLFadeAnimation::actionToAlpha(double alpha, double duration) {
    auto action = make<VLFadeAnimation>(4, duration);
    action->alpha = alpha;
    return action;
}

VLAnimationState VLFadeAnimation::endState(const VLAnimationState& start) const {
    VLAnimationState end = start;
    // From 0.5, a value of 0.3 ends at 0.8 for type 3 and at 0.3 for type 4.
    if (actionType == 3)
        end.alpha = start.alpha + alpha;
    else if (actionType == 4)
        end.alpha = alpha;
    return end;
}
