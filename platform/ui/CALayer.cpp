/*
 * Keeps a tree of layers and draws it. Setters write the model values and report the change, which
 * outdates kept copies and tells the compositor; changes of place or reach call willMove before
 * the write. Drawing enters at renderAsSublayer, which takes the animated values from
 * presentationState, has displayIfNeeded refresh the backing, sets up place, shadow and opacity,
 * and passes to renderBody, which paints the layer and calls renderAsSublayer on its sublayers.
 * Animations live in a list of entries, each with a timer for its end unless it repeats for ever.
 */
#include "platform/ui/CALayer.h"

#include "platform/foundation/RunLoop.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/graphics/UIImage.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/BackdropFrost.h"
#include "platform/ui/CAAnimation.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/LayerExtent.h"
#include "platform/ui/KeptBackdrop.h"
#include "platform/ui/LayerOcclusion.h"
#include "platform/ui/LayerRasterCopy.h"
#include "platform/ui/TurnedLayerDraw.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <typeindex>
#include <typeinfo>
#include <unordered_set>

const char* const kCAGravityResize = "resize";
const char* const kCAGravityResizeAspect = "resizeAspect";
const char* const kCAGravityResizeAspectFill = "resizeAspectFill";
const char* const kCAGravityCenter = "center";
const char* const kCAGravityTop = "top";
const char* const kCAGravityBottom = "bottom";
const char* const kCAGravityLeft = "left";
const char* const kCAGravityRight = "right";
const char* const kCAGravityTopLeft = "topLeft";
const char* const kCAGravityTopRight = "topRight";
const char* const kCAGravityBottomLeft = "bottomLeft";
const char* const kCAGravityBottomRight = "bottomRight";

namespace {

double mediaTime() {
    return platform::RunLoop::main().clock().now();
}

// Where an image of size lands in rect for a gravity.
CGRect gravityRect(const std::string& gravity, CGSize size, CGRect rect) {
    // An image without area would be divided by below, so it gets the whole rect.
    if (gravity == kCAGravityResize || size.width <= 0 || size.height <= 0)
        return rect;
    if (gravity == kCAGravityResizeAspect || gravity == kCAGravityResizeAspectFill) {
        // A 100 by 50 image in a 200 by 200 rect has factors 2 and 4: resizeAspect takes 2 and
        // leaves 50 points free above and below, resizeAspectFill takes 4 and runs 100 points past
        // each side.
        double fx = rect.size.width / size.width, fy = rect.size.height / size.height;
        double f = gravity == kCAGravityResizeAspect ? std::min(fx, fy) : std::max(fx, fy);
        CGSize s{size.width * f, size.height * f};
        return CGRectMake(rect.origin.x + (rect.size.width - s.width) / 2,
                          rect.origin.y + (rect.size.height - s.height) / 2, s.width, s.height);
    }
    double x = rect.origin.x + (rect.size.width - size.width) / 2;
    double y = rect.origin.y + (rect.size.height - size.height) / 2;
    // The image starts out centred and each side named in the gravity then overrides one axis, so
    // a corner such as "topLeft" sets both and "top" leaves x centred.
    if (gravity.find("Left") != std::string::npos || gravity == kCAGravityLeft)
        x = rect.origin.x;
    if (gravity.find("Right") != std::string::npos || gravity == kCAGravityRight)
        x = CGRectGetMaxX(rect) - size.width;
    if (gravity.rfind("top", 0) == 0)
        y = rect.origin.y;
    if (gravity.rfind("bottom", 0) == 0)
        y = CGRectGetMaxY(rect) - size.height;
    return CGRectMake(x, y, size.width, size.height);
}

// Where the layer's tree draws, the origin at the top left of its bounds.
CGRect subtreeExtent(const CALayer& layer, const platform::LayerState& state) {
    return CGRectOffset(platform::LayerExtent::ofSubtree(layer), -state.bounds.origin.x,
                        -state.bounds.origin.y);
}

// A rounded mask is drawn through a coverage mask made anew for every piece
// under it and a shadow is blurred anew on every draw, so a layer with either
// keeps its drawing's pixels while its tree stays the same, as does a layer
// asked to. A tree with a running animation, or one that may draw past its
// extent, is drawn directly.
bool keepsRasterCopy(const CALayer& layer, const platform::LayerState& state) {
    const bool rounded = layer.masksToBounds() && state.cornerRadius > 0;
    const bool shadowed = state.shadowOpacity > 0 && state.shadowColor.alpha() > 0;
    if (!layer.shouldRasterize() && !rounded && !shadowed)
        return false;
    // A frost reads the screen under it, which a kept copy would not follow.
    if (layer.treeFrostsBackdrop())
        return false;
    // A masked tree is held in by its own box; an unmasked one needs a known extent, or the copy
    // could cut off part of it.
    return !layer.isAnimating() && (layer.masksToBounds() || platform::LayerExtent::boundsDrawing(layer));
}

// A see-through layer that shows nothing but its background colour (a
// dimming layer) needs no group: the colour takes the opacity.
void fillSeeThroughBackground(CGContext& context, const platform::LayerState& state, CGRect box) {
    if (!state.backgroundColor || state.backgroundColor->alpha() <= 0)
        return;
    context.saveGState();
    // The opacity goes into the colour, so the context must add none: a background alpha of 0.5
    // under opacity 0.4 is filled at 0.2.
    context.setAlpha(1);
    context.setShadowWithColor({}, 0, UIColor::clearColor());
    context.setFillColor(
        state.backgroundColor->colorWithAlphaComponent(state.backgroundColor->alpha() * state.opacity));
    context.beginPath();
    context.addRoundedRect(box, state.cornerRadius);
    context.fillPath();
    context.restoreGState();
}

// Whether the layer's own animations change its upright drawing: those of
// its own place and turn (a screen turning in) only move it.
bool ownDrawingAnimates(const CALayer& layer) {
    // A subclass may change its drawing without any animation in the list, as an emitter does, so
    // its keys alone cannot rule that out.
    if (typeid(layer) != typeid(CALayer))
        return layer.isAnimating();
    for (const std::string& key : layer.animationKeys()) {
        auto basic = std::dynamic_pointer_cast<CABasicAnimation>(layer.animationForKey(key));
        if (!basic ||
            !(basic->keyPath().starts_with("position") || basic->keyPath().starts_with("transform")))
            return true;
    }
    return false;
}

// Whether the layer's upright drawing changes with the clock.
bool drawingAnimates(const CALayer& layer) {
    // For sublayers even a mere move counts, since it shifts pixels inside this layer's drawing.
    return ownDrawingAnimates(layer) || std::any_of(layer.sublayers().begin(), layer.sublayers().end(),
                                                    [](auto& sub) { return sub->isAnimating(); });
}

// A layer moved or turned within its parent draws the same pixels elsewhere:
// the copies kept of its ancestors go stale, its own stays (a drag or a
// swipe moves a kept layer without drawing it again).
void placedElsewhere(CALayer& layer) {
    if (CALayer* parent = layer.superlayer())
        platform::LayerRasterCopy::treeChanged(*parent);
    platform::TurnedLayerDraw::placedElsewhere(layer);
    platform::Compositor::shared().layerChanged(layer);
}

} // namespace

