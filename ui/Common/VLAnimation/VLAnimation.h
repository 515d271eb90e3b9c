#pragma once

#include "platform/graphics/CGAffineTransform.h"
#include "platform/graphics/CGGeometry.h"

#include <memory>

// What a view looks like at the end of one action step.
struct VLAnimationState {
    CGPoint center;
    double alpha = 1;
    CGAffineTransform transform = CGAffineTransformIdentity;
};

// One step of an action list played on a view (UIView+VLAnimation): its type
// says what changes, by a difference or to a value. The base action (type 0)
// changes nothing.
class VLAnimation {
public:
    virtual ~VLAnimation() = default;

    // The state after this step, starting from the view's present one.
    virtual VLAnimationState endState(const VLAnimationState& start) const { return start; }

    int actionType = 0;
    double duration = 0.35; // seconds
    long repeatCount = 1;   // passes within the step

protected:
    // A new action of a subclass with its type and duration; the subclass sets its values.
    template <class Action> static std::shared_ptr<Action> make(int type, double duration) {
        auto action = std::make_shared<Action>();
        action->actionType = type;
        action->duration = duration;
        return action;
    }
};
