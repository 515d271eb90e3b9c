/*
 * Declares the base that concrete gestures build on, together with the delegate that can veto
 * them. A subclass overrides the touch handlers, judges the touches it is given and reports its
 * verdict through setState; the base takes care of permission, actions and the return to Possible.
 * The links to the view and the delegate are weak, so a recognizer keeps neither alive.
 */
#pragma once

#include "platform/graphics/CGGeometry.h"
#include "platform/ui/UIResponder.h"

#include <functional>
#include <memory>
#include <vector>

class UIView;
class UIGestureRecognizer;
namespace platform {
// Must be declared before the class, because the qualified friend declaration below cannot
// introduce the name itself.
class TouchRouter;
}

enum class UIGestureRecognizerState { Possible, Began, Changed, Ended, Cancelled, Failed };
// Recognized is the same value as Ended, so a discrete gesture goes straight from Possible to
// Ended and its actions run once.
inline constexpr UIGestureRecognizerState UIGestureRecognizerStateRecognized =
    UIGestureRecognizerState::Ended;

// Each method has a default, so a delegate overrides just what it needs: beginning and receiving
// touches are allowed, recognizing together with another gesture is not.
class UIGestureRecognizerDelegate {
public:
    virtual ~UIGestureRecognizerDelegate() = default;
    virtual bool gestureRecognizerShouldBegin(UIGestureRecognizer*) { return true; }
    virtual bool gestureRecognizerShouldReceiveTouch(UIGestureRecognizer*, UITouch*) { return true; }
    virtual bool gestureRecognizerShouldRecognizeSimultaneously(UIGestureRecognizer*, UIGestureRecognizer*) {
        return false;
    }
};

// Watches the touches of its view (and the view's subviews) before the view
// gets them, and moves through its states; actions run on every change of a
// continuous gesture and once for a discrete one.
class UIGestureRecognizer : public std::enable_shared_from_this<UIGestureRecognizer> {
public:
    using Action = std::function<void(UIGestureRecognizer&)>;

    explicit UIGestureRecognizer(Action action = nullptr);
    virtual ~UIGestureRecognizer();

    void addTarget(Action action);
    UIGestureRecognizerState state() const { return m_state; }
    // Null before a view is attached and after that view has been destroyed.
    std::shared_ptr<UIView> view() const { return m_view.lock(); }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool on);
    bool cancelsTouchesInView() const { return m_cancelsTouchesInView; }
    void setCancelsTouchesInView(bool on) { m_cancelsTouchesInView = on; }
    bool delaysTouchesBegan() const { return m_delaysTouchesBegan; }
    void setDelaysTouchesBegan(bool on) { m_delaysTouchesBegan = on; }
    bool delaysTouchesEnded() const { return m_delaysTouchesEnded; }
    void setDelaysTouchesEnded(bool on) { m_delaysTouchesEnded = on; }
    // Someone else must own the delegate. Once it is gone, delegate() returns null and setState
    // skips its veto.
    void setDelegate(std::weak_ptr<UIGestureRecognizerDelegate> delegate) {
        m_delegate = std::move(delegate);
    }
    std::shared_ptr<UIGestureRecognizerDelegate> delegate() const { return m_delegate.lock(); }

    // The centroid of the touches (or where they were last) in view's coordinates.
    CGPoint locationInView(const UIView* view) const;
    size_t numberOfTouches() const { return m_touches.size(); }

    virtual void touchesBegan(const UITouchSet& touches, UIEvent* event);
    virtual void touchesMoved(const UITouchSet& touches, UIEvent* event);
    virtual void touchesEnded(const UITouchSet& touches, UIEvent* event);
    virtual void touchesCancelled(const UITouchSet& touches, UIEvent* event);

    // Still deciding: has touches, or waits for more (a second tap).
    virtual bool isWaiting() const { return !m_touches.empty(); }

    // Set by UIView::addGestureRecognizer.
    void attachToView(const std::shared_ptr<UIView>& view);

protected:
    // May be refused, so the state afterwards can differ from the one asked for. With no touches
    // left, a final state has already returned to Possible when this returns.
    void setState(UIGestureRecognizerState state);
    // Called when the state is already back at Possible, for a subclass to clear what it remembers
    // of the last gesture.
    virtual void reset() {}
    const UITouchSet& touches() const { return m_touches; }
    // True between beginning and ending; this decides whether an interruption counts as cancelled
    // or failed.
    bool isActive() const {
        return m_state == UIGestureRecognizerState::Began || m_state == UIGestureRecognizerState::Changed;
    }
    // The centroid in window coordinates.
    CGPoint windowCentroid() const;

private:
    friend class platform::TouchRouter;
    void track(const UITouchSet& touches);
    void untrack(const UITouchSet& touches);
    void resetIfDone();

    UIGestureRecognizerState m_state = UIGestureRecognizerState::Possible;
    std::weak_ptr<UIView> m_view;
    std::vector<Action> m_actions;
    std::weak_ptr<UIGestureRecognizerDelegate> m_delegate;
    UITouchSet m_touches;
    // In window coordinates, like windowCentroid, which falls back to it when m_touches is empty.
    CGPoint m_lastCentroid;
    bool m_enabled = true;
    bool m_cancelsTouchesInView = true;
    bool m_delaysTouchesBegan = false;
    bool m_delaysTouchesEnded = true;
};