std::shared_ptr<CALayer> CALayer::layer() {
    return std::make_shared<CALayer>();
}

CALayer::CALayer() = default;

// Sublayers can outlive their parent when held elsewhere, so their raw pointer back to it must be
// cleared. The raster and turned copies are looked up by layer and go with it.
CALayer::~CALayer() {
    for (auto& entry : m_animations)
        if (entry.endTimer)
            platform::RunLoop::main().cancel(entry.endTimer);
    for (auto& sub : m_sublayers)
        sub->m_superlayer = nullptr;
    if (m_backing)
        cairo_surface_destroy(m_backing);
    platform::LayerRasterCopy::forget(*this);
    platform::TurnedLayerDraw::forget(*this);
}

// For changes to what the layer draws. It is called once the new value is in place; a mere change
// of place goes through placedElsewhere instead, which spares the layer's own raster copy.
void CALayer::changed() {
    platform::LayerRasterCopy::treeChanged(*this);
    platform::TurnedLayerDraw::treeChanged(*this);
    platform::Compositor::shared().layerChanged(*this);
}

// Must run before a change of place or reach, while the layer still stands where it was last
// drawn. Called afterwards it would damage the new area and leave old pixels on the screen.
void CALayer::willMove() {
    platform::TurnedLayerDraw::willMove(*this);
    platform::Compositor::shared().damageLayer(*this);
}

void CALayer::setPosition(CGPoint p) {
    willMove();
    if (m_model.position == p)
        return;
    m_model.position = p;
    placedElsewhere(*this);
}

void CALayer::setBounds(CGRect b) {
    willMove();
    if (m_model.bounds == b)
        return;
    // Only a new size calls for a new backing. A new origin alone leaves the backing where it is
    // and shifts the sublayers in renderBody.
    bool resized = m_model.bounds.size != b.size;
    m_model.bounds = b;
    if (resized && !m_drawsNothing)
        setNeedsDisplay();
    changed();
}

