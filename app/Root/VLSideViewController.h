#pragma once

#include "platform/ui/UIGestureRecognizer.h"
#include "platform/ui/UIViewController.h"

#include <functional>
#include <memory>

class CALayer;
class UIButton;
class UIPanGestureRecognizer;

// The root of the navigation: it shows its root screen (the tab screen) and
// slides it aside to uncover a side view (the side menu) below it, by a
// button, by a horizontal drag and by a tap on the uncovered edge of the root
// screen, and announces each opening and closing by notification. Main thread.
class VLSideViewController : public UIViewController, public UIGestureRecognizerDelegate {
public:
    // Places the sliding view at offset inside bounds.
    using RootViewMoveBlock = std::function<void(UIView& view, CGRect bounds, double offset)>;

    static constexpr double kDefaultShowWidth = 267;
    static constexpr double kAnimationDuration = 0.35;
    // A rightward flick this fast is left to the views underneath.
    static constexpr double kFlickVelocity = 600;
    // A drag released farther than this from the closed place finishes opening.
    static constexpr double kOpenThreshold = 20;

    VLSideViewController();
    ~VLSideViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

    const std::shared_ptr<UIViewController>& rootViewController() const { return m_rootViewController; }
    void setRootViewController(std::shared_ptr<UIViewController> controller);
    const std::shared_ptr<UIViewController>& leftViewController() const { return m_leftViewController; }
    void setLeftViewController(std::shared_ptr<UIViewController> controller);
    const std::shared_ptr<UIViewController>& rightViewController() const { return m_rightViewController; }
    void setRightViewController(std::shared_ptr<UIViewController> controller);

    bool needSwipeShowMenu() const { return m_needSwipeShowMenu; }
    void setNeedSwipeShowMenu(bool on);
    bool showBoundsShadow() const { return m_showBoundsShadow; }
    void setShowBoundsShadow(bool on) { m_showBoundsShadow = on; }
    double leftViewShowWidth() const { return m_leftViewShowWidth; }
    void setLeftViewShowWidth(double width) { m_leftViewShowWidth = width; }
    double rightViewShowWidth() const { return m_rightViewShowWidth; }
    void setRightViewShowWidth(double width) { m_rightViewShowWidth = width; }
    double animationDuration() const { return m_animationDuration; }
    void setAnimationDuration(double seconds) { m_animationDuration = seconds; }
    const RootViewMoveBlock& rootViewMoveBlock() const { return m_rootViewMoveBlock; }
    void setRootViewMoveBlock(RootViewMoveBlock block) { m_rootViewMoveBlock = std::move(block); }
    // The move operation the start-up installs: the view fills bounds, moved by offset.
    static RootViewMoveBlock frameMoveBlock();

    void showLeftViewController(bool animated);
    void showRightViewController(bool animated);
    void hideSideViewController(bool animated);
    // The cover button's action.
    void hideSideViewController();
    void willShowLeftViewController();
    void willShowRightViewController();
    void showShadow(bool show);
    void layoutCurrentViewWithOffset(double offset);
    void didOpenSideView(bool left);
    void didCloseSideView();

    bool gestureRecognizerShouldReceiveTouch(UIGestureRecognizer* recognizer, UITouch* touch) override;
    bool gestureRecognizerShouldBegin(UIGestureRecognizer* recognizer) override;
    void pan(UIPanGestureRecognizer& recognizer);

    bool isOpened() const { return m_isOpened; }
    const std::shared_ptr<UIView>& baseView() const { return m_baseView; }
    const std::shared_ptr<UIView>& currentView() const { return m_currentView; }
    const std::shared_ptr<UIButton>& coverButton() const { return m_coverButton; }
    const std::shared_ptr<UIPanGestureRecognizer>& panGestureRecognizer() const {
        return m_panGestureRecognizer;
    }

private:
    void replaceChild(std::shared_ptr<UIViewController>& held, std::shared_ptr<UIViewController> controller);
    // Runs moves as an animation of duration, or at once when it is 0.
    static void slide(double duration, const std::function<void()>& moves,
                      std::function<void(bool)> completion = {});
    void uncoverSide(const std::shared_ptr<UIViewController>& side);
    void coverSide(const std::shared_ptr<UIViewController>& side);
    double panTargetOffset(double position) const;
    void panEnded();
    static bool isInViewTree(const std::shared_ptr<UIViewController>& controller);
    void setShadowPathToBounds();

    std::shared_ptr<UIView> m_baseView;
    std::shared_ptr<UIView> m_currentView;
    std::shared_ptr<UIPanGestureRecognizer> m_panGestureRecognizer;
    CGPoint m_startPanPoint;
    bool m_panMovingRightOrLeft = false;
    bool m_isOpened = false;
    std::shared_ptr<UIButton> m_coverButton;
    bool m_needSwipeShowMenu = false;
    bool m_showBoundsShadow = true;
    // The layer and bounds the shadow path was last made for.
    std::weak_ptr<CALayer> m_shadowPathLayer;
    CGRect m_shadowPathBounds;
    std::shared_ptr<UIViewController> m_rootViewController;
    std::shared_ptr<UIViewController> m_leftViewController;
    std::shared_ptr<UIViewController> m_rightViewController;
    double m_leftViewShowWidth = kDefaultShowWidth;
    double m_rightViewShowWidth = kDefaultShowWidth;
    double m_animationDuration = kAnimationDuration;
    RootViewMoveBlock m_rootViewMoveBlock;
};
