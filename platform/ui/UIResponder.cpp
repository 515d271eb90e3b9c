/*
 * Hands touches, motion, remote control events, wheel moves and named actions along the
 * nextResponder chain until an override keeps them. It also holds the one first responder in a
 * slot shared by the process. A change asks the new responder first, then makes the old one
 * resign, then fills the slot and calls the hook.
 */
#include "platform/ui/UIResponder.h"

namespace {
std::weak_ptr<UIResponder>& firstResponderSlot() {
    // Weak, so the slot does not keep a responder alive; once it is destroyed there is simply no
    // first responder.
    static std::weak_ptr<UIResponder> slot;
    return slot;
}
} // namespace

UIResponder::~UIResponder() = default;

void UIResponder::touchesBegan(const UITouchSet& touches, UIEvent* event) {
    // An override that does not call this keeps the touch to itself. At the end of the chain the
    // touch is dropped.
    if (UIResponder* next = nextResponder())
        next->touchesBegan(touches, event);
}

void UIResponder::touchesMoved(const UITouchSet& touches, UIEvent* event) {
    if (UIResponder* next = nextResponder())
        next->touchesMoved(touches, event);
}

void UIResponder::touchesEnded(const UITouchSet& touches, UIEvent* event) {
    if (UIResponder* next = nextResponder())
        next->touchesEnded(touches, event);
}

void UIResponder::touchesCancelled(const UITouchSet& touches, UIEvent* event) {
    if (UIResponder* next = nextResponder())
        next->touchesCancelled(touches, event);
}

void UIResponder::motionBegan(UIEventSubtype motion, UIEvent* event) {
    if (UIResponder* next = nextResponder())
        next->motionBegan(motion, event);
}

void UIResponder::motionEnded(UIEventSubtype motion, UIEvent* event) {
    if (UIResponder* next = nextResponder())
        next->motionEnded(motion, event);
}

void UIResponder::motionCancelled(UIEventSubtype motion, UIEvent* event) {
    if (UIResponder* next = nextResponder())
        next->motionCancelled(motion, event);
}

void UIResponder::remoteControlReceivedWithEvent(UIEvent* event) {
    if (UIResponder* next = nextResponder())
        next->remoteControlReceivedWithEvent(event);
}

std::shared_ptr<UIResponder> UIResponder::currentFirstResponder() {
    return firstResponderSlot().lock();
}

bool UIResponder::isFirstResponder() const {
    return currentFirstResponder().get() == this;
}

bool UIResponder::becomeFirstResponder() {
    // Succeeds without running the hook a second time.
    if (isFirstResponder())
        return true;
    if (!canBecomeFirstResponder())
        return false;
    // Asked after canBecomeFirstResponder, so a responder that cannot take over does not cost the
    // current one its place.
    if (auto current = currentFirstResponder(); current && !current->resignFirstResponder())
        return false;
    // Set before the hook, which can then rely on isFirstResponder. The responder must be owned by
    // a shared_ptr, or the slot ends up empty.
    firstResponderSlot() = weak_from_this();
    didBecomeFirstResponder();
    return true;
}

bool UIResponder::resignFirstResponder() {
    if (!isFirstResponder())
        return true;
    if (!canResignFirstResponder())
        return false;
    firstResponderSlot().reset();
    didResignFirstResponder();
    return true;
}

void UIResponder::forceResignFirstResponder() {
    // The ordinary way is tried first. The slot is cleared by hand only if this responder refused
    // and is still first, so the hook does not run twice.
    if (resignFirstResponder() || !isFirstResponder())
        return;
    firstResponderSlot().reset();
    didResignFirstResponder();
}

bool UIResponder::scrollWheel(CGPoint delta) {
    UIResponder* next = nextResponder();
    // False at the end of the chain tells the caller that nobody took the wheel.
    return next && next->scrollWheel(delta);
}

bool UIResponder::canPerformAction(const std::string& action, const void* sender) const {
    UIResponder* next = nextResponder();
    return next && next->canPerformAction(action, sender);
}

void UIResponder::performAction(const std::string& action, const void* sender) {
    if (UIResponder* next = nextResponder())
        next->performAction(action, sender);
}
