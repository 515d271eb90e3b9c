/*
 * Routes host events and follows each touch from its down to its up or cancel. m_touches maps a
 * pointer to its live touch, and m_held lists touches whose begin or end the view has not been
 * told yet. began, moved and ended tell the recognisers first and the view after, through
 * deliverToView, which keeps the view's sequence in order. Recognisers call back into mayRecognize
 * and recognizerChanged, possibly during those steps, and began, moved and ended walk copies of
 * the touch's recogniser list.
 */
#include "platform/ui/TouchRouter.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIGestureRecognizer.h"
#include "platform/ui/UITouch.h"
#include "platform/ui/UIWindow.h"

#include <algorithm>

namespace platform {

namespace {

enum Phase { kBegan, kMoved, kEnded, kCancelled };

// A recogniser that has ended, failed or been cancelled is passed over for the rest of the touch,
// unless it is reset in the meantime.
bool canHandle(const UIGestureRecognizer& r) {
    auto s = r.state();
    return r.isEnabled() && (s == UIGestureRecognizerState::Possible ||
                             s == UIGestureRecognizerState::Began || s == UIGestureRecognizerState::Changed);
}

bool sharesTouch(const UITouch& touch, const UIGestureRecognizer& r) {
    const auto& list = touch.gestureRecognizers();
    return std::any_of(list.begin(), list.end(), [&](auto& x) { return x.get() == &r; });
}

} // namespace

TouchRouter& TouchRouter::shared() {
    static TouchRouter* router = new TouchRouter();
    return *router;
}

// Drops live and held touches without telling views or recognisers, and removes the text input
// handler too.
void TouchRouter::reset() {
    m_touches.clear();
    m_held.clear();
    m_textInput = nullptr;
}

void TouchRouter::handle(const InputEvent& event) {
    switch (event.type) {
    case InputEvent::Type::PointerDown:
        began(event);
        break;
    case InputEvent::Type::PointerMove:
        moved(event);
        break;
    case InputEvent::Type::PointerUp:
        ended(event, false);
        break;
    case InputEvent::Type::PointerCancel:
        ended(event, true);
        break;
    case InputEvent::Type::Quit:
        RunLoop::main().stop();
        break;
    case InputEvent::Type::WindowMinimized:
        UIApplication::sharedApplication().windowMinimized();
        break;
    case InputEvent::Type::WindowRestored:
        UIApplication::sharedApplication().windowRestored();
        break;
    case InputEvent::Type::Wheel:
        wheel(event);
        break;
    case InputEvent::Type::RemoteControl:
        UIApplication::sharedApplication().sendRemoteControlEvent(static_cast<UIEventSubtype>(event.subtype));
        break;
    case InputEvent::Type::Shake:
        UIApplication::sharedApplication().sendShake();
        break;
    default:
        if (m_textInput)
            m_textInput(event);
        else if (auto responder = UIResponder::currentFirstResponder())
            responder->handleTextInput(event);
        break;
    }
}

std::shared_ptr<UIWindow> TouchRouter::windowAt(CGPoint screen, CGPoint* inWindow) const {
    // The last window in the list is asked first, and one that takes no interaction lets the point
    // through to those before it. *inWindow is written only when a window is found.
    auto windows = Compositor::shared().windows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        CGPoint p = (*it)->layer()->modelState().fromSuperlayer(screen);
        if ((*it)->pointInside(p, nullptr) && (*it)->isUserInteractionEnabled()) {
            *inWindow = p;
            return *it;
        }
    }
    return nullptr;
}

void TouchRouter::wheel(const InputEvent& event) {
    CGPoint inWindow;
    auto window = windowAt(event.location, &inWindow);
    if (!window)
        return;
    if (auto view = window->hitTest(inWindow, nullptr))
        view->scrollWheel(event.delta);
}

