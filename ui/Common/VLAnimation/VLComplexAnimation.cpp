/*
 * Computes the end state of a step that changes alpha, centre and transform together. The
 * factories store the same four values and differ only in the type number, which endState reads to
 * treat them as differences or as targets. Any other type leaves the start state unchanged.
 */
#include "ui/Common/VLAnimation/VLComplexAnimation.h"

std::shared_ptr<VLComplexAnimation> VLComplexAnimation::actionByAlpha(double alpha, CGPoint centerPoint,
                                                                      CGPoint scale, double angle,
                                                                      double duration) {
    auto action = make<VLComplexAnimation>(9, duration);
    action->alpha = alpha;
    action->centerPoint = centerPoint;
    action->scale = scale;
    action->angle = angle;
    return action;
}

std::shared_ptr<VLComplexAnimation> VLComplexAnimation::actionToAlpha(double alpha, CGPoint centerPoint,
                                                                      CGPoint scale, double angle,
                                                                      double duration) {
    auto action = make<VLComplexAnimation>(10, duration);
    action->alpha = alpha;
    action->centerPoint = centerPoint;
    action->scale = scale;
    action->angle = angle;
    return action;
}

VLAnimationState VLComplexAnimation::endState(const VLAnimationState& start) const {
    VLAnimationState end = start;
    if (actionType == 9) {
        // Differences build on the present state, so playing the step twice applies them twice: a
        // scale of 2 ends at 4 times the size.
        end.alpha = start.alpha + alpha;
        end.center = CGPointMake(start.center.x + centerPoint.x, start.center.y + centerPoint.y);
        end.transform =
            CGAffineTransformRotate(CGAffineTransformScale(start.transform, scale.x, scale.y), angle);
    } else if (actionType == 10) {
        end.alpha = alpha;
        end.center = centerPoint;
        // Starting from a fresh scale drops whatever scale, turn or shift the view's transform had
        // before.
        end.transform = CGAffineTransformRotate(CGAffineTransformMakeScale(scale.x, scale.y), angle);
    }
    return end;
}
