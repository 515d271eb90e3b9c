// Entering and leaving the play centre: the screen turns about a point far
// below it, in from one side and out to the side of the last swipe; a
// horizontal swipe turns it with the finger and closes it or lets it return.
#include "ui/works/NowPlayingSongViewController.h"

#include "app/Root/VLBaseNavigationController.h"
#include "app/VLAppDelegate.h"
#include "base/Tools/VLLog.h"
#include "platform/ui/UIPanGestureRecognizer.h"
#include "platform/ui/UITouch.h"
#include "ui/Common/Controls/StreamingProgressBar.h"
#include "ui/Common/VLAnimation/Transform2D.h"

#include <cmath>

namespace {

// Set when a swipe begins and cleared when the screen leaves the navigation
// stack at the swipe's first movement; one for the process, as there is one
// play centre.
bool g_pendingPop = false;

constexpr double kSideAngle = M_PI / 3;

} // namespace

bool NowPlayingSongViewController::pendingPop() {
    return g_pendingPop;
}

double NowPlayingSongViewController::getRotateRadian(double distance) {
    const double width = view()->bounds().size.width;
    if (width == 0)
        return 0;
    return distance * 0.5 / width * M_PI / 3;
}

CGPoint NowPlayingSongViewController::getRotateCenterOfCircle() {
    const CGSize size = view()->bounds().size;
    return CGPointMake(size.width * 0.5, size.height + size.width * 2);
}

void NowPlayingSongViewController::transformRotate(double angle) {
    CGAffineTransform transform = CGAffineTransformIdentity;
    const CGPoint centre = getRotateCenterOfCircle();
    GetCGAffineTransformRotateAroundPoint(view().get(), &transform, static_cast<float>(centre.x),
                                          static_cast<float>(centre.y), static_cast<float>(angle));
    view()->setTransform(transform);
}

void NowPlayingSongViewController::TransformIdentity() {
    view()->setTransform(CGAffineTransformIdentity);
}

// The completion runs only for a turn that ran to its end: a turn cut short
// by the next one (a close during the entrance, an entrance during a close)
// leaves the screen to the later turn.
void NowPlayingSongViewController::animateRotation(double angle, std::function<void()> completion) {
    std::weak_ptr<UIResponder> weakSelf = weak_from_this();
    UIView::animateWithDuration(
        kRotateSeconds,
        [weakSelf, angle] {
            if (auto self = std::static_pointer_cast<NowPlayingSongViewController>(weakSelf.lock()))
                self->transformRotate(angle);
        },
        [completion = std::move(completion)](bool finished) {
            if (finished && completion)
                completion();
        });
}

void NowPlayingSongViewController::rotateAppearInParent(const std::shared_ptr<UIView>& parent, bool animate,
                                                        std::function<void()> completion) {
    if (!parent)
        return;
    TransformIdentity();
    view()->setFrame(parent->bounds());
    if (!animate) {
        parent->addSubview(view());
        TransformIdentity();
        return;
    }
    transformRotate(m_playerAppearFromLeft ? -kSideAngle : kSideAngle);
    parent->addSubview(view());
    std::weak_ptr<UIResponder> weakSelf = weak_from_this();
    animateRotation(0, [weakSelf, completion = std::move(completion)] {
        if (auto self = std::static_pointer_cast<NowPlayingSongViewController>(weakSelf.lock()))
            self->TransformIdentity();
        if (completion)
            completion();
    });
}

void NowPlayingSongViewController::rotateDisappearFromParent(bool animated) {
    std::weak_ptr<UIResponder> weakSelf = weak_from_this();
    auto leave = [weakSelf] {
        if (auto self = std::static_pointer_cast<NowPlayingSongViewController>(weakSelf.lock())) {
            self->view()->removeFromSuperview();
            self->TransformIdentity();
        }
    };
    if (!animated) {
        leave();
        return;
    }
    animateRotation(m_playerAppearFromLeft ? -kSideAngle : kSideAngle, leave);
}

// Leaves the screen; playback goes on.
void NowPlayingSongViewController::backBtnItemClick() {
    popKeepingViewOnScreen();
    rotateDisappearFromParent(true);
}

// The navigation controller takes the screen off its stack and its view off
// the screen; the view goes back on, over the navigation controller's view,
// to turn away from there.
void NowPlayingSongViewController::popKeepingViewOnScreen() {
    auto navigation = VLAppDelegate::rootNavController();
    if (!navigation)
        return;
    if (!navigation->viewControllers().empty() && navigation->viewControllers().back().get() == this)
        navigation->popViewControllerAnimated(false);
    navigation->view()->addSubview(view());
}

