/*
 * Slides the root screen's view sideways over a base view to uncover a left or right screen lying
 * beneath it. The show methods put the side's view in the tree, move the root view and announce
 * the opening; hiding moves it back and takes the side views out once the move has ended. A drag
 * does the same by hand: pan follows the finger, and panEnded settles the view at an end position
 * through the same methods. The x origin of m_currentView tells where things stand, and m_isOpened
 * holds the last announced state. Nothing can open or move until viewWillAppear has installed the
 * root view.
 */
#include "app/Root/VLSideViewController.h"

#include "app/VLShellNotifications.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIPanGestureRecognizer.h"
#include "platform/ui/UISlider.h"
#include "platform/ui/UITouch.h"

#include <algorithm>
#include <cmath>

VLSideViewController::VLSideViewController()
    : m_panGestureRecognizer(std::make_shared<UIPanGestureRecognizer>()),
      m_coverButton(std::make_shared<UIButton>(UIScreen::mainScreen().bounds())) {
    // Both live no longer than this screen: its destructor takes them off their views.
    m_panGestureRecognizer->addTarget(
        [this](UIGestureRecognizer& recognizer) { pan(static_cast<UIPanGestureRecognizer&>(recognizer)); });
    // The cover is invisible but lies over the moved root view, so a tap there closes the side
    // instead of reaching the root screen.
    m_coverButton->setBackgroundColor(UIColor::clearColor());
    m_coverButton->addTarget(
        this, [this](UIControl&, UIEvent*) { hideSideViewController(); }, UIControlEventTouchUpInside);
}

VLSideViewController::~VLSideViewController() {
    if (auto view = m_panGestureRecognizer->view())
        view->removeGestureRecognizer(m_panGestureRecognizer.get());
    m_coverButton->removeTarget(this, UIControlEventTouchUpInside);
    m_coverButton->removeFromSuperview();
}

// A mover that changes only x and takes the rest from the base bounds: offset 200 on a 320 by 568
// base gives a frame at 200, still 320 by 568.
VLSideViewController::RootViewMoveBlock VLSideViewController::frameMoveBlock() {
    return [](UIView& view, CGRect bounds, double offset) {
        view.setFrame(CGRectMake(offset, bounds.origin.y, bounds.size.width, bounds.size.height));
    };
}

void VLSideViewController::viewDidLoad() {
    UIViewController::viewDidLoad();
    m_baseView = view();
    m_baseView->setBackgroundColor(UIColor::colorWithRed(0.5, 0.6, 0.8, 1));
    // A weak pointer to this screen can't be had in the constructor, where shared_from_this does
    // not work yet, so the delegate is set here.
    auto self = std::dynamic_pointer_cast<VLSideViewController>(shared_from_this());
    m_panGestureRecognizer->setDelegate(std::weak_ptr<UIGestureRecognizerDelegate>(self));
    // Needs m_baseView, set above; without it the call would store the flag and attach no
    // recognizer.
    setNeedSwipeShowMenu(true);
}

void VLSideViewController::viewWillAppear(bool animated) {
    UIViewController::viewWillAppear(animated);
    if (!m_rootViewController || !m_baseView)
        return;
    auto rootView = m_rootViewController->view();
    // The same root view keeps its frame, so coming back to this screen with a side open does not
    // close it. A root set in the meantime is put in place here.
    if (m_currentView == rootView)
        return;
    if (m_currentView)
        m_currentView->removeFromSuperview();
    m_currentView = rootView;
    m_currentView->setFrame(m_baseView->bounds());
    m_baseView->addSubview(m_currentView);
}

void VLSideViewController::viewDidAppear(bool animated) {
    UIViewController::viewDidAppear(animated);
    if (m_currentView && m_coverButton->window())
        m_currentView->addSubview(m_coverButton);
}

// Swaps the controllers only; views enter the tree in viewWillAppear and uncoverSide. The old
// child is detached before its slot is overwritten, and a null controller just empties the slot.
void VLSideViewController::replaceChild(std::shared_ptr<UIViewController>& held,
                                        std::shared_ptr<UIViewController> controller) {
    if (held == controller)
        return;
    if (held)
        held->removeFromParentViewController();
    held = std::move(controller);
    if (held)
        addChildViewController(held);
}

void VLSideViewController::setRootViewController(std::shared_ptr<UIViewController> controller) {
    replaceChild(m_rootViewController, std::move(controller));
}

