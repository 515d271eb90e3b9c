#include "platform/ui/Compositor.h"

#include "platform/foundation/RunLoop.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/LayerExtent.h"
#include "platform/ui/LayerOcclusion.h"
#include "platform/ui/OffscreenWindowHost.h"
#include "platform/ui/TouchRouter.h"
#include "platform/ui/UIWindow.h"

#include <cairo.h>

#include <algorithm>
#include <unordered_set>
#include <cmath>

namespace platform {

namespace {

// A turned layer reaches the screen through a resampling of its upright
// pixels, which carries each of them up to two device pixels past where it
// lands: so far past its box is a layer under a turn drawn.
std::optional<CGRect> turnedExtent(const CALayer& layer, std::optional<CGRect> extent) {
    if (!extent)
        return std::nullopt;
    for (const CALayer* l = &layer; l; l = l->superlayer()) {
        const CGAffineTransform t = l->presentationState().transform;
        if (t.b != 0 || t.c != 0) {
            const double reach = 2 / UIScreen::mainScreen().scale();
            return CGRectInset(*extent, -reach, -reach);
        }
    }
    return extent;
}

// Whether rectangles of points together cover half a screen of width x
// height device pixels or more (overlaps counted twice).
bool coversMostOf(const std::vector<CGRect>& damage, int width, int height) {
    const double scale = UIScreen::mainScreen().scale();
    double area = 0;
    for (const CGRect& r : damage)
        area += r.size.width * r.size.height * scale * scale;
    return 2 * area >= static_cast<double>(width) * height;
}

std::optional<CGRect> extentOnScreen(const CALayer& layer, const CALayer& root) {
    return turnedExtent(layer, LayerExtent::onScreen(layer, root));
}

// A running layer that draws past its extent on its own is bounded where it
// can tell the box of that drawing; false when it cannot.
bool addRunningExtent(const CALayer& layer, const CALayer& root, std::vector<CGRect>& extents) {
    std::optional<CGRect> extent;
    if (layer.staysInExtent()) {
        extent = extentOnScreen(layer, root);
    } else if (auto drawn = layer.ownDrawingBox()) {
        extent = turnedExtent(layer, LayerExtent::onScreen(layer, root, *drawn));
    } else {
        return false;
    }
    if (extent)
        extents.push_back(*extent);
    return true;
}

} // namespace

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
    damageAll();
}

void Compositor::removeWindow(const UIWindow* window) {
    std::erase_if(m_windows, [&](auto& w) {
        auto locked = w.lock();
        return !locked || locked.get() == window;
    });
    damageAll();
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
    m_timer = loop.scheduleAt(nextFrameAt(loop.clock().now()), [this] { tick(); });
}

// Frames fall on the ticks of the clock, so that virtual time renders the
// same frames however a test advances it.
double Compositor::nextFrameAt(double now) {
    return (std::floor(now / kFrameInterval + 1e-9) + 1) * kFrameInterval;
}

bool Compositor::frameScheduled() const {
    return m_timer != 0 && m_generation == RunLoop::main().generation();
}

bool Compositor::anyWindowAnimating() const {
    for (auto& window : windows())
        if (window->layer()->isAnimating())
            return true;
    return false;
}

// The extents of the layers that run animations of their own (a layer's
// extent holds its sublayers). False when one may draw past its extent
// where it cannot tell.
bool Compositor::addAnimatedExtents(CALayer& layer, const CALayer& root, double now,
                                    std::vector<CGRect>& extents) {
    if (layer.isHidden())
        return true;
    if (layer.tick(now)) {
        if (!addRunningExtent(layer, root, extents))
            return false;
        // Its extent holds its sublayers' but not what one draws past its own.
        for (const auto& sub : layer.sublayers())
            if (!LayerExtent::boundsDrawing(*sub) && !addAnimatedExtents(*sub, root, now, extents))
                return false;
        return true;
    }
    for (const auto& sub : layer.sublayers())
        if (!addAnimatedExtents(*sub, root, now, extents))
            return false;
    return true;
}

void Compositor::tick() {
    m_timer = 0;
    render(true);
    if (m_animatedLastFrame)
        setNeedsFrame();
}

void Compositor::renderFrameNow() {
    if (frameScheduled())
        RunLoop::main().cancel(m_timer);
    m_timer = 0;
    render(false);
    // The frame taken now replaces the one that was due, not the ones after it.
    if (m_animatedLastFrame)
        setNeedsFrame();
}

void Compositor::damageAll() {
    m_damageAll = true;
    setNeedsFrame();
}

const CALayer* Compositor::screenRootOf(const CALayer& layer) const {
    const CALayer* root = &layer;
    while (root->superlayer())
        root = root->superlayer();
    for (auto& w : m_windows)
        if (auto window = w.lock(); window && window->layer() == root)
            return root;
    return nullptr;
}

void Compositor::addDamage(const CALayer& layer) {
    const CALayer* root = screenRootOf(layer);
    if (!root)
        return;
    if (auto extent = extentOnScreen(layer, *root))
        addDamageRect(*extent);
}

