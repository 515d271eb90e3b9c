#pragma once

#include "ui/Common/VLAnimation/VLAnimation.h"

// Changes the view's alpha by (type 3) or to (type 4) a value.
class VLFadeAnimation : public VLAnimation {
public:
    static std::shared_ptr<VLFadeAnimation> actionByAlpha(double alpha, double duration);
    static std::shared_ptr<VLFadeAnimation> actionToAlpha(double alpha, double duration);

    VLAnimationState endState(const VLAnimationState& start) const override;

    double alpha = 0;
};
