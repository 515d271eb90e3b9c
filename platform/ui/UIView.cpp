/*
 * Keeps a tree of views in step with a tree of layers and turns property changes into layer
 * animations. Animatable setters go through changeAnimatable, which applies the change at once
 * and, inside an animation block, adds an animation from the old value to the new. Adding,
 * inserting and reordering subviews meet in attachSubview, which places the layer and calls the
 * move hooks. Layout runs from a view down through its subviews, hit testing goes from the front
 * subview back, and coordinates are converted along the superview chain with the layers' model
 * values.
 */
#include "platform/ui/UIView.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/CATransitionAnimation.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/UIGestureRecognizer.h"
#include "platform/ui/UIWindow.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Set while a view is taken from its superview to go into another of the
// same window: it does not leave the window, and its editor goes on editing.
bool g_keepsItsWindow = false;

// One completion for all the animations a block started.
struct AnimationGroup {
    // Animations started and not yet stopped; changeAnimatable adds one and finishOne takes it
    // off.
    int pending = 0;
    // Set once the block has returned. Until then a count of zero may only mean that the next
    // change has not been made yet.
    bool closed = false;
    bool allFinished = true;
    std::function<void(bool)> completion;

    // One interrupted animation is enough to make the completion receive false: true, false, true
    // gives false.
    void finishOne(bool finished) {
        allFinished = allFinished && finished;
        --pending;
        fireIfDone();
    }
    void fireIfDone() {
        if (closed && pending == 0 && completion) {
            // The callback is moved out and the member cleared before the call, so it can run once
            // at most, even if it leads back here.
            auto done = std::move(completion);
            completion = nullptr;
            done(allFinished);
        }
    }
};

// The settings that changes pick up while a block runs; the group ties those changes to one
// completion.
struct AnimationContext {
    double duration = 0.2;
    double delay = 0;
    unsigned options = 0;
    double repeatCount = 0;
    bool autoreverses = false;
    bool disabled = false;
    std::shared_ptr<AnimationGroup> group;
};

// The innermost block is at the back. There is one stack for the process, not one per thread, so
// blocks must not run on several threads at once.
std::vector<AnimationContext>& contexts() {
    static std::vector<AnimationContext> stack;
    return stack;
}

// Looks at the top entry alone: a disabled entry hides an enabled one beneath it, and an animation
// block inside performWithoutAnimation animates again. The pointer is good until the next push or
// pop.
AnimationContext* currentContext() {
    auto& stack = contexts();
    if (stack.empty() || stack.back().disabled)
        return nullptr;
    return &stack.back();
}

std::shared_ptr<CAMediaTimingFunction> curveFor(unsigned options) {
    // The curve sits in bits 16 and 17: CurveEaseOut is 2 << 16, which gives 2 here. With no curve
    // bits set the value is 0 and falls to ease-in-ease-out.
    switch ((options >> 16) & 3) {
    case 1:
        return CAMediaTimingFunction::functionWithName(kCAMediaTimingFunctionEaseIn);
    case 2:
        return CAMediaTimingFunction::functionWithName(kCAMediaTimingFunctionEaseOut);
    case 3:
        return CAMediaTimingFunction::functionWithName(kCAMediaTimingFunctionLinear);
    default:
        return CAMediaTimingFunction::functionWithName(kCAMediaTimingFunctionEaseInEaseOut);
    }
}

double clockNow() {
    return platform::RunLoop::main().clock().now();
}

} // namespace

// Gives the animation code below access to a view's private counters.
class ViewAnimationAccess {
public:
    static int& blocking(UIView& view) { return view.m_blockingAnimations; }
};

UIView::UIView(CGRect frame) : UIView(frame, CALayer::layer()) {}

// The layer must not be null, as it is used at once. It gets a plain pointer back to this view as
// its delegate, which the destructor has to clear.
UIView::UIView(CGRect frame, std::shared_ptr<CALayer> layer) : m_layer(std::move(layer)) {
    m_layer->setDelegate(this);
    setFrame(frame);
}

