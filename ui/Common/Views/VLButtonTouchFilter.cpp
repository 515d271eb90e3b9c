/*
 * Refuses a touch whose own view is a UIButton and lets other touches through.
 */
#include "ui/Common/Views/VLButtonTouchFilter.h"

#include "platform/ui/UIButton.h"
#include "platform/ui/UITouch.h"

bool VLButtonTouchFilter::gestureRecognizerShouldReceiveTouch(UIGestureRecognizer*, UITouch* touch) {
    return !std::dynamic_pointer_cast<UIButton>(touch->view());
}