void CALayer::setAnchorPoint(CGPoint p) {
    willMove();
    m_model.anchorPoint = p;
    placedElsewhere(*this);
}

void CALayer::setAffineTransform(const CGAffineTransform& t) {
    willMove();
    m_model.transform = t;
    placedElsewhere(*this);
}

void CALayer::setFrame(CGRect frame) {
    willMove();
    frame = CGRectStandardize(frame);
    // The position is where the anchor point lands: a frame at (10, 20) of 100 by 50 with anchor
    // (0.5, 0.5) gives (60, 45). The transform plays no part, so the frame names the box before
    // any turn.
    m_model.position = {frame.origin.x + m_model.anchorPoint.x * frame.size.width,
                        frame.origin.y + m_model.anchorPoint.y * frame.size.height};
    setBounds({m_model.bounds.origin, frame.size});
    // setBounds returns early when the size is the same, so the new position has to be reported
    // here.
    placedElsewhere(*this);
}

void CALayer::setZPosition(double z) {
    m_zPosition = z;
    changed();
}

void CALayer::setOpacity(double opacity) {
    m_model.opacity = std::clamp(opacity, 0.0, 1.0);
    changed();
}

void CALayer::setHidden(bool hidden) {
    if (m_hidden == hidden)
        return;
    willMove();
    m_hidden = hidden;
    changed();
}

void CALayer::setBackgroundColor(std::optional<UIColor> color) {
    m_model.backgroundColor = std::move(color);
    changed();
}

void CALayer::setCornerRadius(double r) {
    m_model.cornerRadius = std::max(0.0, r);
    changed();
}

// Masking decides how far the tree may draw, so the old, perhaps larger, area is damaged before
// the switch.
void CALayer::setMasksToBounds(bool on) {
    willMove();
    m_masksToBounds = on;
    changed();
}

void CALayer::setBorderWidth(double w) {
    willMove();
    m_model.borderWidth = std::max(0.0, w);
    changed();
}

void CALayer::setBorderColor(const UIColor& c) {
    m_model.borderColor = c;
    changed();
}

void CALayer::setShadowColor(const UIColor& c) {
    m_model.shadowColor = c;
    changed();
}

// A shadow reaches past the box, so its opacity, offset and radius are treated like a move: the
// area it covered is damaged before it shrinks or shifts.
void CALayer::setShadowOpacity(double o) {
    willMove();
    m_model.shadowOpacity = std::clamp(o, 0.0, 1.0);
    changed();
}

void CALayer::setShadowOffset(CGSize o) {
    willMove();
    m_model.shadowOffset = o;
    changed();
}

void CALayer::setShadowRadius(double r) {
    willMove();
    m_model.shadowRadius = std::max(0.0, r);
    changed();
}

void CALayer::setShadowPath(std::function<void(CGContext&)> path) {
    m_shadowPath = std::move(path);
    changed();
}

// No redraw is asked for, since the pixels stay the same; keepsRasterCopy reads the flag at the
// next draw.
void CALayer::setShouldRasterize(bool on) {
    m_shouldRasterize = on;
}

void CALayer::setBackdropFrost(double spread) {
    if (m_backdropFrost == spread)
        return;
    m_backdropFrost = spread;
    changed();
}

// One frosting layer anywhere below is enough, because a copy kept of an ancestor would hold its
// blurred pixels too.
bool CALayer::treeFrostsBackdrop() const {
    return m_backdropFrost > 0 || std::any_of(m_sublayers.begin(), m_sublayers.end(),
                                              [](auto& l) { return l->treeFrostsBackdrop(); });
}

void CALayer::setContents(std::shared_ptr<UIImage> image) {
    if (m_contents == image)
        return;
    m_contents = std::move(image);
    changed();
}

void CALayer::setContentsGravity(const std::string& gravity) {
    m_contentsGravity = gravity;
    changed();
}

double CALayer::contentsScale() const {
    return UIScreen::mainScreen().scale();
}

void CALayer::addSublayer(std::shared_ptr<CALayer> layer) {
    insertSublayer(std::move(layer), m_sublayers.size());
}

void CALayer::insertSublayer(std::shared_ptr<CALayer> layer, size_t index) {
    if (!layer || layer.get() == this)
        return;
    if (layer->m_superlayer == this) {
        // Already in that place (a view brought to the front it is at):
        // nothing moves, so nothing is drawn again.
        auto own = std::find(m_sublayers.begin(), m_sublayers.end(), layer);
        // The index is held to the last place: with three sublayers, adding the front one again
        // asks for index 3, which becomes 2, where it already is.
        if (static_cast<size_t>(own - m_sublayers.begin()) == std::min(index, m_sublayers.size() - 1))
            return;
    }
    auto keep = layer;
    layer->removeFromSuperlayer();
    // Taking the layer out of this same list has shortened it by one, so the index is held to the
    // new end.
    index = std::min(index, m_sublayers.size());
    m_sublayers.insert(m_sublayers.begin() + static_cast<long>(index), layer);
    layer->m_superlayer = this;
    changed();
}