void TouchRouter::began(const InputEvent& event) {
    // A second down for a pointer that never went up cancels the old touch first, so its view is
    // not left with a begin and no end.
    if (m_touches.count(event.pointerId))
        ended(event, true);
    CGPoint inWindow;
    auto window = windowAt(event.location, &inWindow);
    if (!window)
        return;
    auto touch = std::make_shared<UITouch>();
    touch->m_pointerId = event.pointerId;
    touch->m_timestamp = RunLoop::main().clock().now();
    touch->m_location = touch->m_previous = inWindow;
    touch->m_window = window;
    UIEvent uiEvent;
    uiEvent.m_touches = {touch};
    uiEvent.m_timestamp = touch->m_timestamp;
    auto view = window->hitTest(inWindow, &uiEvent);
    touch->m_view = view;
    // Walks from the hit view up through its ancestors. The list built here holds for the whole
    // touch: a recogniser that is disabled or refused now gets neither its later moves nor its
    // end.
    for (UIView* v = view.get(); v; v = v->superview().get()) {
        for (auto& r : v->gestureRecognizers()) {
            if (!r->view()) // added while its view was being made
                r->attachToView(std::static_pointer_cast<UIView>(v->shared_from_this()));
            if (!r->isEnabled())
                continue;
            auto d = r->delegate();
            if (d && !d->gestureRecognizerShouldReceiveTouch(r.get(), touch.get()))
                continue;
            touch->m_recognizers.push_back(r);
        }
    }
    // Entered before the recognisers hear of it, because one that recognises at once makes
    // mayRecognize and recognizerChanged look the touch up here.
    m_touches[event.pointerId] = touch;
    auto recognizers = touch->m_recognizers;
    for (auto& r : recognizers) {
        if (!canHandle(*r))
            continue;
        r->track({touch});
        r->touchesBegan({touch}, &uiEvent);
    }
    if (heldBack(*touch, false))
        m_held.push_back({touch, true, false});
    else
        deliverToView(*touch, kBegan);
}

void TouchRouter::moved(const InputEvent& event) {
    auto it = m_touches.find(event.pointerId);
    if (it == m_touches.end())
        return;
    auto touch = it->second;
    auto window = touch->window();
    if (!window)
        return;
    touch->m_previous = touch->m_location;
    touch->m_location = window->layer()->modelState().fromSuperlayer(event.location);
    touch->m_phase = UITouchPhase::Moved;
    touch->m_timestamp = RunLoop::main().clock().now();
    UIEvent uiEvent;
    uiEvent.m_touches = {touch};
    uiEvent.m_timestamp = touch->m_timestamp;
    auto recognizers = touch->m_recognizers;
    for (auto& r : recognizers)
        if (canHandle(*r))
            r->touchesMoved({touch}, &uiEvent);
    // Moves of a held touch are not queued. If it is released later, the view gets its begin with
    // the touch at its latest position.
    bool held = std::any_of(m_held.begin(), m_held.end(), [&](auto& h) { return h.touch == touch; });
    if (!held)
        deliverToView(*touch, kMoved);
}

void TouchRouter::ended(const InputEvent& event, bool cancelled) {
    auto it = m_touches.find(event.pointerId);
    if (it == m_touches.end())
        return;
    auto touch = it->second;
    m_touches.erase(it);
    // A cancel keeps the last known position, since its event may carry none or, when it comes
    // from began, that of the next touch.
    if (auto window = touch->window(); window && !cancelled) {
        touch->m_previous = touch->m_location;
        touch->m_location = window->layer()->modelState().fromSuperlayer(event.location);
    }
    touch->m_phase = cancelled ? UITouchPhase::Cancelled : UITouchPhase::Ended;
    touch->m_timestamp = RunLoop::main().clock().now();
    UIEvent uiEvent;
    uiEvent.m_touches = {touch};
    uiEvent.m_timestamp = touch->m_timestamp;
    auto recognizers = touch->m_recognizers;
    for (auto& r : recognizers) {
        if (!canHandle(*r))
            continue;
        if (cancelled)
            r->touchesCancelled({touch}, &uiEvent);
        else
            r->touchesEnded({touch}, &uiEvent);
    }
    // Judged before the recognisers that are done start afresh.
    bool holdEnd = !cancelled && heldBack(*touch, true);
    for (auto& r : recognizers) {
        r->untrack({touch});
        r->resetIfDone();
    }
    // The view has not had the begin yet, so the end is noted on the same entry and the two go out
    // together, in order, or not at all.
    auto held = std::find_if(m_held.begin(), m_held.end(), [&](auto& h) { return h.touch == touch; });
    if (held != m_held.end()) {
        held->ended = true;
        releaseHeldTouches();
        return;
    }
    if (holdEnd) {
        m_held.push_back({touch, false, true});
        return;
    }
    deliverToView(*touch, cancelled ? kCancelled : kEnded);
}

// A touch waits while a recogniser that wants it held back may still recognise.
bool TouchRouter::heldBack(const UITouch& touch, bool forEnd) const {
    for (auto& r : touch.gestureRecognizers()) {
        if (r->state() != UIGestureRecognizerState::Possible || !r->isEnabled() || !r->isWaiting())
            continue;
        // Begin and end are held by separate settings, so a view may get the begin at once and
        // still wait for the end.
        if (forEnd ? r->delaysTouchesEnded() : r->delaysTouchesBegan())
            return true;
    }
    return false;
}

