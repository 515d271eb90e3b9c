#pragma once

#include "app/neighbours/IVLCloseView.h"
#include "platform/ui/UIGestureRecognizer.h"
#include "platform/ui/UINavigationController.h"

#include <memory>
#include <vector>

// The navigation controller through which every screen is pushed. It keeps at
// most one instance of a screen class above its root: pushing a screen whose
// class (or a base class of it) is already on the stack drops the older
// instance once the push has been shown, after sending it closeView when it
// answers that. Nobody leaves a screen by swiping from the edge. A screen
// that leaves (popped, replaced, or dismissed with this navigation) takes a
// loading HUD still up with it: nobody is left to wait for its request, and a
// modal one would block the screen below. Main thread.
class VLBaseNavigationController : public UINavigationController,
                                   public UINavigationControllerDelegate,
                                   public UIGestureRecognizerDelegate,
                                   public IVLCloseView {
public:
    explicit VLBaseNavigationController(std::shared_ptr<UIViewController> rootViewController = nullptr);

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    // The push rule.
    void pushViewController(const std::shared_ptr<UIViewController>& controller, bool animated) override;
    void willShowViewController(UINavigationController& navigation, UIViewController& shown,
                                bool animated) override;
    void didShowViewController(UINavigationController& navigation, UIViewController& shown,
                               bool animated) override;
    // Lets a navigation controller answer the close request of the push rule.
    void closeView() override {}

    // The stack waiting to be installed once the current push has been shown.
    const std::vector<std::shared_ptr<UIViewController>>& tmpArray() const { return m_tmpArray; }

private:
    void switchOffInteractivePop();
    void installPendingStack(const UIViewController* shown);
    static void dismissLoadingHUD();

    std::vector<std::shared_ptr<UIViewController>> m_tmpArray;
    // The screen whose show installs m_tmpArray.
    const UIViewController* m_tmpArrayFor = nullptr;
    // The screen last shown on top, to tell a screen that leaves from one that is covered.
    std::weak_ptr<UIViewController> m_shownTop;
};