void CALayer::insertSublayerBelow(std::shared_ptr<CALayer> layer, const CALayer* sibling) {
    auto it =
        std::find_if(m_sublayers.begin(), m_sublayers.end(), [&](auto& l) { return l.get() == sibling; });
    if (layer.get() == sibling)
        return;
    // An unknown sibling puts the layer at the very back.
    size_t index = it == m_sublayers.end() ? 0 : static_cast<size_t>(it - m_sublayers.begin());
    if (layer->m_superlayer == this) {
        auto own = std::find(m_sublayers.begin(), m_sublayers.end(), layer);
        // The index must count without the layer itself: in A, B, C, moving A below C finds C at
        // 2, lowers that to 1, and inserting into B, C gives B, A, C.
        if (own != m_sublayers.end() && static_cast<size_t>(own - m_sublayers.begin()) < index)
            --index;
    }
    insertSublayer(std::move(layer), index);
}

void CALayer::insertSublayerAbove(std::shared_ptr<CALayer> layer, const CALayer* sibling) {
    auto it =
        std::find_if(m_sublayers.begin(), m_sublayers.end(), [&](auto& l) { return l.get() == sibling; });
    if (layer.get() == sibling)
        return;
    // An unknown sibling puts the layer at the very front. As above, a layer that stands before
    // the index in this list is not counted.
    size_t index =
        it == m_sublayers.end() ? m_sublayers.size() : static_cast<size_t>(it - m_sublayers.begin()) + 1;
    if (layer->m_superlayer == this) {
        auto own = std::find(m_sublayers.begin(), m_sublayers.end(), layer);
        if (own != m_sublayers.end() && static_cast<size_t>(own - m_sublayers.begin()) < index)
            --index;
    }
    insertSublayer(std::move(layer), index);
}

void CALayer::removeFromSuperlayer() {
    CALayer* parent = m_superlayer;
    if (!parent)
        return;
    willMove();
    // The parent's list may hold the last reference, and m_superlayer is still written after the
    // erase. willMove comes first, while the layer can still be placed through its parent.
    auto self = shared_from_this();
    auto& list = parent->m_sublayers;
    list.erase(std::remove(list.begin(), list.end(), self), list.end());
    m_superlayer = nullptr;
    parent->changed();
}

void CALayer::setNeedsDisplay() {
    setNeedsDisplayInRect(m_model.bounds);
}

void CALayer::setNeedsDisplayInRect(CGRect rect) {
    if (m_drawsNothing)
        return;
    // Requests add up to one rect until the next display. Without one pending the old rect is a
    // leftover and is replaced, not joined.
    m_dirtyRect = m_needsDisplay ? CGRectUnion(m_dirtyRect, rect) : rect;
    m_needsDisplay = true;
    changed();
}

// The flag is how displayIfNeeded learns that nothing was drawn. An override that does not call
// this version counts as having drawn.
void CALayer::drawInContext(CGContext&) {
    m_drawsNothing = true;
}

namespace {

// Kinds of delegate whose last layer drew nothing. A new layer of such a kind
// is first asked to draw into a one-pixel surface and gets a surface of its
// size only when it draws after all, so the plain views of an alert or a
// list row cost no full-size surface made, zeroed and thrown away.
std::unordered_set<std::type_index>& blankDelegateKinds() {
    static std::unordered_set<std::type_index> kinds;
    return kinds;
}

// Whether the layer's delegate draws anything, asked on a one-pixel surface.
bool delegateDrawsSomething(CALayer& layer, double scale) {
    cairo_surface_t* probe = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    bool drew;
    {
        // The inner block ends the context before its surface is destroyed.
        CGContext context(probe, scale);
        context.translateCTM(-layer.bounds().origin.x, -layer.bounds().origin.y);
        UIGraphicsPushContext(&context);
        // The delegate is given the full bounds, so it decides as it would for a real draw
        // although one pixel can take the result.
        drew = layer.delegate()->drawLayer(layer, context, layer.bounds());
        UIGraphicsPopContext();
    }
    cairo_surface_destroy(probe);
    return drew;
}

} // namespace

