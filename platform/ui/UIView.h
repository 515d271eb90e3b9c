/*
 * Declares the base class for what is shown on screen and touched. A view shares ownership of its
 * layer and its subviews, while its superview and controller are plain pointers that keep nothing
 * alive. Geometry and looks are read straight from the layer, with no second copy in the view.
 * Subclasses shape their behaviour through the virtual layout, drawing, hit-test and move hooks,
 * which the tree and layout methods call. Block animations are static methods: they set the terms,
 * and setters called inside the block take them up.
 */
#pragma once

#include "platform/graphics/CGAffineTransform.h"
#include "platform/graphics/UIColor.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIResponder.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class UIWindow;
class UIGestureRecognizer;

// Bits that name the parts allowed to change when the superview is resized. Parts left out keep
// their length; with none flexible on an axis, position and size on that axis stay as they are.
enum UIViewAutoresizing : unsigned {
    UIViewAutoresizingNone = 0,
    UIViewAutoresizingFlexibleLeftMargin = 1 << 0,
    UIViewAutoresizingFlexibleWidth = 1 << 1,
    UIViewAutoresizingFlexibleRightMargin = 1 << 2,
    UIViewAutoresizingFlexibleTopMargin = 1 << 3,
    UIViewAutoresizingFlexibleHeight = 1 << 4,
    UIViewAutoresizingFlexibleBottomMargin = 1 << 5,
};

enum class UIViewContentMode {
    ScaleToFill,
    ScaleAspectFit,
    ScaleAspectFill,
    // The one mode this class acts on itself: a change of size then asks for a fresh drawRect.
    Redraw,
    Center,
    Top,
    Bottom,
    Left,
    Right,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight,
};

// Three fields in one number: flags in the low bits, the curve from bit 16 and the transition from
// bit 20. Curve and transition are numbers, not flags, so two curves must not be combined: EaseIn
// | EaseOut equals Linear.
enum UIViewAnimationOptions : unsigned {
    UIViewAnimationOptionLayoutSubviews = 1 << 0,
    UIViewAnimationOptionAllowUserInteraction = 1 << 1,
    UIViewAnimationOptionBeginFromCurrentState = 1 << 2,
    UIViewAnimationOptionRepeat = 1 << 3,
    UIViewAnimationOptionAutoreverse = 1 << 4,
    UIViewAnimationOptionCurveEaseInOut = 0 << 16,
    UIViewAnimationOptionCurveEaseIn = 1 << 16,
    UIViewAnimationOptionCurveEaseOut = 2 << 16,
    UIViewAnimationOptionCurveLinear = 3 << 16,
    UIViewAnimationOptionTransitionNone = 0 << 20,
    UIViewAnimationOptionTransitionFlipFromLeft = 1 << 20,
    UIViewAnimationOptionTransitionFlipFromRight = 2 << 20,
    UIViewAnimationOptionTransitionCrossDissolve = 5 << 20,
};

// A rectangle of the screen with its own layer. Geometry reads and writes the
// layer's model values; drawing goes through drawRect into the layer's backing
// store; touches come through the responder chain and gesture recognisers.
class UIView : public UIResponder, public CALayerDelegate {
public:
    explicit UIView(CGRect frame = CGRectZero);
    ~UIView() override;

    CALayer* layer() const { return m_layer.get(); }
    // For holders that may need the layer longer than the view; its delegate is cleared when the
    // view dies.
    std::shared_ptr<CALayer> layerPtr() const { return m_layer; }

    // Geometry.
    CGRect frame() const;
    // Negative sizes are standardized first, so the stored size is never the negative one passed
    // in.
    void setFrame(CGRect frame);
    CGRect bounds() const { return m_layer->bounds(); }
    void setBounds(CGRect bounds);
    CGPoint center() const { return m_layer->position(); }
    void setCenter(CGPoint center);
    CGAffineTransform transform() const { return m_layer->affineTransform(); }
    void setTransform(const CGAffineTransform& t);