UIView::~UIView() {
    // Others can hold the layer through layerPtr() and outlive the view, so it must not keep a
    // delegate that is gone.
    m_layer->setDelegate(nullptr);
    // Subviews held elsewhere live on as well; without this their superview pointers would dangle.
    for (auto& sub : m_subviews)
        sub->m_superview = nullptr;
}

CGRect UIView::frame() const {
    return m_layer->frame();
}

// Splits the frame into bounds size and center and keeps the bounds origin, so a scrolled view
// stays scrolled. With the anchor at (0.5, 0.5), a frame of (10, 20, 100, 50) gives center (60,
// 45). In an animation block this makes up to two animations, one for bounds and one for position.
void UIView::setFrame(CGRect frame) {
    frame = CGRectStandardize(frame);
    CGPoint anchor = m_layer->anchorPoint();
    CGRect b = bounds();
    setBounds({b.origin, frame.size});
    setCenter({frame.origin.x + anchor.x * frame.size.width, frame.origin.y + anchor.y * frame.size.height});
}

// A change of origin alone moves the content but starts neither layout nor autoresizing.
void UIView::setBounds(CGRect bounds) {
    CGRect old = m_layer->bounds();
    if (old == bounds)
        return;
    changeAnimatable("bounds", old, [&] { m_layer->setBounds(bounds); });
    // Must follow the change to the layer, since autoresizeSubviews reads the new size from
    // bounds(). It still runs within the caller's block, so subviews resized here animate along.
    if (old.size != bounds.size)
        boundsSizeChanged(old.size);
}

void UIView::boundsSizeChanged(CGSize oldSize) {
    setNeedsLayout();
    if (m_autoresizesSubviews)
        autoresizeSubviews(oldSize);
    if (m_contentMode == UIViewContentMode::Redraw)
        setNeedsDisplay();
}

void UIView::setCenter(CGPoint center) {
    CGPoint old = m_layer->position();
    if (old == center)
        return;
    changeAnimatable("position", old, [&] { m_layer->setPosition(center); });
}

void UIView::setTransform(const CGAffineTransform& t) {
    CGAffineTransform old = m_layer->affineTransform();
    if (old == t)
        return;
    changeAnimatable("transform", old, [&] { m_layer->setAffineTransform(t); });
}

// Has no early return for an equal value; changeAnimatable decides whether there is anything to
// animate.
void UIView::setAlpha(double alpha) {
    double old = m_layer->opacity();
    changeAnimatable("opacity", old, [&] { m_layer->setOpacity(alpha); });
}

void UIView::setHidden(bool hidden) {
    m_layer->setHidden(hidden);
}

void UIView::setBackgroundColor(std::optional<UIColor> color) {
    auto old = m_layer->backgroundColor();
    // A fade needs a colour at both ends. Going from or to no colour takes effect at once, even in
    // an animation block.
    if (color && old) {
        changeAnimatable("backgroundColor", *old, [&] { m_layer->setBackgroundColor(color); });
        return;
    }
    m_layer->setBackgroundColor(std::move(color));
}

// Searches depth first, this view before its subviews, and gives the first match. Tags start at 0,
// so asking for 0 on a view that was never tagged gives that view itself.
std::shared_ptr<UIView> UIView::viewWithTag(long tag) {
    if (m_tag == tag)
        return std::static_pointer_cast<UIView>(shared_from_this());
    for (auto& sub : m_subviews)
        if (auto found = sub->viewWithTag(tag))
            return found;
    return nullptr;
}

std::shared_ptr<UIView> UIView::superview() const {
    return m_superview ? std::static_pointer_cast<UIView>(m_superview->shared_from_this()) : nullptr;
}

// Climbs to the root, where this version gives null; a window is found when a view on the way up
// overrides the method.
UIWindow* UIView::window() const {
    return m_superview ? m_superview->window() : nullptr;
}

