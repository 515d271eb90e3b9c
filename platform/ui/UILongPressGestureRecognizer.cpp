/*
 * Times a press with a run loop timer: enough fingers going down starts it, and its firing begins
 * the gesture. Moving too far, lifting or an extra finger before that fails it; once begun, moves
 * report changes and lifting ends it.
 */
#include "platform/ui/UILongPressGestureRecognizer.h"

#include "platform/foundation/RunLoop.h"

#include <cmath>

UILongPressGestureRecognizer::~UILongPressGestureRecognizer() {
    cancelTimer();
}

void UILongPressGestureRecognizer::cancelTimer() {
    if (m_timer)
        platform::RunLoop::main().cancel(m_timer);
    m_timer = 0;
}

void UILongPressGestureRecognizer::touchesBegan(const UITouchSet&, UIEvent*) {
    int count = static_cast<int>(touches().size());
    if (count > m_touchesRequired) {
        setState(isActive() ? UIGestureRecognizerState::Cancelled : UIGestureRecognizerState::Failed);
        return;
    }
    if (count < m_touchesRequired)
        return;
    m_start = windowCentroid();
    cancelTimer();
    // Locking the weak pointer keeps the recognizer alive while setState runs, and the timer does
    // nothing if it is already gone.
    std::weak_ptr<UIGestureRecognizer> weak = weak_from_this();
    m_timer = platform::RunLoop::main().scheduleAfter(m_duration, [this, weak] {
        if (auto self = weak.lock()) {
            m_timer = 0;
            if (state() == UIGestureRecognizerState::Possible)
                setState(UIGestureRecognizerState::Began);
        }
    });
}

void UILongPressGestureRecognizer::touchesMoved(const UITouchSet&, UIEvent*) {
    if (isActive()) {
        setState(UIGestureRecognizerState::Changed);
        return;
    }
    CGPoint p = windowCentroid();
    // With an allowance of 10, a move of (6, 8) is exactly 10 and passes; (8, 8) is about 11.3 and
    // fails.
    if (std::hypot(p.x - m_start.x, p.y - m_start.y) > m_allowance) {
        cancelTimer();
        setState(UIGestureRecognizerState::Failed);
    }
}

void UILongPressGestureRecognizer::touchesEnded(const UITouchSet&, UIEvent*) {
    cancelTimer();
    setState(isActive() ? UIGestureRecognizerState::Ended : UIGestureRecognizerState::Failed);
}

void UILongPressGestureRecognizer::reset() {
    cancelTimer();
}