    // Looks.
    double alpha() const { return m_layer->opacity(); }
    void setAlpha(double alpha);
    bool isHidden() const { return m_layer->isHidden(); }
    void setHidden(bool hidden);
    std::optional<UIColor> backgroundColor() const { return m_layer->backgroundColor(); }
    void setBackgroundColor(std::optional<UIColor> color);
    bool clipsToBounds() const { return m_layer->masksToBounds(); }
    void setClipsToBounds(bool on) { m_layer->setMasksToBounds(on); }
    UIViewContentMode contentMode() const { return m_contentMode; }
    // Stores the mode and asks for no redraw; Redraw has its effect at the next change of size.
    virtual void setContentMode(UIViewContentMode mode) { m_contentMode = mode; }
    bool isOpaque() const { return m_opaque; }
    void setOpaque(bool opaque) { m_opaque = opaque; }

    // Interaction.
    bool isUserInteractionEnabled() const { return m_userInteractionEnabled; }
    void setUserInteractionEnabled(bool on) { m_userInteractionEnabled = on; }
    bool isMultipleTouchEnabled() const { return m_multipleTouchEnabled; }
    void setMultipleTouchEnabled(bool on) { m_multipleTouchEnabled = on; }
    bool isExclusiveTouch() const { return m_exclusiveTouch; }
    void setExclusiveTouch(bool on) { m_exclusiveTouch = on; }
    long tag() const { return m_tag; }
    void setTag(long tag) { m_tag = tag; }
    std::shared_ptr<UIView> viewWithTag(long tag);

    unsigned autoresizingMask() const { return m_autoresizingMask; }
    void setAutoresizingMask(unsigned mask) { m_autoresizingMask = mask; }
    bool autoresizesSubviews() const { return m_autoresizesSubviews; }
    void setAutoresizesSubviews(bool on) { m_autoresizesSubviews = on; }

    // Tree.
    std::shared_ptr<UIView> superview() const;
    // The live list, back to front. Adding or removing subviews while looping over it breaks the
    // loop, so copy it first.
    const std::vector<std::shared_ptr<UIView>>& subviews() const { return m_subviews; }
    virtual UIWindow* window() const;
    void addSubview(std::shared_ptr<UIView> view);
    // The index is the position after the move, and a view already here is taken out before it is
    // counted. Past the end means on top.
    void insertSubview(std::shared_ptr<UIView> view, size_t index);
    void insertSubviewBelow(std::shared_ptr<UIView> view, const UIView* sibling);
    void insertSubviewAbove(std::shared_ptr<UIView> view, const UIView* sibling);
    void bringSubviewToFront(const UIView* view);
    void sendSubviewToBack(const UIView* view);
    void exchangeSubviewAtIndex(size_t a, size_t b);
    // Does nothing for a view without a superview. The view must be owned by a shared_ptr.
    void removeFromSuperview();
    bool isDescendantOfView(const UIView* view) const;

    // Move hooks.
    virtual void willMoveToSuperview(UIView*) {}
    virtual void didMoveToSuperview() {}
    virtual void willMoveToWindow(UIWindow*) {}
    // By now the tree has changed, so window() gives the new window, or null after a removal.
    virtual void didMoveToWindow() {}
    // Called on the new parent, after the child's own didMoveToSuperview, and not for a mere
    // change of order.
    virtual void didAddSubview(UIView*) {}
    // Called on the parent while the child is still among its subviews.
    virtual void willRemoveSubview(UIView*) {}

    // Layout.
    virtual void layoutSubviews() {}
    void setNeedsLayout();
    // Lays out this view if it is marked, then visits the whole subtree, marked or not.
    void layoutIfNeeded();
    bool needsLayout() const { return m_needsLayout; }
    virtual CGSize sizeThatFits(CGSize size) const;
    void sizeToFit();

    // Drawing.
    virtual void drawRect(CGRect rect);
    void setNeedsDisplay();
    void setNeedsDisplayInRect(CGRect rect);

    // Coordinates.
    CGPoint convertPointToView(CGPoint point, const UIView* view) const;
    CGPoint convertPointFromView(CGPoint point, const UIView* view) const;
    CGRect convertRectToView(CGRect rect, const UIView* view) const;
    CGRect convertRectFromView(CGRect rect, const UIView* view) const;
    // Gives root coordinates when the view is not in a window.
    CGPoint convertPointToWindow(CGPoint point) const;
    CGPoint convertPointFromWindow(CGPoint point) const;

