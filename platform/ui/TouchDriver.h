#pragma once

#include "platform/graphics/CGGeometry.h"

#include <memory>
#include <string>

class UIView;

namespace platform {

class WindowHost;

// Drives the toolkit as a person would, through the host's input path: taps,
// pans and long presses at screen points or at the middle of views. Between
// events it advances the main run loop's virtual clock (tests switch it on),
// so timers, recognisers and animations see real time pass.
class TouchDriver {
public:
    explicit TouchDriver(std::shared_ptr<WindowHost> host = nullptr);

    void down(CGPoint point, int pointer = 0);
    void move(CGPoint point, int pointer = 0);
    void up(CGPoint point, int pointer = 0);
    void cancel(int pointer = 0);

    void tap(CGPoint point);
    void tap(const UIView& view);
    void doubleTap(CGPoint point);
    // From one point to another in steps spread over duration; up at the end.
    void pan(CGPoint from, CGPoint to, double duration = 0.3, int steps = 10);
    void longPress(CGPoint point, double duration = 0.8);
    void longPress(const UIView& view, double duration = 0.8);
    // Leftwards across the view's middle, from near its right edge to near its
    // left one, as a person swipes a table row to bring up its delete button.
    void swipeLeft(const UIView& view, double duration = 0.2);

    // Typing through the host's text events, to the first responder.
    void type(const std::string& text);
    // An input method composing text (marked text), then committing its result.
    void compose(const std::string& composing);
    void commit(const std::string& text);
    void pressKey(int keyCode, unsigned modifiers = 0);
    // A media key (a UIEventSubtype number) and the shake motion, as the host reports them.
    void remoteControl(int subtype);
    void shake();

    // Lets seconds of virtual time pass.
    void wait(double seconds);
    // The middle of a view in screen points.
    static CGPoint centerOf(const UIView& view);

private:
    std::shared_ptr<WindowHost> m_host;
};

} // namespace platform
