#pragma once

#include "platform/foundation/RunLoop.h"
#include "platform/graphics/CGGeometry.h"
#include "platform/ui/WindowHost.h"

#include <cstdint>
#include <memory>
#include <string>

struct SDL_Window;
struct SDL_KeyboardEvent;
union SDL_Event;

namespace platform {

// A desktop window through SDL2 showing the same frames as the offscreen host,
// points x zoom pixels large. Mouse, finger, key, text and text-editing events
// become host-neutral input events. It is also the run loop's event source: the
// loop sleeps in SDL_WaitEventTimeout, and a post from any thread wakes it with
// an SDL user event.
class SdlWindowHost : public WindowHost, public RunLoopEventSource {
public:
    // Opens the window; none (and the reason) when SDL cannot. zoom <= 0 takes
    // the default zoom.
    static std::shared_ptr<SdlWindowHost> create(double zoom = 0, std::string* error = nullptr);
    // LYRANO_WINDOW_ZOOM when it holds a zoom from 0.25 to 8; else the largest
    // whole zoom at which the screen fits the usable area of the display the
    // window opens on, at least 1. SDL's video must be up.
    static double defaultZoom();
    // The largest whole zoom at which points, with a window's frame, fit the
    // usable pixels; at least 1.
    static int fittingZoom(CGSize points, int usableWidth, int usableHeight);
    ~SdlWindowHost() override;

    void present(cairo_surface_t* frame) override;
    bool isOffscreen() const override { return false; }
    void setTitle(const std::string& title) override;
    void setTextInputActive(bool active) override;
    std::string clipboardText() const override;
    void setClipboardText(const std::string& text) override;

    // Handles the events SDL has queued, without waiting.
    void pumpEvents();
    void wait(double timeoutSeconds) override;
    void wake() override;

    double zoom() const { return m_zoom; }
    SDL_Window* window() const { return m_window; }
    // What the window shows now, read back from its surface (ARGB32).
    cairo_surface_t* copyWindowPixels() const;

private:
    SdlWindowHost() = default;
    void handle(const SDL_Event& event);
    // Media keys become remote-control events and the shake binding a shake;
    // true when the key was one of them.
    bool deliverSpecialKey(const SDL_KeyboardEvent& key);
    // The screensaver may start unless the application keeps the screen awake.
    void followIdleTimer();

    SDL_Window* m_window = nullptr;
    double m_zoom = 1;
    uint32_t m_wakeEvent = 0;
    bool m_mouseDown = false;
    bool m_screenSaverHeldOff = false;
};

} // namespace platform