// A shadow is cut from its layer's whole drawing, and a frost blurs all that
// lies under its layer, so a region that touches a shadowed or frosting layer
// takes in all of it: then the shadow or the frost comes out as in a full
// redraw.
void Compositor::addWholeDrawnLayers(const CALayer& layer, const CALayer& root) {
    if (layer.isHidden())
        return;
    if (layer.presentationState().shadowOpacity > 0 || layer.backdropFrost() > 0) {
        if (auto extent = extentOnScreen(layer, root))
            for (const CGRect& r : std::vector<CGRect>(m_damage))
                if (CGRectIntersectsRect(r, *extent)) {
                    addDamageRect(*extent);
                    break;
                }
    }
    for (const auto& sub : layer.sublayers())
        addWholeDrawnLayers(*sub, root);
}

// Rectangles that overlap or nearly touch become one; past a handful they all do.
void Compositor::addDamageRect(CGRect rect) {
    constexpr double kNear = 8;
    constexpr size_t kMostRects = 8;
    if (CGRectIsEmpty(rect))
        return;
    for (size_t i = 0; i < m_damage.size();) {
        if (CGRectIntersectsRect(CGRectInset(m_damage[i], -kNear, -kNear), rect)) {
            rect = CGRectUnion(rect, m_damage[i]);
            m_damage.erase(m_damage.begin() + static_cast<long>(i));
            i = 0;
        } else {
            ++i;
        }
    }
    m_damage.push_back(rect);
    if (m_damage.size() > kMostRects) {
        CGRect all = m_damage.front();
        for (const CGRect& r : m_damage)
            all = CGRectUnion(all, r);
        m_damage.assign(1, all);
    }
}

void Compositor::damageLayer(const CALayer& layer) {
    if (!m_damageAll)
        addDamage(layer);
}