void UIView::addSubview(std::shared_ptr<UIView> view) {
    if (!view)
        return;
    // The index counts the list without the view itself, as attachSubview takes it out first.
    // Adding A again to [A, B, C] gives index 2 in [B, C], hence [B, C, A].
    size_t index = m_subviews.size();
    if (view->m_superview == this)
        --index;
    attachSubview(std::move(view), index);
}

void UIView::insertSubview(std::shared_ptr<UIView> view, size_t index) {
    if (!view)
        return;
    attachSubview(std::move(view), index);
}

void UIView::insertSubviewBelow(std::shared_ptr<UIView> view, const UIView* sibling) {
    if (!view || view.get() == sibling)
        return;
    auto it = std::find_if(m_subviews.begin(), m_subviews.end(), [&](auto& v) { return v.get() == sibling; });
    // A sibling that is not among the subviews puts the view on top.
    size_t index = it == m_subviews.end() ? m_subviews.size() : static_cast<size_t>(it - m_subviews.begin());
    auto own = std::find(m_subviews.begin(), m_subviews.end(), view);
    // Taking the view out shifts a later sibling down by one. Moving A below C in [A, B, C] turns
    // index 2 into 1, and [B, C] becomes [B, A, C].
    if (own != m_subviews.end() && own < it)
        --index;
    attachSubview(std::move(view), index);
}

void UIView::insertSubviewAbove(std::shared_ptr<UIView> view, const UIView* sibling) {
    if (!view || view.get() == sibling)
        return;
    auto it = std::find_if(m_subviews.begin(), m_subviews.end(), [&](auto& v) { return v.get() == sibling; });
    // One past the sibling, with the same correction as in insertSubviewBelow: A above B in [A, B,
    // C] goes from 2 to 1 and gives [B, A, C].
    size_t index =
        it == m_subviews.end() ? m_subviews.size() : static_cast<size_t>(it - m_subviews.begin()) + 1;
    auto own = std::find(m_subviews.begin(), m_subviews.end(), view);
    if (own != m_subviews.end() && own < it)
        --index;
    attachSubview(std::move(view), index);
}

// Puts view at index among the subviews, and its layer just below the layer of
// the subview above it, or on top of every sublayer when it is the last.
void UIView::attachSubview(std::shared_ptr<UIView> view, size_t index) {
    // Refuses to put a view into itself or into one of its own descendants, which would close the
    // tree into a ring and make the walks up the superviews endless.
    if (view.get() == this || isDescendantOfView(view.get()))
        return;
    UIWindow* oldWindow = view->window();
    UIWindow* newWindow = window();
    // A window whose window() gives null still counts as the window of what is put into it.
    if (!newWindow && dynamic_cast<UIWindow*>(this))
        newWindow = static_cast<UIWindow*>(this);
    // Moving within one parent is a mere change of order and calls none of the move hooks.
    bool sameParent = view->m_superview == this;
    if (!sameParent) {
        view->willMoveToSuperview(this);
        if (oldWindow != newWindow)
            view->notifyWindowChange(newWindow, false);
        if (view->m_superview) {
            // Tells removeFromSuperview whether the keyboard may stay. The former value is put
            // back afterwards, so moves nested inside hooks do not disturb an outer one.
            const bool keeps = std::exchange(g_keepsItsWindow, oldWindow == newWindow);
            view->removeFromSuperview();
            g_keepsItsWindow = keeps;
        }
    } else {
        m_subviews.erase(std::find(m_subviews.begin(), m_subviews.end(), view));
    }
    // Clamped after the view has left the list, so a too large index means on top.
    index = std::min(index, m_subviews.size());
    m_subviews.insert(m_subviews.begin() + static_cast<long>(index), view);
    view->m_superview = this;
    // Layers are placed relative to the next subview's layer rather than by index, because a layer
    // may have sublayers that belong to no subview.
    if (index + 1 < m_subviews.size())
        m_layer->insertSublayerBelow(view->m_layer, m_subviews[index + 1]->m_layer.get());
    else
        m_layer->addSublayer(view->m_layer);
    if (!sameParent) {
        view->setNeedsLayout();
        if (oldWindow != newWindow)
            view->notifyWindowChange(newWindow, true);
        // The did hooks run last, when the superview, list and layer are already in place, so they
        // may read the new tree.
        view->didMoveToSuperview();
        didAddSubview(view.get());
    }
}

