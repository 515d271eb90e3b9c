#pragma once

#include "platform/graphics/CGGeometry.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class UIWindow;
typedef struct _cairo_surface cairo_surface_t;

namespace platform {

class WindowHost;

// Makes frames. Whenever something visible changes, a frame is due at the next
// tick of the main run loop's clock (60 a second); while animations run, every
// tick makes one. A frame lays out the windows' views, lets dirty layers draw,
// composites the visible windows by level into one screen image and hands it
// to the host. With a virtual clock, advancing the clock renders.
class Compositor {
public:
    static constexpr double kFrameInterval = 1.0 / 60;

    static Compositor& shared();

    // The host the frames go to; an offscreen host is made when none is set.
    void setHost(std::shared_ptr<WindowHost> host);
    std::shared_ptr<WindowHost> host();

    void addWindow(const std::shared_ptr<UIWindow>& window);
    void removeWindow(const UIWindow* window);
    // Visible windows, lowest level first.
    std::vector<std::shared_ptr<UIWindow>> windows() const;

    void setNeedsFrame();
    bool frameScheduled() const;
    // Lays out, draws and presents at once (tests and the screenshot tool).
    void renderFrameNow();
    uint64_t frameCount() const { return m_frames; }

    // Everything back to the start (tests).
    void reset();

private:
    Compositor() = default;
    void tick();
    void render();
    bool coversScreen(const UIWindow& window) const;

    std::shared_ptr<WindowHost> m_host;
    std::vector<std::weak_ptr<UIWindow>> m_windows;
    uint64_t m_timer = 0;
    uint64_t m_generation = 0; // the run loop's, when m_timer was set
    uint64_t m_frames = 0;
    cairo_surface_t* m_screen = nullptr;
};

} // namespace platform