void CALayer::displayIfNeeded() {
    if (!m_needsDisplay || m_drawsNothing)
        return;
    // Cleared before drawing, so that a request made while the delegate draws stays pending for
    // the next display.
    m_needsDisplay = false;
    CGSize size = m_model.bounds.size;
    double scale = contentsScale();
    // The small subtraction absorbs rounding: a width that comes out as 100.0000001 pixels stays
    // 100 instead of growing to 101.
    int pw = static_cast<int>(std::ceil(size.width * scale - 1e-6));
    int ph = static_cast<int>(std::ceil(size.height * scale - 1e-6));
    // Such a size gets no backing, but m_drawsNothing stays unset, so the layer draws again once
    // it is resized within the limits.
    if (pw <= 0 || ph <= 0 || pw > 16384 || ph > 16384) {
        if (m_backing)
            cairo_surface_destroy(m_backing);
        m_backing = nullptr;
        return;
    }
    if (!m_backing && m_delegate && blankDelegateKinds().count(typeid(*m_delegate)) &&
        !delegateDrawsSomething(*this, scale)) {
        m_drawsNothing = true;
        return;
    }
    CGRect dirty = CGRectIntersection(m_dirtyRect, m_model.bounds);
    bool fresh = false;
    // A new surface holds none of the old pixels, so the whole bounds are drawn whatever rect was
    // asked for.
    if (!m_backing || m_backingSize != size || m_backingScale != scale) {
        if (m_backing)
            cairo_surface_destroy(m_backing);
        m_backing = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pw, ph);
        m_backingSize = size;
        m_backingScale = scale;
        dirty = m_model.bounds;
        fresh = true;
    }
    if (CGRectIsEmpty(dirty))
        return;
    CGContext context(m_backing, scale);
    // Moves the bounds' origin to the first pixel, so the delegate draws in the layer's own
    // coordinates.
    context.translateCTM(-m_model.bounds.origin.x, -m_model.bounds.origin.y);
    context.clipToRect(dirty);
    // A new image surface starts transparent; clearing it again would write
    // every pixel (and touch every page) of a layer that may draw nothing.
    if (!fresh)
        context.clearRect(dirty);
    bool drew;
    if (m_delegate) {
        UIGraphicsPushContext(&context);
        drew = m_delegate->drawLayer(*this, context, dirty);
        UIGraphicsPopContext();
        if (drew)
            blankDelegateKinds().erase(typeid(*m_delegate));
        else
            blankDelegateKinds().insert(typeid(*m_delegate));
    } else {
        drawInContext(context);
        drew = !m_drawsNothing;
    }
    // The surface is given back and the flag keeps later requests from making another.
    if (!drew) {
        m_drawsNothing = true;
        cairo_surface_destroy(m_backing);
        m_backing = nullptr;
    }
}

void CALayer::addAnimation(std::shared_ptr<CAAnimation> animation, const std::string& key) {
    if (!animation)
        return;
    auto copy = animation->copy();
    // Set again here so that the callback does not depend on what a subclass's copy takes along.
    copy->didStop = animation->didStop;
    if (copy->beginTime() == 0)
        copy->setBeginTime(mediaTime());
    // The copy's address makes the name unique among living animations, so several added without a
    // key run side by side instead of replacing each other.
    std::string name =
        key.empty() ? "anonymous-" + std::to_string(reinterpret_cast<uintptr_t>(copy.get())) : key;
    for (size_t i = 0; i < m_animations.size(); ++i) {
        if (m_animations[i].key == name) {
            // The replaced animation is told of its end before the new one is in the list. The
            // loop stops right after, as that callback may have changed the list.
            removeEntry(i, false);
            break;
        }
    }
    willMove();
    m_animations.push_back({name, copy, 0});
    scheduleEnd(m_animations.back());
    changed();
}

// An endless animation gets no timer and ends only by being removed or replaced, or with its
// layer.
void CALayer::scheduleEnd(Entry& entry) {
    double end = entry.animation->endTime();
    if (std::isinf(end))
        return;
    std::weak_ptr<CALayer> weak = weak_from_this();
    // Serves to find the entry again: the timer's code uses the pointer only after a match in the
    // list has shown that the animation is still held.
    CAAnimation* animation = entry.animation.get();
    entry.endTimer = platform::RunLoop::main().scheduleAt(end, [weak, animation] {
        auto self = weak.lock();
        if (!self)
            return;
        for (size_t i = 0; i < self->m_animations.size(); ++i) {
            if (self->m_animations[i].animation.get() != animation)
                continue;
            // The timer has fired, so removeEntry must not cancel it.
            self->m_animations[i].endTimer = 0;
            if (animation->isRemovedOnCompletion()) {
                self->removeEntry(i, true);
            } else {
                // The animation stays and goes on showing its end. The mark keeps a later removal
                // from calling didStop a second time.
                self->m_animations[i].reported = true;
                if (animation->didStop) {
                    // Runs from a copy, because the callback may remove this animation and with it
                    // the function being run.
                    auto stop = animation->didStop;
                    stop(true);
                }
            }
            return;
        }
    });
}

