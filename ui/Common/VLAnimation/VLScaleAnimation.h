#pragma once

#include "ui/Common/VLAnimation/VLAnimation.h"

// Type 5 sets the transform's scale entries (a, d) and keeps the rest; type 6
// replaces the transform by a scale.
class VLScaleAnimation : public VLAnimation {
public:
    static std::shared_ptr<VLScaleAnimation> actionByScaleX(double scaleX, double scaleY, double duration);
    static std::shared_ptr<VLScaleAnimation> actionToScaleX(double scaleX, double scaleY, double duration);

    VLAnimationState endState(const VLAnimationState& start) const override;

    double scaleX = 1;
    double scaleY = 1;
};