void VLSideViewController::setLeftViewController(std::shared_ptr<UIViewController> controller) {
    replaceChild(m_leftViewController, std::move(controller));
}

void VLSideViewController::setRightViewController(std::shared_ptr<UIViewController> controller) {
    replaceChild(m_rightViewController, std::move(controller));
}

void VLSideViewController::setNeedSwipeShowMenu(bool on) {
    m_needSwipeShowMenu = on;
    if (!m_baseView)
        return;
    if (on)
        m_baseView->addGestureRecognizer(m_panGestureRecognizer);
    else
        m_baseView->removeGestureRecognizer(m_panGestureRecognizer.get());
}

bool VLSideViewController::isInViewTree(const std::shared_ptr<UIViewController>& controller) {
    // isViewLoaded is asked first because view() would load the view of a side that was never
    // opened.
    return controller && controller->isViewLoaded() && controller->view()->superview();
}

void VLSideViewController::willShowLeftViewController() {
    if (!m_leftViewController || !m_baseView)
        return;
    if (!isInViewTree(m_leftViewController))
        uncoverSide(m_leftViewController);
    // At most one side stays beneath the root view, otherwise the two full-size views would
    // overlap.
    coverSide(m_rightViewController);
}

void VLSideViewController::willShowRightViewController() {
    if (!m_rightViewController || !m_baseView)
        return;
    if (!isInViewTree(m_rightViewController))
        uncoverSide(m_rightViewController);
    coverSide(m_leftViewController);
}

// A side screen hears that it appears and disappears as its view enters and
// leaves the tree below the root screen, as long as this screen is shown.
void VLSideViewController::uncoverSide(const std::shared_ptr<UIViewController>& side) {
    auto sideView = side->view();
    sideView->setFrame(m_baseView->bounds());
    bool shown = isAppearing();
    if (shown)
        side->beginAppearanceTransition(true, false);
    m_baseView->insertSubviewBelow(sideView, m_currentView.get());
    if (shown)
        side->endAppearanceTransition();
}

void VLSideViewController::coverSide(const std::shared_ptr<UIViewController>& side) {
    if (!isInViewTree(side))
        return;
    // Asks the side itself, not this screen, so a side that was never told it appeared is not told
    // that it disappears.
    bool shown = side->isAppearing();
    if (shown)
        side->beginAppearanceTransition(false, false);
    side->view()->removeFromSuperview();
    if (shown)
        side->endAppearanceTransition();
}

void VLSideViewController::showLeftViewController(bool animated) {
    if (!m_leftViewController || !m_currentView)
        return;
    willShowLeftViewController();
    double x = m_currentView->frame().origin.x;
    // The time shrinks with the distance left, which keeps the speed even: with a width of 200 and
    // the view at 50, the slide takes three quarters of m_animationDuration.
    double duration =
        animated ? std::fabs(m_leftViewShowWidth - x) / m_leftViewShowWidth * m_animationDuration : 0;
    slide(duration, [this] {
        layoutCurrentViewWithOffset(m_leftViewShowWidth);
        m_currentView->addSubview(m_coverButton);
        showShadow(m_showBoundsShadow);
    });
    // Runs as the slide starts, not when it lands, so the completion of an earlier hide already
    // finds m_isOpened set and leaves the side in place.
    didOpenSideView(true);
}

void VLSideViewController::showRightViewController(bool animated) {
    if (!m_rightViewController || !m_currentView)
        return;
    willShowRightViewController();
    double x = m_currentView->frame().origin.x;
    // x is zero or negative on this side, hence the plus: with a width of 200 and x at -150, 50
    // points remain, a quarter of the time.
    double duration =
        animated ? std::fabs(m_rightViewShowWidth + x) / m_rightViewShowWidth * m_animationDuration : 0;
    slide(duration, [this] {
        layoutCurrentViewWithOffset(-m_rightViewShowWidth);
        m_currentView->addSubview(m_coverButton);
        showShadow(m_showBoundsShadow);
    });
    didOpenSideView(false);
}