void Compositor::layerChanged(CALayer& layer) {
    if (!m_damageAll)
        m_changed.push_back(layer.weak_from_this());
    setNeedsFrame();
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

// A frame asked for at the moment the last one was made, with nothing laid
// out, drawn, moved or damaged since, would draw the same pixels again: the
// clock's frame and a frame taken at once often fall on one moment. The
// clock's tick is due at a multiple of the frame interval while a clock
// advanced by intervals sums them, so one moment may read a few units of the
// last place apart: moments within a microsecond are one.
bool Compositor::showsTheLastFrame(double now, const DeviceProfile& profile) const {
    constexpr double kSameMoment = 1e-6;
    return m_screen && !m_damageAll && m_changed.empty() && m_damage.empty() &&
           std::abs(m_lastFrameAt - now) < kSameMoment &&
           m_lastFrameScale == profile.scale &&
           cairo_image_surface_get_width(m_screen) == std::lround(profile.pixelSize().width) &&
           cairo_image_surface_get_height(m_screen) == std::lround(profile.pixelSize().height);
}

void Compositor::render(bool partial) {
    auto list = windows();
    for (auto& window : list)
        window->layoutIfNeeded();
    bool animating = anyWindowAnimating();
    // A running animation damages where its layer is drawn now and where it
    // was drawn in the last frame; one that cannot be bounded draws all.
    std::optional<std::vector<CGRect>> animated{std::in_place};
    const double now = RunLoop::main().clock().now();
    for (auto& window : list)
        if (animated && !addAnimatedExtents(*window->layer(), *window->layer(), now, *animated))
            animated.reset();
    const DeviceProfile& profile = UIScreen::mainScreen().profile();
    if (showsTheLastFrame(now, profile)) {
        m_lastDamage = CGRectZero;
        ++m_frames;
        host()->present(m_screen);
        return;
    }
    bool full = !partial || m_damageAll || !animated || (m_animatedLastFrame && !m_animatedExtents);
    if (!full) {
        for (auto& weak : m_changed)
            if (auto layer = weak.lock())
                addDamage(*layer);
        if (m_animatedExtents)
            for (const CGRect& r : *m_animatedExtents)
                addDamageRect(r);
        for (const CGRect& r : *animated)
            addDamageRect(r);
        if (!m_damage.empty())
            for (auto& window : list)
                addWholeDrawnLayers(*window->layer(), *window->layer());
    }
    int w = static_cast<int>(std::lround(profile.pixelSize().width));
    int h = static_cast<int>(std::lround(profile.pixelSize().height));
    // What changed can be placed in the drawing order unless all was damaged.
    bool known = !m_damageAll && m_lastFrameScale == profile.scale;
    if (!m_screen || cairo_image_surface_get_width(m_screen) != w ||
        cairo_image_surface_get_height(m_screen) != h) {
        if (m_screen)
            cairo_surface_destroy(m_screen);
        m_screen = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        full = true;
        known = false;
    }
    std::vector<CGRect> damage = full ? std::vector<CGRect>{} : std::move(m_damage);
    m_damage.clear();
    std::vector<CALayer*> roots;
    for (auto& window : list)
        roots.push_back(window->layer());
    KeptBackdrop::Use backdrop = KeptBackdrop::Use::None;
    if (full || !damage.empty())
        backdrop = planBackdrop(roots, known, now, damage, w, h);
    else if (!m_changed.empty())
        m_backdrop.drop(); // a change that damaged nothing is still a change below
    // Pixels kept from the whole screen hold whatever region the frames
    // after damage, as long as nothing below them changes: worth drawing
    // all of it once when the region moves on and is most of the screen.
    if (backdrop == KeptBackdrop::Use::Keep && !full && coversMostOf(damage, w, h) &&
        m_backdrop.keepWhole(w, h)) {
        damage.clear();
        full = true;
    }
    m_changed.clear();
    m_damageAll = false;
    m_lastFrameAt = now;
    m_lastFrameScale = profile.scale;
    m_animatedLastFrame = animating;
    m_animatedExtents = std::move(animated);
    m_lastDamage.reset();
    if (!full) {
        CGRect box = CGRectZero;
        for (const CGRect& r : damage)
            box = CGRectUnion(box, r);
        m_lastDamage = box;
    }
    if (!full && damage.empty()) {
        ++m_frames;
        host()->present(m_screen);
        return;
    }
    {
        CGContext context(m_screen, profile.scale);
        if (!damage.empty()) {
            // Whole pixels, so that the edges of the region are drawn completely.
            double s = profile.scale;
            context.beginPath();
            for (const CGRect& r : damage) {
                double x0 = std::floor(r.origin.x * s) / s, y0 = std::floor(r.origin.y * s) / s;
                double x1 = std::ceil(CGRectGetMaxX(r) * s) / s, y1 = std::ceil(CGRectGetMaxY(r) * s) / s;
                context.addRect(CGRectMake(x0, y0, x1 - x0, y1 - y0));
            }
            context.clip();
        }
        const LayerOcclusion occlusion(
            roots, damage.empty() ? std::vector<CGRect>{UIScreen::mainScreen().bounds()} : damage,
            profile.scale, m_backdrop.keepingBelow());
        const LayerOcclusion::Drawing drawing(occlusion, m_screen);
        if (backdrop != KeptBackdrop::Use::PutBack && (list.empty() || !coversScreen(*list.front())) &&
            !occlusion.coversRegion()) {
            cairo_set_operator(context.cairo(), CAIRO_OPERATOR_SOURCE);
            cairo_set_source_rgb(context.cairo(), 0, 0, 0);
            cairo_paint(context.cairo());
            cairo_set_operator(context.cairo(), CAIRO_OPERATOR_OVER);
        }
        const KeptBackdrop::Drawing kept(m_backdrop, m_screen);
        for (auto& window : list)
            window->layer()->renderAsSublayer(context);
    }
    cairo_surface_flush(m_screen);
    ++m_frames;
    host()->present(m_screen);
}

// The changed layers (every one still there, or not known) and the region in
// device pixels, as the frame's clip takes it, for the kept backdrop.
KeptBackdrop::Use Compositor::planBackdrop(const std::vector<CALayer*>& roots, bool known, double now,
                                           const std::vector<CGRect>& damage, int width, int height) {
    std::unordered_set<const CALayer*> changed;
    for (auto& weak : m_changed) {
        if (auto layer = weak.lock())
            changed.insert(layer.get());
        else
            known = false;
    }
    std::vector<CGRect> region;
    const CGRect screen = CGRectMake(0, 0, width, height);
    const double s = UIScreen::mainScreen().profile().scale;
    for (const CGRect& r : damage) {
        double x0 = std::floor(r.origin.x * s), y0 = std::floor(r.origin.y * s);
        double x1 = std::ceil(CGRectGetMaxX(r) * s), y1 = std::ceil(CGRectGetMaxY(r) * s);
        // Only the screen's own pixels: a layer sliding off it damages past its edge.
        CGRect pixels = CGRectIntersection(CGRectMake(x0, y0, x1 - x0, y1 - y0), screen);
        if (!CGRectIsEmpty(pixels))
            region.push_back(pixels);
    }
    if (damage.empty())
        region.push_back(screen);
    return m_backdrop.plan(roots, changed, known, now, region);
}

void Compositor::reserveBackdrop() {
    const DeviceProfile& profile = UIScreen::mainScreen().profile();
    m_backdrop.reserve(static_cast<int>(std::lround(profile.pixelSize().width)),
                       static_cast<int>(std::lround(profile.pixelSize().height)));
}

void Compositor::reset() {
    m_backdrop.release();
    m_windows.clear();
    m_timer = 0;
    m_frames = 0;
    m_host.reset();
    m_damageAll = true;
    m_lastFrameAt = -1;
    m_animatedLastFrame = false;
    m_animatedExtents.reset();
    m_damage.clear();
    m_lastDamage.reset();
    m_changed.clear();
}

} // namespace platform