// Empties m_held before delivering, as a view's handler can lead back here; entries that must wait
// on are put in again. For a quick tap held from its down, the entry has both flags set, and the
// view gets a begin and then an end once no recogniser holds it back.
void TouchRouter::releaseHeldTouches() {
    auto held = m_held;
    m_held.clear();
    for (auto& h : held) {
        if (h.touch->m_viewCancelled)
            continue;
        bool stillHeld = (h.began && heldBack(*h.touch, false)) || (h.ended && heldBack(*h.touch, true));
        // A cancelled touch is let go at once, even when a recogniser would still hold it.
        if (stillHeld && !(h.ended && h.touch->m_phase == UITouchPhase::Cancelled)) {
            m_held.push_back(h);
            continue;
        }
        if (h.began)
            deliverToView(*h.touch, kBegan);
        if (h.ended)
            deliverToView(*h.touch, h.touch->m_phase == UITouchPhase::Cancelled ? kCancelled : kEnded);
    }
}

// Touch deliveries to a view all pass here: nothing goes out without a begin first, and nothing
// after a cancel. Both flags are set before the view is called, so code that reacts during the
// call already sees them.
void TouchRouter::deliverToView(UITouch& touch, int phase) {
    auto view = touch.view();
    if (!view || touch.m_viewCancelled)
        return;
    if (phase != kBegan && !touch.m_viewGotBegan)
        return;
    UITouchSet set = {touch.shared_from_this()};
    UIEvent event;
    event.m_touches = set;
    event.m_timestamp = touch.m_timestamp;
    switch (phase) {
    case kBegan:
        touch.m_viewGotBegan = true;
        view->touchesBegan(set, &event);
        break;
    case kMoved:
        view->touchesMoved(set, &event);
        break;
    case kEnded:
        view->touchesEnded(set, &event);
        break;
    default:
        touch.m_viewCancelled = true;
        view->touchesCancelled(set, &event);
        break;
    }
}

bool TouchRouter::simultaneous(UIGestureRecognizer& a, UIGestureRecognizer& b) {
    // One consent is enough, from either delegate; each is asked with its own recogniser first.
    auto da = a.delegate(), db = b.delegate();
    return (da && da->gestureRecognizerShouldRecognizeSimultaneously(&a, &b)) ||
           (db && db->gestureRecognizerShouldRecognizeSimultaneously(&b, &a));
}

bool TouchRouter::mayRecognize(const UIGestureRecognizer& recognizer) const {
    auto& self = const_cast<UIGestureRecognizer&>(recognizer);
    // Looks at the touches still down. A pan already in Changed makes this false for a tap on the
    // same touch, unless a delegate allows both.
    for (auto& [id, touch] : m_touches) {
        if (!sharesTouch(*touch, recognizer))
            continue;
        for (auto& other : touch->gestureRecognizers()) {
            if (other.get() == &recognizer)
                continue;
            bool active = other->state() == UIGestureRecognizerState::Began ||
                          other->state() == UIGestureRecognizerState::Changed;
            if (active && !simultaneous(self, *other))
                return false;
        }
    }
    return true;
}

void TouchRouter::recognizerChanged(UIGestureRecognizer& recognizer, bool recognized) {
    if (recognized) {
        // The first to recognise wins the touches over the others still waiting.
        std::vector<std::shared_ptr<UIGestureRecognizer>> losers;
        // Losers are gathered before any is failed, because setState may call back into this
        // class. One that shares two touches is listed twice, and the second check of its state
        // skips the repeat.
        for (auto& [id, touch] : m_touches)
            if (sharesTouch(*touch, recognizer))
                for (auto& other : touch->gestureRecognizers())
                    if (other.get() != &recognizer && other->state() == UIGestureRecognizerState::Possible &&
                        !simultaneous(recognizer, *other))
                        losers.push_back(other);
        for (auto& loser : losers)
            if (loser->state() == UIGestureRecognizerState::Possible)
                loser->setState(UIGestureRecognizerState::Failed);
        if (recognizer.cancelsTouchesInView()) {
            for (auto& [id, touch] : m_touches)
                if (sharesTouch(*touch, recognizer) && touch->m_viewGotBegan)
                    deliverToView(*touch, kCancelled);
            for (auto& held : m_held)
                if (sharesTouch(*held.touch, recognizer)) {
                    if (held.touch->m_viewGotBegan)
                        deliverToView(*held.touch, kCancelled);
                    // Set even when the begin was never delivered: releaseHeldTouches then drops
                    // the entry, and the view hears nothing of the touch.
                    held.touch->m_viewCancelled = true;
                }
            // A touch that just ended is no longer in the table: the view still hears it was cancelled.
            for (auto& touch : recognizer.touches())
                if (touch->m_viewGotBegan && !touch->m_viewCancelled)
                    deliverToView(*touch, kCancelled);
        }
    }
    // Runs after success and failure alike, since either may end the wait of a held touch.
    releaseHeldTouches();
}

} // namespace platform