// Goes through the whole subtree, each view before its subviews. The window matters to the will
// pass; in the did pass a hook reads window() itself.
void UIView::notifyWindowChange(UIWindow* window, bool did) {
    if (did)
        didMoveToWindow();
    else
        willMoveToWindow(window);
    for (auto& sub : m_subviews)
        sub->notifyWindowChange(window, did);
}

void UIView::bringSubviewToFront(const UIView* view) {
    auto it = std::find_if(m_subviews.begin(), m_subviews.end(), [&](auto& v) { return v.get() == view; });
    if (it != m_subviews.end())
        attachSubview(*it, m_subviews.size() - 1);
}

void UIView::sendSubviewToBack(const UIView* view) {
    auto it = std::find_if(m_subviews.begin(), m_subviews.end(), [&](auto& v) { return v.get() == view; });
    if (it != m_subviews.end())
        attachSubview(*it, 0);
}

// Puts the later view in first, then the earlier one. Exchanging 0 and 2 in [A, B, C, D] gives [C,
// A, B, D], then [C, B, A, D]. This works because a is made the smaller index; indices out of
// range are ignored.
void UIView::exchangeSubviewAtIndex(size_t a, size_t b) {
    if (a >= m_subviews.size() || b >= m_subviews.size() || a == b)
        return;
    if (a > b)
        std::swap(a, b);
    auto first = m_subviews[a], second = m_subviews[b];
    attachSubview(second, a);
    attachSubview(first, b);
}

void UIView::removeFromSuperview() {
    UIView* parent = m_superview;
    if (!parent)
        return;
    // The parent's list may hold the last reference, so this one keeps the view alive until the
    // closing hooks have run.
    auto self = std::static_pointer_cast<UIView>(shared_from_this());
    // Read before the link to the parent is cut, since window() climbs through it.
    UIWindow* oldWindow = window();
    // An editor whose tree leaves the window gives up the keyboard, as on the
    // platform: nothing could type into it or put its keyboard away after.
    if (oldWindow && !g_keepsItsWindow)
        endEditing(true);
    // The will hooks run while the view is still in the parent's list, so they can look at the old
    // tree.
    parent->willRemoveSubview(this);
    willMoveToSuperview(nullptr);
    if (oldWindow)
        notifyWindowChange(nullptr, false);
    auto& list = parent->m_subviews;
    list.erase(std::remove(list.begin(), list.end(), self), list.end());
    m_superview = nullptr;
    m_layer->removeFromSuperlayer();
    if (oldWindow)
        notifyWindowChange(nullptr, true);
    didMoveToSuperview();
}

// A view counts as its own descendant, which endEditing and attachSubview rely on.
bool UIView::isDescendantOfView(const UIView* view) const {
    for (const UIView* v = this; v; v = v->m_superview)
        if (v == view)
            return true;
    return false;
}

// Repeated calls before the next layout cost nothing: the first one sets the flag and asks for a
// frame.
void UIView::setNeedsLayout() {
    if (m_needsLayout)
        return;
    m_needsLayout = true;
    platform::Compositor::shared().setNeedsFrame();
}

void UIView::layoutIfNeeded() {
    if (m_needsLayout) {
        // Cleared before the call, so a setNeedsLayout made during layoutSubviews is kept for the
        // next pass and not wiped out.
        m_needsLayout = false;
        layoutSubviews();
    }
    // A copy, because layout may add or remove subviews while the loop runs. The descent happens
    // even when this view needed no layout, since a deeper one may.
    auto subviews = m_subviews;
    for (auto& sub : subviews)
        sub->layoutIfNeeded();
}

