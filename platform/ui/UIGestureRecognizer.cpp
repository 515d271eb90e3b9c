/*
 * Runs the state machine shared by all gestures and keeps the touches behind it. TouchRouter, a
 * friend, can add and remove touches, while subclasses read them and request states. Every such
 * request passes through setState, which may turn a recognition into a failure, then informs the
 * router, runs the actions and finally returns a finished gesture to Possible. That return waits
 * until no touch is left.
 */
#include "platform/ui/UIGestureRecognizer.h"

#include "platform/ui/TouchRouter.h"
#include "platform/ui/UITouch.h"
#include "platform/ui/UIView.h"

#include <algorithm>

UIGestureRecognizer::UIGestureRecognizer(Action action) {
    if (action)
        m_actions.push_back(std::move(action));
}

UIGestureRecognizer::~UIGestureRecognizer() = default;

void UIGestureRecognizer::addTarget(Action action) {
    if (action)
        m_actions.push_back(std::move(action));
}

void UIGestureRecognizer::setEnabled(bool on) {
    m_enabled = on;
    // An active gesture ends through setState, so its actions hear of the cancellation; one still
    // in Possible has nothing to cancel.
    if (!on && isActive())
        setState(UIGestureRecognizerState::Cancelled);
}

void UIGestureRecognizer::attachToView(const std::shared_ptr<UIView>& view) {
    m_view = view;
}

CGPoint UIGestureRecognizer::windowCentroid() const {
    // With no fingers left there is no average (the division would be by zero), so the last known
    // place is used.
    if (m_touches.empty())
        return m_lastCentroid;
    CGPoint sum;
    for (auto& t : m_touches) {
        CGPoint p = t->locationInView(nullptr);
        sum.x += p.x;
        sum.y += p.y;
    }
    // Touches at (0, 0) and (10, 20) give (5, 10).
    return {sum.x / m_touches.size(), sum.y / m_touches.size()};
}

CGPoint UIGestureRecognizer::locationInView(const UIView* view) const {
    CGPoint p = windowCentroid();
    return view ? view->convertPointFromWindow(p) : p;
}

void UIGestureRecognizer::touchesBegan(const UITouchSet&, UIEvent*) {}
void UIGestureRecognizer::touchesMoved(const UITouchSet&, UIEvent*) {}
void UIGestureRecognizer::touchesEnded(const UITouchSet&, UIEvent*) {}

void UIGestureRecognizer::touchesCancelled(const UITouchSet&, UIEvent*) {
    // Only a gesture that had begun is cancelled, which runs its actions; otherwise it fails
    // silently.
    setState(isActive() ? UIGestureRecognizerState::Cancelled : UIGestureRecognizerState::Failed);
}

void UIGestureRecognizer::track(const UITouchSet& touches) {
    for (auto& t : touches)
        if (std::find(m_touches.begin(), m_touches.end(), t) == m_touches.end())
            m_touches.push_back(t);
    m_lastCentroid = windowCentroid();
}

void UIGestureRecognizer::untrack(const UITouchSet& touches) {
    // Taken before the touches are erased, so that after the last one goes locationInView still
    // gives where it was.
    m_lastCentroid = windowCentroid();
    for (auto& t : touches)
        std::erase(m_touches, t);
}

void UIGestureRecognizer::resetIfDone() {
    bool terminal = m_state == UIGestureRecognizerState::Ended ||
                    m_state == UIGestureRecognizerState::Cancelled ||
                    m_state == UIGestureRecognizerState::Failed;
    if (terminal && m_touches.empty()) {
        m_state = UIGestureRecognizerState::Possible;
        reset();
    }
}

void UIGestureRecognizer::setState(UIGestureRecognizerState state) {
    UIGestureRecognizerState old = m_state;
    // Changed may repeat, since each movement must run the actions; other repeats are dropped.
    if (old == state && state != UIGestureRecognizerState::Changed)
        return;
    bool recognizing = old == UIGestureRecognizerState::Possible &&
                       (state == UIGestureRecognizerState::Began || state == UIGestureRecognizerState::Ended);
    if (recognizing) {
        auto d = delegate();
        // The delegate is asked first and the router only if it agrees. A refusal by either
        // becomes Failed, which runs no action.
        if ((d && !d->gestureRecognizerShouldBegin(this)) ||
            !platform::TouchRouter::shared().mayRecognize(*this))
            state = UIGestureRecognizerState::Failed;
    }
    m_state = state;
    bool sendsAction =
        state == UIGestureRecognizerState::Began || state == UIGestureRecognizerState::Changed ||
        state == UIGestureRecognizerState::Ended ||
        (state == UIGestureRecognizerState::Cancelled && old != UIGestureRecognizerState::Possible);
    // Keeps the recognizer alive if an action drops its last owner. It must already be held by a
    // shared_ptr, or this throws.
    auto self = shared_from_this();
    platform::TouchRouter::shared().recognizerChanged(*this, recognizing &&
                                                                 state != UIGestureRecognizerState::Failed);
    if (sendsAction) {
        // Iterates over a copy, because an action may call addTarget and make the original vector
        // reallocate.
        auto actions = m_actions;
        for (auto& action : actions)
            action(*this);
    }
    // Runs after the actions, so they still see the final state.
    resetIfDone();
}