void NowPlayingSongViewController::addPlayerPanGesture() {
    m_panRecognizer = std::make_shared<UIPanGestureRecognizer>([this](UIGestureRecognizer& recognizer) {
        onHandlePlayerPanGesture(static_cast<UIPanGestureRecognizer&>(recognizer));
    });
    m_panRecognizer->setMaximumNumberOfTouches(1);
    m_panRecognizer->setDelaysTouchesBegan(true);
    m_panRecognizer->setDelaysTouchesEnded(true);
    m_panRecognizer->setCancelsTouchesInView(true);
    m_panRecognizer->setDelegate(std::dynamic_pointer_cast<UIGestureRecognizerDelegate>(shared_from_this()));
    view()->addGestureRecognizer(m_panRecognizer);
}

// A finger on the progress bar seeks; it never swipes.
bool NowPlayingSongViewController::gestureRecognizerShouldReceiveTouch(UIGestureRecognizer* recognizer,
                                                                       UITouch* touch) {
    if (recognizer != m_panRecognizer.get() || !touch)
        return true;
    for (auto touched = touch->view(); touched; touched = touched->superview())
        if (dynamic_cast<StreamingProgressBar*>(touched.get()))
            return false;
    return true;
}

void NowPlayingSongViewController::onHandlePlayerPanGesture(UIPanGestureRecognizer& pan) {
    switch (pan.state()) {
    case UIGestureRecognizerState::Began:
        playerPanBegan(pan);
        break;
    case UIGestureRecognizerState::Changed:
        if (m_playerPanGestureBegin)
            playerPanChanged(pan);
        break;
    case UIGestureRecognizerState::Ended:
        if (m_playerPanGestureBegin)
            playerPanEnded(pan);
        m_playerPanGestureBegin = false;
        break;
    case UIGestureRecognizerState::Cancelled:
    case UIGestureRecognizerState::Failed:
        if (m_playerPanGestureBegin)
            playerPanCancelled();
        m_playerPanGestureBegin = false;
        break;
    default:
        break;
    }
}

void NowPlayingSongViewController::playerPanBegan(UIPanGestureRecognizer& pan) {
    const CGPoint translation = pan.translationInView(view().get());
    const double y = pan.locationInView(view().get()).y;
    const double width = view()->bounds().size.width;
    const double offset = m_tableView->contentOffset().y;
    // While the picture row shows, its lower edge belongs to the bars and the progress bar there.
    if (offset < width && std::fabs(y - (width - offset)) < kPictureEdgeZone) {
        m_playerPanGestureBegin = false;
        return;
    }
    if (std::fabs(translation.y) < std::fabs(translation.x)) {
        m_playerPanGestureBegin = true;
        m_playerPanGestureLastPoint = translation;
        g_pendingPop = true;
    } else {
        m_playerPanGestureBegin = false;
        g_pendingPop = false;
    }
}

// The screen leaves the stack at the first movement, not when the swipe
// begins, so that a swipe that never moved leaves everything as it was.
void NowPlayingSongViewController::playerPanChanged(UIPanGestureRecognizer& pan) {
    const double angle =
        getRotateRadian(pan.translationInView(view().get()).x - m_playerPanGestureLastPoint.x);
    if (g_pendingPop) {
        g_pendingPop = false;
        popKeepingViewOnScreen();
    }
    transformRotate(angle);
}

void NowPlayingSongViewController::playerPanEnded(UIPanGestureRecognizer& pan) {
    const double x = pan.translationInView(view().get()).x;
    const double velocity = pan.velocityInView(view().get()).x;
    if (g_pendingPop) {
        // No movement was reported: the screen never left the stack.
        g_pendingPop = false;
        TransformIdentity();
        return;
    }
    std::weak_ptr<UIResponder> weakSelf = weak_from_this();
    if (std::fabs(velocity) >= kCloseVelocity || 3 * std::fabs(x) > view()->bounds().size.width) {
        m_playerAppearFromLeft = x <= 0;
        const double reached = getRotateRadian(x);
        animateRotation((reached > 0 ? kSideAngle : -kSideAngle) - reached, [weakSelf] {
            if (auto self = std::static_pointer_cast<NowPlayingSongViewController>(weakSelf.lock())) {
                self->view()->removeFromSuperview();
                self->TransformIdentity();
            }
        });
        return;
    }
    animateRotation(0, [weakSelf] {
        auto self = std::static_pointer_cast<NowPlayingSongViewController>(weakSelf.lock());
        if (!self)
            return;
        self->TransformIdentity();
        VLLOG("恢复viewcontroller。。。。");
        if (auto navigation = VLAppDelegate::rootNavController())
            navigation->pushViewController(self, false);
    });
}

// A swipe that had already taken the screen off the stack puts it back, so
// that the screen on show is always the top of the stack.
void NowPlayingSongViewController::playerPanCancelled() {
    TransformIdentity();
    const bool popped = !g_pendingPop;
    g_pendingPop = false;
    VLLOG("取消手势。。。。");
    if (!popped)
        return;
    auto self = std::static_pointer_cast<NowPlayingSongViewController>(shared_from_this());
    if (auto navigation = VLAppDelegate::rootNavController())
        navigation->pushViewController(self, false);
}