void CALayer::removeEntry(size_t index, bool finished) {
    // Where the animation shows the layer mediaTime is drawn again too.
    willMove();
    // Moved out and erased before didStop runs, so the callback finds a list without this entry
    // and may add or remove others; the local entry keeps the animation alive meanwhile.
    Entry entry = std::move(m_animations[index]);
    m_animations.erase(m_animations.begin() + static_cast<long>(index));
    if (entry.endTimer)
        platform::RunLoop::main().cancel(entry.endTimer);
    changed();
    if (entry.animation->didStop && !entry.reported)
        entry.animation->didStop(finished);
}

std::shared_ptr<CAAnimation> CALayer::animationForKey(const std::string& key) const {
    for (const auto& entry : m_animations)
        if (entry.key == key)
            return entry.animation;
    return nullptr;
}

void CALayer::removeAnimationForKey(const std::string& key) {
    for (size_t i = 0; i < m_animations.size(); ++i)
        if (m_animations[i].key == key) {
            removeEntry(i, false);
            return;
        }
}

void CALayer::removeAllAnimations() {
    // Takes the first entry each time rather than walking the list, since a didStop may change it.
    while (!m_animations.empty())
        removeEntry(0, false);
}

std::vector<std::string> CALayer::animationKeys() const {
    std::vector<std::string> keys;
    for (const auto& entry : m_animations)
        keys.push_back(entry.key);
    return keys;
}

// All animations are asked for the same instant and applied in the order they were added, each on
// the result of the one before; the model itself stays untouched.
platform::LayerState CALayer::presentationState() const {
    platform::LayerState state = m_model;
    double t = mediaTime();
    for (const auto& entry : m_animations)
        entry.animation->apply(state, m_model, t);
    return state;
}

// A detached snapshot: it has no sublayers, animations or backing, and does not follow later
// changes.
std::shared_ptr<CALayer> CALayer::presentationLayer() const {
    auto copy = std::make_shared<CALayer>();
    copy->m_model = presentationState();
    copy->m_hidden = m_hidden;
    copy->m_masksToBounds = m_masksToBounds;
    copy->m_contents = m_contents;
    return copy;
}

bool CALayer::tick(double) {
    return !m_animations.empty();
}

// An animation kept after its end still counts, since tick looks only at whether the list is
// empty.
bool CALayer::isAnimating() const {
    if (m_hidden)
        return false;
    // Asking can do work: an emitter's tick runs its simulation up to now, which is why tick is
    // not const. Hidden layers are not asked at all.
    if (const_cast<CALayer*>(this)->tick(mediaTime()))
        return true;
    return std::any_of(m_sublayers.begin(), m_sublayers.end(), [](auto& l) { return l->isAnimating(); });
}

void CALayer::renderInContext(CGContext& context) {
    displayIfNeeded();
    platform::LayerState state = presentationState();
    context.saveGState();
    // renderBody puts the box at (0, 0) and shifts sublayers by minus the bounds' origin. This
    // shift puts both back, so the caller draws in the layer's own coordinates, without its
    // position, transform, opacity or shadow.
    context.translateCTM(state.bounds.origin.x, state.bounds.origin.y);
    renderBody(context, state);
    context.restoreGState();
}

