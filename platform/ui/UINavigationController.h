#pragma once

#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UIViewController.h"

#include <memory>
#include <vector>

class UIGestureRecognizer;
class UINavigationController;

class UINavigationControllerDelegate {
public:
    virtual ~UINavigationControllerDelegate() = default;
    virtual void willShowViewController(UINavigationController&, UIViewController&, bool /*animated*/) {}
    virtual void didShowViewController(UINavigationController&, UIViewController&, bool /*animated*/) {}
};

// A stack of screens under a navigation bar. Pushing slides the new screen in
// from the right, popping slides it out again; the bar shows the top screen's
// navigation item with a back button to the one below.
class UINavigationController : public UIViewController, public UINavigationBarDelegate {
public:
    static constexpr double kPushDuration = 0.35;
    static constexpr double kHideShowBarDuration = 0.2;

    explicit UINavigationController(std::shared_ptr<UIViewController> rootViewController = nullptr);

    std::vector<std::shared_ptr<UIViewController>> viewControllers();
    void setViewControllers(std::vector<std::shared_ptr<UIViewController>> controllers,
                            bool animated = false);
    std::shared_ptr<UIViewController> topViewController();
    // The top screen, or what it presents.
    std::shared_ptr<UIViewController> visibleViewController();

    // Virtual, so an app's navigation controller can put its own rule in
    // front of every push made through the navigationController() of a screen.
    virtual void pushViewController(const std::shared_ptr<UIViewController>& controller, bool animated);
    // The screen popped; none when only the root is left.
    std::shared_ptr<UIViewController> popViewControllerAnimated(bool animated);
    std::vector<std::shared_ptr<UIViewController>>
    popToViewController(const std::shared_ptr<UIViewController>& controller, bool animated);
    std::vector<std::shared_ptr<UIViewController>> popToRootViewControllerAnimated(bool animated);

    std::shared_ptr<UINavigationBar> navigationBar();
    bool isNavigationBarHidden() const { return m_barHidden; }
    void setNavigationBarHidden(bool hidden, bool animated = false);
    // A pan from the left edge that pops the top screen.
    std::shared_ptr<UIGestureRecognizer> interactivePopGestureRecognizer();

    void setDelegate(std::weak_ptr<UINavigationControllerDelegate> delegate) {
        m_delegate = std::move(delegate);
    }
    std::shared_ptr<UINavigationControllerDelegate> delegate() const { return m_delegate.lock(); }

    void loadView() override;
    bool shouldPopItem(UINavigationBar& bar, UINavigationItem& item) override;

protected:
    std::vector<std::shared_ptr<UIViewController>> appearanceChildren() const override;

private:
    enum class Direction { Push, Pop };

    void adoptRoot();
    void finishRunningTransition(const char* what);
    void showTransition(const std::shared_ptr<UIViewController>& from,
                        const std::shared_ptr<UIViewController>& to, Direction direction, bool animated,
                        std::function<void()> after);
    void updateBarItems();
    CGRect contentFrame() const;
    CGRect barFrame(bool hidden) const;
    void edgePanChanged(UIGestureRecognizer& recognizer);

    std::shared_ptr<UIViewController> m_pendingRoot;
    std::vector<std::shared_ptr<UIViewController>> m_stack;
    std::shared_ptr<UINavigationBar> m_bar = std::make_shared<UINavigationBar>();
    std::shared_ptr<UIView> m_container;
    std::shared_ptr<UIGestureRecognizer> m_popRecognizer;
    bool m_barHidden = false;
    std::weak_ptr<UINavigationControllerDelegate> m_delegate;
};