// The default is the present size, so sizeToFit changes nothing unless a subclass overrides this.
CGSize UIView::sizeThatFits(CGSize) const {
    return bounds().size;
}

void UIView::sizeToFit() {
    CGRect f = frame();
    CGSize s = sizeThatFits(f.size);
    // Sets the bounds and leaves the center alone, so the view grows or shrinks around its anchor
    // point and its origin can move.
    setBounds({bounds().origin, s});
}

// Springs and struts: the change in size is shared among the flexible parts in
// proportion to their present lengths.
void UIView::autoresizeSubviews(CGSize oldSize) {
    CGSize newSize = bounds().size;
    double dw = newSize.width - oldSize.width, dh = newSize.height - oldSize.height;
    auto share = [](double delta, double a, double b, double c, bool fa, bool fb, bool fc, double* outA,
                    double* outB) {
        // Fixed parts count as zero. With left 10, width 60, right 30, both margins flexible and
        // 20 more to share, the total is 40: the left margin gains 5, the right one 15 and the
        // width nothing.
        double total = (fa ? a : 0) + (fb ? b : 0) + (fc ? c : 0);
        int count = fa + fb + fc;
        *outA = 0;
        *outB = 0;
        if (count == 0)
            return;
        auto part = [&](bool flexible, double length) {
            if (!flexible)
                return 0.0;
            // When the flexible lengths add up to nothing there is no proportion to go by, so the
            // change is split evenly.
            return total > 0 ? delta * length / total : delta / count;
        };
        *outA = part(fa, a);
        *outB = part(fb, b);
    };
    for (auto& sub : m_subviews) {
        unsigned mask = sub->m_autoresizingMask;
        if (mask == UIViewAutoresizingNone)
            continue;
        CGRect f = sub->frame();
        // The far margins are measured against the old size, because the subview's frame still
        // belongs to it.
        double left = f.origin.x, right = oldSize.width - CGRectGetMaxX(f);
        double top = f.origin.y, bottom = oldSize.height - CGRectGetMaxY(f);
        double dx, dwidth, dy, dheight;
        share(dw, left, f.size.width, right, mask & UIViewAutoresizingFlexibleLeftMargin,
              mask & UIViewAutoresizingFlexibleWidth, mask & UIViewAutoresizingFlexibleRightMargin, &dx,
              &dwidth);
        share(dh, top, f.size.height, bottom, mask & UIViewAutoresizingFlexibleTopMargin,
              mask & UIViewAutoresizingFlexibleHeight, mask & UIViewAutoresizingFlexibleBottomMargin, &dy,
              &dheight);
        sub->setFrame(
            CGRectMake(f.origin.x + dx, f.origin.y + dy, f.size.width + dwidth, f.size.height + dheight));
    }
}

// Marks that no override drew anything; drawLayer reads the mark.
void UIView::drawRect(CGRect) {
    m_defaultDrawRect = true;
}

// Clears the mark, draws, and tells the layer whether an override did the drawing. An override
// that also calls the base drawRect is reported as not having drawn.
bool UIView::drawLayer(CALayer&, CGContext&, CGRect rect) {
    m_defaultDrawRect = false;
    drawRect(rect);
    return !m_defaultDrawRect;
}

void UIView::setNeedsDisplay() {
    m_layer->setNeedsDisplay();
}

void UIView::setNeedsDisplayInRect(CGRect rect) {
    m_layer->setNeedsDisplayInRect(rect);
}

// Stops at the view without a superview, so outside a window the result is in the root view's
// coordinates. Model values are used, so a running animation does not affect it.
CGPoint UIView::convertPointToWindow(CGPoint point) const {
    for (const UIView* v = this; v->m_superview; v = v->m_superview)
        point = v->m_layer->modelState().toSuperlayer(point);
    return point;
}

