#pragma once

#include "platform/graphics/CGGeometry.h"
#include "platform/ui/KeptBackdrop.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class UIWindow;
class CALayer;
typedef struct _cairo_surface cairo_surface_t;

namespace platform {

class WindowHost;
struct DeviceProfile;

// Makes frames. Whenever something visible changes, a frame is due at the next
// tick of the main run loop's clock (60 a second); while animations run, every
// tick makes one. A frame lays out the windows' views, lets dirty layers draw,
// composites the visible windows by level into one screen image and hands it
// to the host. With a virtual clock, advancing the clock renders.
//
// Frames made on the clock composite only the damaged region: where changed
// layers stood before a change that moves them and where they stand now. A
// frame with animations running, or right after them, redraws everything.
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

    // The tick of the frame clock after the moment now: frames fall on these.
    static double nextFrameAt(double now);

    void setNeedsFrame();
    bool frameScheduled() const;

    // Before a layer moves, resizes or hides: where it stands now is damaged.
    void damageLayer(const CALayer& layer);
    // After any change: where the layer stands when the frame is made is damaged.
    void layerChanged(CALayer& layer);
    void damageAll();
    // The bounding box of the region the last frame composited, in points;
    // none when it redrew everything.
    std::optional<CGRect> lastDamage() const { return m_lastDamage; }
    // Lays out, draws and presents at once (tests and the screenshot tool): the
    // whole screen, unless the last frame was made at this moment and nothing
    // changed since (then that frame is presented again).
    void renderFrameNow();
    uint64_t frameCount() const { return m_frames; }
    // Before a sheet slides over a still screen: the memory that keeps the
    // screen's pixels below it is made now rather than in a frame of the slide.
    void reserveBackdrop();

    // Everything back to the start (tests).
    void reset();

private:
    Compositor() = default;
    void tick();
    void render(bool partial);
    bool coversScreen(const UIWindow& window) const;
    const CALayer* screenRootOf(const CALayer& layer) const;
    void addDamage(const CALayer& layer);
    void addDamageRect(CGRect rect);
    void addWholeDrawnLayers(const CALayer& layer, const CALayer& root);
    bool anyWindowAnimating() const;
    bool showsTheLastFrame(double now, const DeviceProfile& profile) const;
    bool addAnimatedExtents(CALayer& layer, const CALayer& root, double now, std::vector<CGRect>& extents);
    KeptBackdrop::Use planBackdrop(const std::vector<CALayer*>& roots, bool known, double now,
                                   const std::vector<CGRect>& damage, int width, int height);

    std::shared_ptr<WindowHost> m_host;
    std::vector<std::weak_ptr<UIWindow>> m_windows;
    uint64_t m_timer = 0;
    uint64_t m_generation = 0; // the run loop's, when m_timer was set
    uint64_t m_frames = 0;
    cairo_surface_t* m_screen = nullptr;
    bool m_damageAll = true;
    // The clock's time and the screen's scale when the last frame was made.
    double m_lastFrameAt = -1;
    double m_lastFrameScale = 0;
    bool m_animatedLastFrame = false;
    // Where the running animations drew the last frame; none when that frame was drawn whole.
    std::optional<std::vector<CGRect>> m_animatedExtents;
    // Separate rectangles, so that two small changes far apart do not damage all between them.
    std::vector<CGRect> m_damage;
    std::optional<CGRect> m_lastDamage;
    std::vector<std::weak_ptr<CALayer>> m_changed;
    KeptBackdrop m_backdrop;
};

} // namespace platform
