/*
 * Recognises taps by counting: touchesBegan notes where a tap starts and the most fingers down,
 * touchesMoved fails it for straying, and touchesEnded judges it once the last finger lifts.
 * Between the taps of a series a timer runs; the next touch cancels it, and its expiry fails the
 * recogniser.
 */
#include "platform/ui/UITapGestureRecognizer.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/UITouch.h"

#include <cmath>

namespace {
constexpr double kAllowedMovement = 10;
constexpr double kNextTapWithin = 0.35;
} // namespace

UITapGestureRecognizer::~UITapGestureRecognizer() {
    cancelTimer();
}

void UITapGestureRecognizer::cancelTimer() {
    if (m_timer)
        platform::RunLoop::main().cancel(m_timer);
    m_timer = 0;
}

void UITapGestureRecognizer::touchesBegan(const UITouchSet&, UIEvent*) {
    cancelTimer();
    int count = static_cast<int>(touches().size());
    if (count > m_touchesRequired) {
        setState(UIGestureRecognizerState::Failed);
        return;
    }
    if (count == 1 || m_maxTouches == 0)
        m_start = windowCentroid();
    m_maxTouches = std::max(m_maxTouches, count);
}

void UITapGestureRecognizer::touchesMoved(const UITouchSet&, UIEvent*) {
    CGPoint p = windowCentroid();
    if (std::hypot(p.x - m_start.x, p.y - m_start.y) > kAllowedMovement)
        setState(UIGestureRecognizerState::Failed);
}

void UITapGestureRecognizer::touchesEnded(const UITouchSet& ended, UIEvent*) {
    if (ended.size() < touches().size())
        return; // wait until every finger of the tap is up
    if (m_maxTouches != m_touchesRequired) {
        setState(UIGestureRecognizerState::Failed);
        return;
    }
    // The next tap counts its own fingers, while m_tapsDone carries on: with two taps required,
    // the first makes it 1 and starts the timer, the second makes it 2 and ends.
    m_maxTouches = 0;
    if (++m_tapsDone >= m_taps) {
        setState(UIGestureRecognizerState::Ended);
        return;
    }
    std::weak_ptr<UIGestureRecognizer> weak = weak_from_this();
    m_timer = platform::RunLoop::main().scheduleAfter(kNextTapWithin, [this, weak] {
        // The recogniser may be gone when the timer fires. The spent id is cleared before the
        // state changes, so nothing tries to cancel it.
        if (auto self = weak.lock()) {
            m_timer = 0;
            setState(UIGestureRecognizerState::Failed);
        }
    });
}

void UITapGestureRecognizer::reset() {
    cancelTimer();
    m_tapsDone = 0;
    m_maxTouches = 0;
}
