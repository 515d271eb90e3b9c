/*
 * Builds input events and delivers them to a window host, letting the main run loop run in
 * between. The single pointer calls only deliver; gestures, typing and keys also call wait, so
 * that work an event set off gets its turn before they return. Gestures are put together from
 * down, move and up with waits between them, and views are aimed at through centerOf.
 */
#include "platform/ui/TouchDriver.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/UIView.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/WindowHost.h"

namespace platform {

namespace {
constexpr double kTapHold = 0.05;
}

TouchDriver::TouchDriver(std::shared_ptr<WindowHost> host)
    : m_host(host ? std::move(host) : Compositor::shared().host()) {}

void TouchDriver::down(CGPoint point, int pointer) {
    m_host->deliver(InputEvent::pointer(InputEvent::Type::PointerDown, pointer, point));
}

void TouchDriver::move(CGPoint point, int pointer) {
    m_host->deliver(InputEvent::pointer(InputEvent::Type::PointerMove, pointer, point));
}

void TouchDriver::up(CGPoint point, int pointer) {
    m_host->deliver(InputEvent::pointer(InputEvent::Type::PointerUp, pointer, point));
}

// No position is needed: TouchRouter keeps a touch's last one when it is cancelled.
void TouchDriver::cancel(int pointer) {
    m_host->deliver(InputEvent::pointer(InputEvent::Type::PointerCancel, pointer, {}));
}

void TouchDriver::type(const std::string& text) {
    InputEvent event;
    event.type = InputEvent::Type::Text;
    event.text = text;
    m_host->deliver(event);
    wait(0);
}

void TouchDriver::compose(const std::string& composing) {
    InputEvent event;
    event.type = InputEvent::Type::TextEditing;
    event.text = composing;
    event.editingStart = static_cast<int>(composing.size());
    m_host->deliver(event);
    wait(0);
}

void TouchDriver::commit(const std::string& text) {
    type(text);
}

void TouchDriver::pressKey(int keyCode, unsigned modifiers) {
    InputEvent event;
    event.type = InputEvent::Type::KeyDown;
    event.keyCode = keyCode;
    event.modifiers = modifiers;
    m_host->deliver(event);
    event.type = InputEvent::Type::KeyUp;
    m_host->deliver(event);
    wait(0);
}

void TouchDriver::remoteControl(int subtype) {
    InputEvent event;
    event.type = InputEvent::Type::RemoteControl;
    event.subtype = subtype;
    m_host->deliver(event);
    wait(0);
}

void TouchDriver::shake() {
    InputEvent event;
    event.type = InputEvent::Type::Shake;
    m_host->deliver(event);
    wait(0);
}

// With a real clock the seconds are ignored and only pending work runs. On a virtual clock wait(0)
// moves no time.
void TouchDriver::wait(double seconds) {
    RunLoop& loop = RunLoop::main();
    if (loop.clock().isVirtual())
        loop.advanceVirtualTime(loop.clock().now() + seconds);
    else
        loop.runPending();
}

void TouchDriver::tap(CGPoint point) {
    down(point);
    wait(kTapHold);
    up(point);
    wait(0);
}

void TouchDriver::tap(const UIView& view) {
    tap(centerOf(view));
}

void TouchDriver::doubleTap(CGPoint point) {
    tap(point);
    wait(0.1);
    tap(point);
}

void TouchDriver::pan(CGPoint from, CGPoint to, double duration, int steps) {
    // At least one step keeps the division valid. From x 0 to 100 in 4 steps the moves land on 25,
    // 50, 75 and 100, each after a quarter of the duration, so the finger lifts where the last
    // move left it.
    steps = std::max(1, steps);
    down(from);
    for (int i = 1; i <= steps; ++i) {
        wait(duration / steps);
        double f = double(i) / steps;
        move({from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f});
    }
    up(to);
    wait(0);
}

void TouchDriver::longPress(CGPoint point, double duration) {
    down(point);
    wait(duration);
    up(point);
    wait(0);
}

void TouchDriver::longPress(const UIView& view, double duration) {
    longPress(centerOf(view), duration);
}

// For a view 320 points wide and centred at 160, the finger goes from 300 to 40. The view must be
// wider than 60 points, or the path no longer runs left.
void TouchDriver::swipeLeft(const UIView& view, double duration) {
    const CGPoint middle = centerOf(view);
    const double half = view.bounds().size.width / 2;
    pan({middle.x + half - 20, middle.y}, {middle.x - half + 40, middle.y}, duration, 8);
}

// Goes the opposite way to TouchRouter::windowAt, which takes a screen point into a window. A view
// without a window gets its converted point back without that last step.
CGPoint TouchDriver::centerOf(const UIView& view) {
    CGRect b = view.bounds();
    CGPoint inWindow = view.convertPointToWindow({CGRectGetMidX(b), CGRectGetMidY(b)});
    if (UIWindow* window = view.window())
        return window->layer()->modelState().toSuperlayer(inWindow);
    return inWindow;
}

} // namespace platform