void CALayer::renderAsSublayer(CGContext& context) {
    platform::KeptBackdrop::reached(*this, context);
    if (m_hidden || platform::LayerOcclusion::skipsTree(*this, context) ||
        platform::KeptBackdrop::skipsTree(*this, context))
        return;
    platform::LayerState state = presentationState();
    if (state.opacity <= 0)
        return;
    // Reached only by layers that may show, so a hidden, covered or fully transparent one keeps
    // its request pending and costs no backing.
    displayIfNeeded();
    context.saveGState();
    // The order makes the transform turn about the anchor point: with position (60, 45), anchor
    // (0.5, 0.5) and size 100 by 50, the box starts at (10, 20) when there is no turn.
    context.translateCTM(state.position.x, state.position.y);
    context.concatCTM(state.transform);
    context.translateCTM(-state.anchorPoint.x * state.bounds.size.width,
                         -state.anchorPoint.y * state.bounds.size.height);
    const bool shadow = state.shadowOpacity > 0 && state.shadowColor.alpha() > 0;
    const CGRect box = CGRectMake(0, 0, state.bounds.size.width, state.bounds.size.height);
    // Outside the region being composited a layer that masks to its box paints nothing.
    if (m_masksToBounds && !shadow &&
        !CGRectIntersectsRect(CGRectInset(box, -state.borderWidth - 1, -state.borderWidth - 1),
                              context.clipBoundingBox())) {
        context.restoreGState();
        return;
    }
    const CAAnimation* transition = nullptr;
    double fraction = 0, pass = 0;
    // When several transitions run at once, the one added last draws the layer.
    for (const auto& entry : m_animations)
        if (entry.animation->drawsLayer() &&
            entry.animation->progressAt(platform::RunLoop::main().clock().now(), &fraction, &pass))
            transition = entry.animation.get();
    // The layer with its shadow and opacity, the target's origin at the top left of its bounds.
    auto place = [&](CGContext& target) {
        // Each condition rules out a second thing to draw. Two overlapping pieces faded one by one
        // would show through each other, so anything beyond a plain background needs the group
        // below.
        if (state.opacity < 1 && !shadow && !transition && m_sublayers.empty() && !m_contents && !m_backing &&
            m_backdropFrost <= 0 && (state.borderWidth <= 0 || state.borderColor.alpha() <= 0) &&
            typeid(*this) == typeid(CALayer)) {
            fillSeeThroughBackground(target, state, box);
            return;
        }
        CGRect limit = m_masksToBounds ? CGRectInset(box, -state.borderWidth, -state.borderWidth)
                                       : target.clipBoundingBox();
        // A shadow is blurred over the whole group, and a see-through layer is
        // drawn into a group as large as its limit: one that does not mask
        // holds the group to what its tree draws.
        if (!m_masksToBounds &&
            (shadow || (state.opacity < 1 && !transition && platform::LayerExtent::boundsDrawing(*this)))) {
            limit = CGRectIntersection(limit, subtreeExtent(*this, state));
            if (CGRectIsEmpty(limit))
                return;
        }
        // Opacity and shadow belong to the group as a whole. Left set on the context, they would
        // fade and shade each piece inside it once more.
        auto body = [&] {
            target.saveGState();
            target.setAlpha(1);
            target.setShadowWithColor({}, 0, UIColor::clearColor());
            if (transition)
                transition->drawLayer(target, box, fraction, [&] { renderBody(target, state); });
            else
                renderBody(target, state);
            target.restoreGState();
        };
        const UIColor shadowColor =
            state.shadowColor.colorWithAlphaComponent(state.shadowColor.alpha() * state.shadowOpacity);
        bool shadowFromBody = shadow;
        // A given path casts the shadow in place of the body. It is painted first, so that the
        // body lies over it, and shadowFromBody is then cleared to avoid a second shadow.
        if (shadow && m_shadowPath) {
            target.saveGState();
            target.setAlpha(state.opacity);
            target.setShadowWithColor(state.shadowOffset, state.shadowRadius, shadowColor);
            target.paint(
                box,
                [&] {
                    target.beginPath();
                    m_shadowPath(target);
                    target.saveGState();
                    target.setAlpha(1);
                    target.setShadowWithColor({}, 0, UIColor::clearColor());
                    target.setFillColor(UIColor::blackColor());
                    target.fillPath();
                    target.restoreGState();
                },
                true);
            target.restoreGState();
            shadowFromBody = false;
        }
        target.setAlpha(state.opacity);
        if (shadowFromBody)
            target.setShadowWithColor(state.shadowOffset, state.shadowRadius, shadowColor);
        else
            target.setShadowWithColor({}, 0, UIColor::clearColor());
        target.paint(limit, body);
    };
    auto draw = [&](CGContext& target) {
        if (!keepsRasterCopy(*this, state)) {
            // A layer that no longer qualifies, say because an animation began, gives up its copy,
            // so old pixels are not shown when it qualifies again.
            platform::LayerRasterCopy::forget(*this);
            place(target);
        } else if (!platform::LayerRasterCopy::of(*this).draw(target.cairo(), subtreeExtent(*this, state),
                                                              place)) {
            place(target);
        }
    };
    // A turned layer is drawn upright and turned in one pass, when all it draws can be bounded.
    if (!platform::TurnedLayerDraw::isTurned(context) ||
        !(m_masksToBounds || platform::LayerExtent::boundsDrawing(*this))) {
        // An upright layer has no use for a turned drawing, and one without a known extent cannot
        // be given a surface to turn. If the turned draw below declines, the layer is drawn
        // directly as well.
        platform::TurnedLayerDraw::forget(*this);
        draw(context);
    } else if (!platform::TurnedLayerDraw::of(*this).draw(
                   context, *this, subtreeExtent(*this, state),
                   {drawingAnimates(*this) ? std::optional(mediaTime()) : std::nullopt,
                    ownDrawingAnimates(*this)},
                   draw)) {
        draw(context);
    }
    context.restoreGState();
}

