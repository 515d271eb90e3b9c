#pragma once

#include "platform/ui/UIGestureRecognizer.h"

// For a tap-to-close over a view with buttons: buttons keep their own taps,
// the recogniser never sees them.
class VLButtonTouchFilter : public UIGestureRecognizerDelegate {
public:
    bool gestureRecognizerShouldReceiveTouch(UIGestureRecognizer* recognizer, UITouch* touch) override;
};
