/*
 * Holds the state of touches and the events that deliver them. A touch starts in the Began phase
 * and offers read-only accessors; its fields and those of an event are private, with
 * platform::TouchRouter a friend so that it can fill them. Events share their touches by
 * shared_ptr, while a touch refers weakly to its view and window.
 */
#pragma once

#include "platform/graphics/CGGeometry.h"

#include <memory>
#include <vector>

class UIView;
class UIWindow;
class UIGestureRecognizer;
namespace platform {
class TouchRouter;
}

enum class UITouchPhase { Began, Moved, Stationary, Ended, Cancelled };

// One pointer or finger from down to up. Locations are kept in window points.
class UITouch : public std::enable_shared_from_this<UITouch> {
public:
    UITouchPhase phase() const { return m_phase; }
    double timestamp() const { return m_timestamp; }
    int tapCount() const { return m_tapCount; }
    std::shared_ptr<UIView> view() const { return m_view.lock(); }
    std::shared_ptr<UIWindow> window() const { return m_window.lock(); }
    // In view's coordinates; window coordinates when view is null.
    CGPoint locationInView(const UIView* view) const;
    // Converts with the view's geometry at the time of the call, not that of the earlier moment,
    // so a view that has since moved gives a different answer.
    CGPoint previousLocationInView(const UIView* view) const;
    const std::vector<std::shared_ptr<UIGestureRecognizer>>& gestureRecognizers() const {
        return m_recognizers;
    }

private:
    friend class platform::TouchRouter;

    int m_pointerId = 0;
    UITouchPhase m_phase = UITouchPhase::Began;
    double m_timestamp = 0;
    // Starts at 1, so a first tap counts as one without being set.
    int m_tapCount = 1;
    CGPoint m_location;
    CGPoint m_previous;
    // Weak, so a touch does not keep a removed view alive; view() gives null once the view is
    // gone, and callers must check.
    std::weak_ptr<UIView> m_view;
    std::weak_ptr<UIWindow> m_window;
    std::vector<std::shared_ptr<UIGestureRecognizer>> m_recognizers;
    bool m_viewGotBegan = false;
    bool m_viewCancelled = false;
};

enum class UIEventType { Touches = 0, Motion = 1, RemoteControl = 2 };
// The numbers are the platform's: screens compare them as numbers.
enum class UIEventSubtype {
    None = 0,
    MotionShake = 1,
    RemoteControlPlay = 100,
    RemoteControlPause = 101,
    RemoteControlStop = 102,
    RemoteControlTogglePlayPause = 103,
    RemoteControlNextTrack = 104,
    RemoteControlPreviousTrack = 105,
    RemoteControlBeginSeekingBackward = 106,
    RemoteControlEndSeekingBackward = 107,
    RemoteControlBeginSeekingForward = 108,
    RemoteControlEndSeekingForward = 109,
};

// The touches of one delivery, or a motion or remote-control event, which
// carry no touches.
class UIEvent {
public:
    // A default event is a Touches event with no subtype, no touches and time 0.
    UIEvent() = default;
    UIEvent(UIEventType type, UIEventSubtype subtype, double timestamp)
        : m_type(type), m_subtype(subtype), m_timestamp(timestamp) {}

    UIEventType type() const { return m_type; }
    UIEventSubtype subtype() const { return m_subtype; }
    const std::vector<std::shared_ptr<UITouch>>& allTouches() const { return m_touches; }
    double timestamp() const { return m_timestamp; }

private:
    friend class platform::TouchRouter;

    UIEventType m_type = UIEventType::Touches;
    UIEventSubtype m_subtype = UIEventSubtype::None;
    // Shared ownership keeps each touch alive as long as the event that lists it.
    std::vector<std::shared_ptr<UITouch>> m_touches;
    double m_timestamp = 0;
};