void CALayer::renderBody(CGContext& context, const platform::LayerState& state) {
    CGRect box = CGRectMake(0, 0, state.bounds.size.width, state.bounds.size.height);
    // Sublayers and the border may still show over a body painted over.
    const bool body = !platform::LayerOcclusion::skipsBody(*this, context) &&
                      !platform::KeptBackdrop::skipsBody(*this, context);
    // The frost blurs pixels already on the surface, so it must come before the background, or it
    // would blur the layer's own colour too.
    if (body && m_backdropFrost > 0)
        platform::BackdropFrost::frost(context, box, state.cornerRadius, m_backdropFrost);
    if (body && state.backgroundColor && state.backgroundColor->alpha() > 0) {
        context.setFillColor(*state.backgroundColor);
        context.beginPath();
        context.addRoundedRect(box, state.cornerRadius);
        context.fillPath();
    }
    // The clip holds the contents, backing and sublayers. It ends before the border is stroked, so
    // the border's smooth outer edge is not clipped a second time.
    context.saveGState();
    if (m_masksToBounds) {
        context.beginPath();
        context.addRoundedRect(box, state.cornerRadius);
        context.clip();
    }
    if (body) {
        drawContents(context, state);
        drawBacking(context);
        drawOwnContent(context, state);
    }
    if (!m_sublayers.empty()) {
        // Sublayers are placed in the bounds' coordinates: with an origin of (0, 50), one at y 60
        // shows at 10.
        context.translateCTM(-state.bounds.origin.x, -state.bounds.origin.y);
        // Sorting a copy leaves the real order alone and keeps the sublayers alive while they
        // draw. The sort is stable, so layers of equal z keep their order in the list.
        std::vector<std::shared_ptr<CALayer>> order = m_sublayers;
        std::stable_sort(order.begin(), order.end(),
                         [](auto& a, auto& b) { return a->m_zPosition < b->m_zPosition; });
        for (auto& sub : order)
            sub->renderAsSublayer(context);
    }
    context.restoreGState();
    if (state.borderWidth > 0 && state.borderColor.alpha() > 0) {
        double w = state.borderWidth;
        context.setStrokeColor(state.borderColor);
        context.setLineWidth(w);
        context.beginPath();
        context.addRoundedRect(CGRectInset(box, w / 2, w / 2), std::max(0.0, state.cornerRadius - w / 2));
        context.strokePath();
    }
}

void CALayer::drawContents(CGContext& context, const platform::LayerState& state) {
    if (!m_contents)
        return;
    CGRect box = CGRectMake(0, 0, state.bounds.size.width, state.bounds.size.height);
    // The result may be larger than the box; what runs past it is cut only when the layer masks to
    // its bounds.
    CGRect rect = gravityRect(m_contentsGravity, m_contents->size(), box);
    UIGraphicsPushContext(&context);
    m_contents->drawInRect(rect);
    UIGraphicsPopContext();
}

// A backing drawn pixel for pixel is put on whole device pixels: between
// them every pixel would be filtered from four of the backing, several times
// the work of a copy, for a shift of less than half a pixel (a sheet sliding
// over the screen stands between pixels in most frames).
void CALayer::drawBacking(CGContext& context) {
    if (!m_backing)
        return;
    cairo_t* cr = context.cairo();
    cairo_save(cr);
    // From here one unit is one pixel of the backing: at scale 2 each covers half a point.
    cairo_scale(cr, 1 / m_backingScale, 1 / m_backingScale);
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    constexpr double kSame = 1e-9;
    // Holds only when nothing scales, mirrors or turns the backing on its way to the device; then
    // an offset of 10.4 pixels becomes 10. In other cases the exact place is kept.
    if (std::abs(m.xx - 1) < kSame && std::abs(m.yy - 1) < kSame && m.xy == 0 && m.yx == 0) {
        m.x0 = std::round(m.x0);
        m.y0 = std::round(m.y0);
        cairo_set_matrix(cr, &m);
    }
    cairo_set_source_surface(cr, m_backing, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
}

// The place for a subclass to draw, above the backing and below the sublayers, within the clip of
// a masking layer.
void CALayer::drawOwnContent(CGContext&, const platform::LayerState&) {}
