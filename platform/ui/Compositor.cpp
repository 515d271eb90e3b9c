#include "platform/ui/Compositor.h"

#include "platform/foundation/RunLoop.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/OffscreenWindowHost.h"
#include "platform/ui/TouchRouter.h"
#include "platform/ui/UIWindow.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace platform {

Compositor& Compositor::shared() {
    static Compositor* compositor = new Compositor();
    return *compositor;
}

void Compositor::setHost(std::shared_ptr<WindowHost> host) {
    m_host = std::move(host);
    if (m_host)
        m_host->setInputHandler([](const InputEvent& event) { TouchRouter::shared().handle(event); });
    setNeedsFrame();
}

std::shared_ptr<WindowHost> Compositor::host() {
    if (!m_host)
        setHost(std::make_shared<OffscreenWindowHost>());
    return m_host;
}

void Compositor::addWindow(const std::shared_ptr<UIWindow>& window) {
    for (auto& w : m_windows)
        if (w.lock() == window)
            return;
    m_windows.push_back(window);
    setNeedsFrame();
}

void Compositor::removeWindow(const UIWindow* window) {
    std::erase_if(m_windows, [&](auto& w) {
        auto locked = w.lock();
        return !locked || locked.get() == window;
    });
    setNeedsFrame();
}

std::vector<std::shared_ptr<UIWindow>> Compositor::windows() const {
    std::vector<std::shared_ptr<UIWindow>> list;
    for (auto& w : m_windows)
        if (auto window = w.lock(); window && !window->isHidden())
            list.push_back(window);
    std::stable_sort(list.begin(), list.end(),
                     [](auto& a, auto& b) { return a->windowLevel() < b->windowLevel(); });
    return list;
}

void Compositor::setNeedsFrame() {
    RunLoop& loop = RunLoop::main();
    if (frameScheduled())
        return;
    m_generation = loop.generation();
    double now = loop.clock().now();
    // Frames fall on the ticks of the clock, so that virtual time renders the
    // same frames however a test advances it.
    double due = (std::floor(now / kFrameInterval + 1e-9) + 1) * kFrameInterval;
    m_timer = loop.scheduleAt(due, [this] { tick(); });
}

bool Compositor::frameScheduled() const {
    return m_timer != 0 && m_generation == RunLoop::main().generation();
}

void Compositor::tick() {
    m_timer = 0;
    render();
    for (auto& window : windows())
        if (window->layer()->isAnimating()) {
            setNeedsFrame();
            break;
        }
}

void Compositor::renderFrameNow() {
    if (frameScheduled())
        RunLoop::main().cancel(m_timer);
    m_timer = 0;
    render();
}

// A bottom window that paints every pixel of the screen opaquely makes
// clearing the screen first a wasted pass over it.
bool Compositor::coversScreen(const UIWindow& window) const {
    auto state = window.layer()->presentationState();
    auto background = state.backgroundColor;
    return background && background->alpha() >= 1 && !background->patternImage() && state.opacity >= 1 &&
           CGAffineTransformIsIdentity(state.transform) && state.cornerRadius == 0 &&
           CGRectContainsRect(state.frame(), UIScreen::mainScreen().bounds());
}

void Compositor::render() {
    auto list = windows();
    for (auto& window : list)
        window->layoutIfNeeded();
    const DeviceProfile& profile = UIScreen::mainScreen().profile();
    int w = static_cast<int>(std::lround(profile.pixelSize().width));
    int h = static_cast<int>(std::lround(profile.pixelSize().height));
    if (!m_screen || cairo_image_surface_get_width(m_screen) != w ||
        cairo_image_surface_get_height(m_screen) != h) {
        if (m_screen)
            cairo_surface_destroy(m_screen);
        m_screen = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    }
    {
        CGContext context(m_screen, profile.scale);
        if (list.empty() || !coversScreen(*list.front())) {
            cairo_set_operator(context.cairo(), CAIRO_OPERATOR_SOURCE);
            cairo_set_source_rgb(context.cairo(), 0, 0, 0);
            cairo_paint(context.cairo());
            cairo_set_operator(context.cairo(), CAIRO_OPERATOR_OVER);
        }
        for (auto& window : list)
            window->layer()->renderAsSublayer(context);
    }
    cairo_surface_flush(m_screen);
    ++m_frames;
    host()->present(m_screen);
}

void Compositor::reset() {
    m_windows.clear();
    m_timer = 0;
    m_frames = 0;
    m_host.reset();
}

} // namespace platform
