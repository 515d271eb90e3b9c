#pragma once

#include "platform/ui/CALayer.h"
#include "platform/ui/UIView.h"

// Whether a layer under the view (its own included) has an animation under
// way. An animation's completion may hold the view it moves, and nothing else
// lets that view go before the animation ends: a test that leaves one running
// lets the clock run on until none is left, or the view outlives the test.
inline bool layersAnimate(const UIView& view) {
    if (view.layer()->hasAnimations())
        return true;
    for (const auto& subview : view.subviews())
        if (layersAnimate(*subview))
            return true;
    return false;
}