void VLSideViewController::hideSideViewController(bool animated) {
    if (!m_currentView)
        return;
    showShadow(false);
    double x = m_currentView->frame().origin.x;
    // The sign of x tells which side is open. At x 0 the quotient is 0, so the move lands at once
    // whatever the width.
    double width = x > 0 ? m_leftViewShowWidth : m_rightViewShowWidth;
    double duration = animated && width > 0 ? std::fabs(x / width) * m_animationDuration : 0;
    // The completion runs after this call has returned, when the screen may be gone, so it holds
    // only a weak pointer.
    std::weak_ptr<UIResponder> weakSelf = weak_from_this();
    slide(
        duration, [this] { layoutCurrentViewWithOffset(0); },
        [weakSelf](bool) {
            auto self = std::static_pointer_cast<VLSideViewController>(weakSelf.lock());
            // A side opened again while this closed keeps its views.
            if (!self || self->m_isOpened)
                return;
            self->m_coverButton->removeFromSuperview();
            for (const auto& side : {self->m_leftViewController, self->m_rightViewController})
                self->coverSide(side);
        });
    // Clears m_isOpened before the completion looks at it. That works even for a move without
    // duration, whose completion is posted to the run loop; run on the spot, it would still find
    // the flag set and keep the side views.
    didCloseSideView();
}

void VLSideViewController::hideSideViewController() {
    hideSideViewController(true);
}

void VLSideViewController::slide(double duration, const std::function<void()>& moves,
                                 std::function<void(bool)> completion) {
    if (duration > 0) {
        UIView::animateWithDuration(duration, moves, std::move(completion));
        return;
    }
    // A move of no duration lands at once, so the next frame already shows the
    // view at its place; the completion still comes after the caller is done.
    UIView::performWithoutAnimation(moves);
    if (completion)
        platform::RunLoop::main().post([completion = std::move(completion)] { completion(true); });
}

void VLSideViewController::showShadow(bool show) {
    if (!m_currentView)
        return;
    CALayer* layer = m_currentView->layer();
    // Hiding changes the opacity alone; corner radius, offset and path stay on the layer for the
    // next time.
    layer->setShadowOpacity(show ? 0.8 : 0);
    if (!show)
        return;
    layer->setCornerRadius(4);
    layer->setShadowOffset(CGSizeMake(0, 0));
    layer->setShadowRadius(4);
    setShadowPathToBounds();
}

// A path set again unchanged would have the screen, shadow and all, drawn
// anew on every frame of a drag instead of moved as the pixels kept of it.
void VLSideViewController::setShadowPathToBounds() {
    CALayer* layer = m_currentView->layer();
    const CGRect bounds = m_currentView->bounds();
    // The layer is compared as well as the bounds, so a new root view of the same size still gets
    // its own path.
    if (m_shadowPathLayer.lock().get() == layer && m_shadowPathBounds == bounds)
        return;
    m_shadowPathLayer = layer->weak_from_this();
    m_shadowPathBounds = bounds;
    layer->setShadowPath([bounds](CGContext& context) { context.addRect(bounds); });
}

// A positive offset uncovers the left side, a negative one the right. Without a move block the
// view stays where it is.
void VLSideViewController::layoutCurrentViewWithOffset(double offset) {
    if (!m_currentView || !m_baseView)
        return;
    if (m_showBoundsShadow)
        setShadowPathToBounds();
    if (m_rootViewMoveBlock)
        m_rootViewMoveBlock(*m_currentView, m_baseView->bounds(), offset);
}

void VLSideViewController::didOpenSideView(bool left) {
    // Set before the notification is posted, so observers that ask see the new state.
    m_isOpened = true;
    // A drag that ends fully open comes here without passing through a show method, so the cover
    // is added here too.
    if (m_currentView)
        m_currentView->addSubview(m_coverButton);
    NSNotificationCenter::defaultCenter().postNotificationName(left ? VLShellNotifications::kOpenLeftSide
                                                                    : VLShellNotifications::kOpenRightSide);
}

void VLSideViewController::didCloseSideView() {
    m_isOpened = false;
    NSNotificationCenter::defaultCenter().postNotificationName(VLShellNotifications::kCloseSide);
}

bool VLSideViewController::gestureRecognizerShouldReceiveTouch(UIGestureRecognizer*, UITouch* touch) {
    // Sliders keep their drags.
    auto view = touch ? touch->view() : nullptr;
    return !std::dynamic_pointer_cast<UISlider>(view);
}