CGPoint UIView::convertPointFromWindow(CGPoint point) const {
    std::vector<const UIView*> chain;
    for (const UIView* v = this; v->m_superview; v = v->m_superview)
        chain.push_back(v);
    // The chain was collected from this view up, but the conversion must start at the outermost
    // view, hence the reverse order.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        point = (*it)->m_layer->modelState().fromSuperlayer(point);
    return point;
}

// Goes by way of the root, so both views must share one; a null view stands for window
// coordinates.
CGPoint UIView::convertPointToView(CGPoint point, const UIView* view) const {
    CGPoint inWindow = convertPointToWindow(point);
    return view ? view->convertPointFromWindow(inWindow) : inWindow;
}

CGPoint UIView::convertPointFromView(CGPoint point, const UIView* view) const {
    CGPoint inWindow = view ? view->convertPointToWindow(point) : point;
    return convertPointFromWindow(inWindow);
}

// Converts the four corners and takes the box around them, since a transform may turn the
// rectangle: 100 by 50 turned a quarter becomes 50 by 100.
CGRect UIView::convertRectToView(CGRect rect, const UIView* view) const {
    CGPoint corners[4] = {rect.origin,
                          {CGRectGetMaxX(rect), rect.origin.y},
                          {rect.origin.x, CGRectGetMaxY(rect)},
                          {CGRectGetMaxX(rect), CGRectGetMaxY(rect)}};
    CGRect out = CGRectZero;
    for (int i = 0; i < 4; ++i) {
        CGPoint p = convertPointToView(corners[i], view);
        out = i == 0 ? CGRect{p, {0, 0}} : CGRectUnion(out, {p, {1e-12, 1e-12}});
    }
    // Rounding to nine decimals removes the 1e-12 that the corner rectangles added to the size.
    return CGRectMake(out.origin.x, out.origin.y, std::round(out.size.width * 1e9) / 1e9,
                      std::round(out.size.height * 1e9) / 1e9);
}

CGRect UIView::convertRectFromView(CGRect rect, const UIView* view) const {
    CGPoint corners[4] = {rect.origin,
                          {CGRectGetMaxX(rect), rect.origin.y},
                          {rect.origin.x, CGRectGetMaxY(rect)},
                          {CGRectGetMaxX(rect), CGRectGetMaxY(rect)}};
    // Starting from the infinities lets the first corner set both minimum and maximum.
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (CGPoint c : corners) {
        CGPoint p = convertPointFromView(c, view);
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    return CGRectMake(x0, y0, x1 - x0, y1 - y0);
}

bool UIView::pointInside(CGPoint point, UIEvent*) const {
    return CGRectContainsPoint(bounds(), point);
}

std::shared_ptr<UIView> UIView::hitTest(CGPoint point, UIEvent* event) {
    // Each of these conditions shuts out the whole subtree, not just this view. Alpha below 0.01
    // counts as invisible.
    if (!m_userInteractionEnabled || isHidden() || alpha() < 0.01 || isInNonInteractiveAnimation())
        return nullptr;
    // Checked before the subviews, so a part of a subview that sticks out of this view gets no
    // touches unless pointInside is overridden.
    if (!pointInside(point, event))
        return nullptr;
    auto subviews = m_subviews;
    // The last subview is drawn on top and so is asked first; the first hit wins.
    for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) {
        // Model values place an animated subview at its destination, not where it is seen on the
        // way.
        CGPoint p = (*it)->m_layer->modelState().fromSuperlayer(point);
        if (auto hit = (*it)->hitTest(p, event))
            return hit;
    }
    // No subview took the point, so it belongs to this view.
    return std::static_pointer_cast<UIView>(shared_from_this());
}

UIResponder* UIView::nextResponder() const {
    if (m_controllerResponder)
        return m_controllerResponder;
    return m_superview;
}

