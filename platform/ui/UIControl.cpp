/*
 * Turns raw touch callbacks into control events and hands each event mask to the closures
 * registered for it. A touch runs from began through moved to ended or cancelled; these methods
 * share the tracking and inside flags, and highlight the control while the finger counts as
 * inside. The tracking hooks run before the matching actions, so a subclass has updated itself by
 * the time listeners are called. State changes go through setters that call stateDidChange once
 * per real change.
 */
#include "platform/ui/UIControl.h"

#include "platform/ui/UITouch.h"

UIControl::UIControl(CGRect frame) : UIView(frame) {}

void UIControl::addTarget(const void* target, Action action, unsigned events) {
    // An empty action or a zero mask is dropped. Duplicates are kept, so adding the same pair
    // twice runs it twice per event.
    if (action && events != 0)
        m_actions.push_back({target, std::move(action), events});
}

void UIControl::removeTarget(const void* target, unsigned events) {
    for (auto it = m_actions.begin(); it != m_actions.end();) {
        // A null target here matches every registration, whatever target it was added with.
        if (target == nullptr || it->target == target) {
            // Only the given bits go. A registration for touch-down and touch-up-inside (1 | 64 =
            // 65) stays with 64 after touch-down is removed, and is erased once no bit is left.
            it->events &= ~events;
            if (it->events == 0) {
                // erase returns the next element, so the loop must not step forward again or it
                // would skip one.
                it = m_actions.erase(it);
                continue;
            }
        }
        ++it;
    }
}

void UIControl::sendActionsForControlEvents(unsigned events, UIEvent* event) {
    // An action may remove registrations or the control itself, so it runs on a copy.
    auto self = weak_from_this().lock();
    auto actions = m_actions;
    for (auto& registration : actions) {
        // One send runs an action at most once, even if several of its bits match.
        if (registration.events & events)
            registration.action(*this, event);
    }
}

unsigned UIControl::allControlEvents() const {
    unsigned all = 0;
    for (auto& registration : m_actions)
        all |= registration.events;
    return all;
}

void UIControl::setEnabled(bool enabled) {
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    // The flag is cleared directly, not through setHighlighted, so stateDidChange runs once for
    // both changes.
    if (!enabled)
        m_highlighted = false;
    stateDidChange();
}

void UIControl::setSelected(bool selected) {
    if (selected == m_selected)
        return;
    m_selected = selected;
    stateDidChange();
}

void UIControl::setHighlighted(bool highlighted) {
    if (highlighted == m_highlighted)
        return;
    m_highlighted = highlighted;
    stateDidChange();
}

// Combines the flags into a mask: a disabled, selected control gives 2 | 4 = 6, and normal is
// simply 0.
unsigned UIControl::state() const {
    unsigned s = UIControlStateNormal;
    if (m_highlighted)
        s |= UIControlStateHighlighted;
    if (!m_enabled)
        s |= UIControlStateDisabled;
    if (m_selected)
        s |= UIControlStateSelected;
    return s;
}

void UIControl::setContentHorizontalAlignment(UIControlContentHorizontalAlignment a) {
    m_horizontal = a;
    setNeedsLayout();
}

void UIControl::setContentVerticalAlignment(UIControlContentVerticalAlignment a) {
    m_vertical = a;
    setNeedsLayout();
}

bool UIControl::beginTrackingWithTouch(UITouch&, UIEvent*) {
    return true;
}

bool UIControl::continueTrackingWithTouch(UITouch&, UIEvent*) {
    return true;
}

void UIControl::endTrackingWithTouch(UITouch*, UIEvent*) {}

void UIControl::cancelTrackingWithEvent(UIEvent*) {}

std::shared_ptr<UIView> UIControl::hitTest(CGPoint point, UIEvent* event) {
    // A disabled control lets touches fall through to what lies beneath.
    if (!m_enabled)
        return nullptr;
    return UIView::hitTest(point, event);
}

bool UIControl::isInsideWithSlop(CGPoint point) const {
    // A negative inset grows the rectangle: bounds of 100 by 44 at the origin become 240 by 184
    // starting at (-70, -70).
    return CGRectContainsPoint(CGRectInset(bounds(), -kTouchSlop, -kTouchSlop), point);
}

void UIControl::touchesBegan(const UITouchSet& touches, UIEvent* event) {
    if (!m_enabled || touches.empty())
        return;
    // Only the first touch of the set is followed; others are ignored.
    auto& touch = *touches.front();
    m_touchInside = true;
    m_tracking = beginTrackingWithTouch(touch, event);
    setHighlighted(true);
    unsigned events = UIControlEventTouchDown;
    if (touch.tapCount() > 1)
        events |= UIControlEventTouchDownRepeat;
    sendActionsForControlEvents(events, event);
}

void UIControl::touchesMoved(const UITouchSet& touches, UIEvent* event) {
    if (!m_enabled || touches.empty())
        return;
    auto& touch = *touches.front();
    // The old value must be read before it is overwritten, as enter and exit are found by
    // comparing the two.
    bool wasInside = m_touchInside;
    m_touchInside = isInsideWithSlop(touch.locationInView(this));
    setHighlighted(m_touchInside);
    if (m_tracking)
        m_tracking = continueTrackingWithTouch(touch, event);
    // Each move sends a drag event, and crossing the edge adds a second bit to the same send:
    // leaving gives 8 | 32 = 40.
    unsigned events = m_touchInside ? UIControlEventTouchDragInside : UIControlEventTouchDragOutside;
    if (wasInside != m_touchInside)
        events |= m_touchInside ? UIControlEventTouchDragEnter : UIControlEventTouchDragExit;
    sendActionsForControlEvents(events, event);
}

void UIControl::touchesEnded(const UITouchSet& touches, UIEvent* event) {
    if (!m_enabled || touches.empty())
        return;
    auto& touch = *touches.front();
    // The lift point decides between up-inside and up-outside, not the last move.
    m_touchInside = isInsideWithSlop(touch.locationInView(this));
    if (m_tracking)
        endTrackingWithTouch(&touch, event);
    m_tracking = false;
    setHighlighted(false);
    sendActionsForControlEvents(m_touchInside ? UIControlEventTouchUpInside : UIControlEventTouchUpOutside,
                                event);
    // Cleared after the send, so isTouchInside still tells actions where the finger lifted.
    m_touchInside = false;
}

// There is no enabled check here, so a control disabled during a touch still drops its tracking
// when the touch is cancelled.
void UIControl::touchesCancelled(const UITouchSet&, UIEvent* event) {
    if (m_tracking)
        cancelTrackingWithEvent(event);
    m_tracking = false;
    m_touchInside = false;
    setHighlighted(false);
    sendActionsForControlEvents(UIControlEventTouchCancel, event);
}
