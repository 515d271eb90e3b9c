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
// answers that. Nobody leaves a screen by swiping from the edge. Main thread.
class VLBaseNavigationController : public UINavigationController,
                                   public UINavigationControllerDelegate,
                                   public UIGestureRecognizerDelegate,
                                   public IVLCloseView {
public:
    explicit VLBaseNavigationController(std::shared_ptr<UIViewController> rootViewController = nullptr);

    void viewDidLoad() override;
    // The push rule.
    void pushViewController(const std::shared_ptr<UIViewController>& controller, bool animated) override;
    void didShowViewController(UINavigationController& navigation, UIViewController& shown,
                               bool animated) override;
    // Lets a navigation controller answer the close request of the push rule.
    void closeView() override {}

    // The stack waiting to be installed once the current push has been shown.
    const std::vector<std::shared_ptr<UIViewController>>& tmpArray() const { return m_tmpArray; }

private:
    void switchOffInteractivePop();
    void installPendingStack(const UIViewController* shown);

    std::vector<std::shared_ptr<UIViewController>> m_tmpArray;
    // The screen whose show installs m_tmpArray.
    const UIViewController* m_tmpArrayFor = nullptr;
};