bool VLSideViewController::gestureRecognizerShouldBegin(UIGestureRecognizer* recognizer) {
    if (recognizer != m_panGestureRecognizer.get())
        return true;
    CGPoint t = m_panGestureRecognizer->translationInView(m_baseView.get());
    CGPoint v = m_panGestureRecognizer->velocityInView(m_baseView.get());
    // While closed, a drag that leads left of zero is refused: a start at 0 and a movement of -12
    // gives -12.
    if (t.x + m_startPanPoint.x < 0 && !m_isOpened)
        return false;
    // The velocity is signed, so only fast movements to the right are turned away.
    if (v.x >= kFlickVelocity)
        return false;
    // Mostly horizontal; a purely sideways movement counts, no movement does not.
    if (t.x == 0)
        return false;
    if (t.y == 0)
        return true;
    // A movement of 12 across and 5 down gives 2.4 and begins; 5 and 5 gives exactly 1 and does
    // not.
    return std::fabs(t.x) / std::fabs(t.y) > 1;
}

// Limits the wished position to the side's width, so 300 becomes 250 when the width is 250. A side
// whose view is not in the tree yields 0, which keeps the root view from sliding off a bare base
// view.
double VLSideViewController::panTargetOffset(double position) const {
    if (position > 0) {
        if (!isInViewTree(m_leftViewController))
            return 0;
        return std::min(position, m_leftViewShowWidth);
    }
    if (position < 0) {
        if (!isInViewTree(m_rightViewController))
            return 0;
        return std::max(position, -m_rightViewShowWidth);
    }
    return 0;
}

void VLSideViewController::pan(UIPanGestureRecognizer& recognizer) {
    if (!m_currentView || !m_baseView)
        return;
    UIGestureRecognizerState state = recognizer.state();
    CGPoint velocity = recognizer.velocityInView(m_baseView.get());
    if (state == UIGestureRecognizerState::Began) {
        m_startPanPoint = m_currentView->frame().origin;
        double x = m_startPanPoint.x;
        if (x == 0)
            showShadow(m_showBoundsShadow);
        // The side is brought in once, by the direction at the start, because panTargetOffset
        // gives 0 without it. Turning round past zero in the same drag therefore doesn't uncover
        // the other side. The tests on x keep one side from replacing the other while that one is
        // open.
        if (velocity.x > 0 && x >= 0 && m_leftViewController && !isInViewTree(m_leftViewController))
            willShowLeftViewController();
        else if (velocity.x < 0 && x <= 0 && m_rightViewController && !isInViewTree(m_rightViewController))
            willShowRightViewController();
        return;
    }
    CGPoint t = recognizer.translationInView(m_baseView.get());
    // The translation counts from the start of the drag, so the starting x is added: from 250, a
    // movement of -100 leads to 150.
    double offset = panTargetOffset(t.x + m_startPanPoint.x);
    if (offset != m_currentView->frame().origin.x)
        layoutCurrentViewWithOffset(offset);
    // panEnded uses the direction recorded here before the release; a report with no sideways
    // velocity keeps the earlier one.
    if (state != UIGestureRecognizerState::Ended) {
        if (velocity.x > 0)
            m_panMovingRightOrLeft = true;
        else if (velocity.x < 0)
            m_panMovingRightOrLeft = false;
        return;
    }
    panEnded();
}

void VLSideViewController::panEnded() {
    double x = m_currentView->frame().origin.x;
    // Exact comparison works because panTargetOffset returns 0 or the width itself at its limits.
    // Nothing is left to slide there, so only a state that really changed is announced.
    if (x == 0 || x == m_leftViewShowWidth || x == -m_rightViewShowWidth) {
        if (x == 0 && m_isOpened) {
            showShadow(false);
            didCloseSideView();
        } else if (x == m_leftViewShowWidth && !m_isOpened) {
            didOpenSideView(true);
        } else if (x == -m_rightViewShowWidth && !m_isOpened) {
            didOpenSideView(false);
        }
        return;
    }
    // The last direction counts before the position: a left side dragged to 150 and let go while
    // moving left closes, since 150 is not below -kOpenThreshold. Moving right from there, it
    // opens if 150 exceeds the threshold.
    if (m_panMovingRightOrLeft) {
        if (x > kOpenThreshold)
            showLeftViewController(true);
        else
            hideSideViewController();
    } else {
        if (x < -kOpenThreshold)
            showRightViewController(true);
        else
            hideSideViewController();
    }
}