// True when nothing in this subtree is editing any more, including when nothing was. Without force
// the editor may refuse, and the answer is then false.
bool UIView::endEditing(bool force) {
    auto editing = std::dynamic_pointer_cast<UIView>(UIResponder::currentFirstResponder());
    if (!editing || !editing->isDescendantOfView(this))
        return true;
    if (force)
        editing->forceResignFirstResponder();
    else
        editing->resignFirstResponder();
    return !editing->isFirstResponder();
}

void UIView::addGestureRecognizer(std::shared_ptr<UIGestureRecognizer> recognizer) {
    if (!recognizer)
        return;
    // A recognizer serves one view at a time. Adding it to the same view again moves it to the end
    // of the list.
    if (auto old = recognizer->view())
        old->removeGestureRecognizer(recognizer.get());
    // A view adding recognizers in its own constructor has no owner yet; the
    // touch router attaches them when a touch first reaches the view.
    if (!weak_from_this().expired())
        recognizer->attachToView(std::static_pointer_cast<UIView>(shared_from_this()));
    m_recognizers.push_back(std::move(recognizer));
}

// Detaches the recognizer before dropping the reference, which may be the last one. One that is
// not on this view is ignored.
void UIView::removeGestureRecognizer(const UIGestureRecognizer* recognizer) {
    auto it = std::find_if(m_recognizers.begin(), m_recognizers.end(),
                           [&](auto& r) { return r.get() == recognizer; });
    if (it == m_recognizers.end())
        return;
    (*it)->attachToView(nullptr);
    m_recognizers.erase(it);
}

void UIView::changeAnimatable(const std::string& key, const AnimationValue& before,
                              const std::function<void()>& apply) {
    AnimationContext* context = currentContext();
    if (!context) {
        apply();
        return;
    }
    AnimationValue from = before;
    // Starts from what is on the screen instead of the former model value. It has to be read
    // before apply changes the layer.
    if (context->options & UIViewAnimationOptionBeginFromCurrentState)
        from = m_layer->presentationState().valueForKeyPath(key);
    apply();
    AnimationValue to = m_layer->modelState().valueForKeyPath(key);
    // With no difference there is nothing to animate, unless an animation is already running on
    // this key; that one is replaced so that it does not go on towards an older target.
    if (from == to && !m_layer->animationForKey(key))
        return;
    auto animation = CABasicAnimation::animationWithKeyPath(key);
    animation->setFromValue(from);
    animation->setToValue(to);
    animation->setDuration(context->duration);
    animation->setBeginTime(clockNow() + context->delay);
    // The model already holds the end value, so without this the view would show it during the
    // delay and then jump back to the start.
    animation->setFillsBackwards(true);
    animation->setTimingFunction(curveFor(context->options));
    animation->setRepeatCount(context->repeatCount);
    animation->setAutoreverses(context->autoreverses);
    auto group = context->group;
    // Counted before the animation is added, so the group cannot look finished if adding this one
    // stops an earlier one on the same key.
    ++group->pending;
    bool blocks = !(context->options & UIViewAnimationOptionAllowUserInteraction);
    if (blocks)
        ++m_blockingAnimations;
    // Weak, so a running animation does not keep the view alive; if the view is gone there is no
    // counter left to lower.
    std::weak_ptr<UIView> weak = std::static_pointer_cast<UIView>(shared_from_this());
    // The blocks flag is captured, so the counter is lowered exactly when it was raised, whatever
    // the options are later.
    animation->didStop = [group, weak, blocks](bool finished) {
        if (auto view = weak.lock(); view && blocks)
            --ViewAnimationAccess::blocking(*view);
        group->finishOne(finished);
    };
    m_layer->addAnimation(animation, key);
}

void UIView::animateWithDuration(double duration, const std::function<void()>& animations) {
    animateWithDuration(duration, 0, 0, animations, nullptr);
}