    // Touches.
    virtual std::shared_ptr<UIView> hitTest(CGPoint point, UIEvent* event);
    // Override to change the shape or size of the touch area; the superviews must contain the
    // point too.
    virtual bool pointInside(CGPoint point, UIEvent* event) const;
    UIResponder* nextResponder() const override;
    // Makes the first responder inside this view resign; with force even when it refuses.
    bool endEditing(bool force);
    // A screen that owns this view puts itself between the view and its superview.
    void setViewControllerResponder(UIResponder* responder) { m_controllerResponder = responder; }
    void addGestureRecognizer(std::shared_ptr<UIGestureRecognizer> recognizer);
    void removeGestureRecognizer(const UIGestureRecognizer* recognizer);
    const std::vector<std::shared_ptr<UIGestureRecognizer>>& gestureRecognizers() const {
        return m_recognizers;
    }

    // Block animations: changes to frame, bounds, center, transform, alpha and
    // background colour made in animations are animated.
    static void animateWithDuration(double duration, const std::function<void()>& animations);
    static void animateWithDuration(double duration, const std::function<void()>& animations,
                                    std::function<void(bool)> completion);
    static void animateWithDuration(double duration, double delay, unsigned options,
                                    const std::function<void()>& animations,
                                    std::function<void(bool)> completion);
    // Call it inside the animations block and before the changes it is meant for.
    static void setAnimationRepeatCount(double count);
    static void setAnimationRepeatAutoreverses(bool on);
    static void performWithoutAnimation(const std::function<void()>& changes);
    static void transitionWithView(const std::shared_ptr<UIView>& view, double duration, unsigned options,
                                   const std::function<void()>& animations,
                                   std::function<void(bool)> completion);
    static void transitionFromView(const std::shared_ptr<UIView>& from, const std::shared_ptr<UIView>& to,
                                   double duration, unsigned options, std::function<void(bool)> completion);
    // True while a block animation without user interaction moves this view.
    bool isInNonInteractiveAnimation() const { return m_blockingAnimations > 0; }

    // Called by the layer when it wants its content; false means that the default drawRect ran and
    // drew nothing.
    bool drawLayer(CALayer& layer, CGContext& context, CGRect rect) override;

protected:
    // For subclasses that bring their own kind of layer; it must not be null.
    UIView(CGRect frame, std::shared_ptr<CALayer> layer);

    // Animates key of the layer from its present value when inside a block.
    void changeAnimatable(const std::string& key, const AnimationValue& before,
                          const std::function<void()>& apply);

private:
    friend class ViewAnimationAccess;

    void attachSubview(std::shared_ptr<UIView> view, size_t index);
    void notifyWindowChange(UIWindow* window, bool did);
    void autoresizeSubviews(CGSize oldSize);
    void boundsSizeChanged(CGSize oldSize);

    std::shared_ptr<CALayer> m_layer;
    // Not owning, to avoid a cycle with m_subviews. attachSubview sets it; removeFromSuperview and
    // the superview's destructor clear it.
    UIView* m_superview = nullptr;
    // The order is the drawing order, last on top, and attachSubview keeps the layers in the same
    // order.
    std::vector<std::shared_ptr<UIView>> m_subviews;
    std::vector<std::shared_ptr<UIGestureRecognizer>> m_recognizers;
    // Not owning: whoever sets it has to set it back to null before going away, as nextResponder
    // hands it out unchecked.
    UIResponder* m_controllerResponder = nullptr;
    UIViewContentMode m_contentMode = UIViewContentMode::ScaleToFill;
    bool m_opaque = true;
    bool m_userInteractionEnabled = true;
    bool m_multipleTouchEnabled = false;
    bool m_exclusiveTouch = false;
    long m_tag = 0;
    unsigned m_autoresizingMask = UIViewAutoresizingNone;
    bool m_autoresizesSubviews = true;
    // Starts true so that a new view is laid out in its first pass. Setting a frame in the
    // constructor therefore asks for no frame from the compositor.
    bool m_needsLayout = true;
    // Has meaning just within one drawLayer call, which clears it before drawing and reads it
    // after.
    bool m_defaultDrawRect = false;
    // A count and not a flag, since several properties can animate at once: moving and fading in
    // one block makes it 2, and touches return when both have stopped.
    int m_blockingAnimations = 0;
};