void UIView::animateWithDuration(double duration, const std::function<void()>& animations,
                                 std::function<void(bool)> completion) {
    animateWithDuration(duration, 0, 0, animations, std::move(completion));
}

void UIView::animateWithDuration(double duration, double delay, unsigned options,
                                 const std::function<void()>& animations,
                                 std::function<void(bool)> completion) {
    AnimationContext context;
    // Zero or a negative duration becomes a tiny one, so the change still runs as an animation and
    // reports its end through didStop.
    context.duration = duration > 0 ? duration : 1e-6;
    context.delay = std::max(0.0, delay);
    context.options = options;
    if (options & UIViewAnimationOptionRepeat)
        context.repeatCount = HUGE_VALF;
    context.autoreverses = options & UIViewAnimationOptionAutoreverse;
    context.group = std::make_shared<AnimationGroup>();
    context.group->completion = std::move(completion);
    // Kept aside because the context is moved onto the stack in the next step.
    auto group = context.group;
    contexts().push_back(std::move(context));
    if (animations)
        animations();
    contexts().pop_back();
    // From here on the last animation to stop may fire the completion.
    group->closed = true;
    if (group->pending == 0 && group->completion) {
        // Nothing moved: the completion still comes, after the block's caller returns.
        auto done = std::move(group->completion);
        // A moved-from function has no specified content, so it is cleared to keep finishOne from
        // calling it.
        group->completion = nullptr;
        platform::RunLoop::main().post([done] { done(true); });
    }
}

// Applies to changes made later in the same block, since each animation copies the count when it
// is created. Outside a block it does nothing.
void UIView::setAnimationRepeatCount(double count) {
    if (AnimationContext* context = currentContext())
        context->repeatCount = count;
}

void UIView::setAnimationRepeatAutoreverses(bool on) {
    if (AnimationContext* context = currentContext())
        context->autoreverses = on;
}

// Puts a disabled entry on top, so changes inside apply at once even within an outer animation
// block. The function passed must not be empty.
void UIView::performWithoutAnimation(const std::function<void()>& changes) {
    AnimationContext context;
    context.disabled = true;
    contexts().push_back(context);
    changes();
    contexts().pop_back();
}

void UIView::transitionWithView(const std::shared_ptr<UIView>& view, double duration, unsigned options,
                                const std::function<void()>& animations,
                                std::function<void(bool)> completion) {
    if (!view) {
        if (animations)
            animations();
        if (completion)
            platform::RunLoop::main().post([completion] { completion(true); });
        return;
    }
    // The snapshot has to be taken before the changes, as it is the old look the transition starts
    // from. Bits 20 to 23 choose the kind: CrossDissolve, 5 << 20, gives 5.
    auto transition = CATransitionAnimation::snapshotOf(*view->layer(), (options >> 20) & 0xF);
    // Animations are off here so that the transition alone shows the change and the properties do
    // not move as well.
    performWithoutAnimation([&] {
        if (animations)
            animations();
    });
    transition->setDuration(duration > 0 ? duration : 1e-6);
    transition->setTimingFunction(curveFor(options));
    transition->didStop = [completion](bool finished) {
        if (completion)
            completion(finished);
    };
    view->layer()->addAnimation(transition, "transition");
}

void UIView::transitionFromView(const std::shared_ptr<UIView>& from, const std::shared_ptr<UIView>& to,
                                double duration, unsigned options, std::function<void(bool)> completion) {
    auto parent = from ? from->superview() : nullptr;
    // Without a parent or a new view nothing is changed, and the completion gets false from the
    // run loop, not during this call.
    if (!parent || !to) {
        if (completion)
            platform::RunLoop::main().post([completion] { completion(false); });
        return;
    }
    transitionWithView(
        parent, duration, options,
        [&] {
            // The new view goes in while the old one is still there to mark the place; removed
            // first, the old view would not be found and the new one would land on top.
            parent->insertSubviewAbove(to, from.get());
            from->removeFromSuperview();
        },
        std::move(completion));
}
