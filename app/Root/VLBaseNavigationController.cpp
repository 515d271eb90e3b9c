#include "app/Root/VLBaseNavigationController.h"

#include "base/alert/VLAlertView.h"
#include "platform/foundation/DispatchQueue.h"
#include "ui/Common/HUD/ProgressHUD.h"

#include <algorithm>

#include <cxxabi.h>
#include <typeinfo>

namespace {

// Whether the class derived is base or has it among its bases: the
// "instance of that class or of a subclass" test, read from the run-time type
// information of the C++ ABI this system builds with.
bool classDerivesFrom(const std::type_info& derived, const std::type_info& base) {
    if (derived == base)
        return true;
    if (auto* single = dynamic_cast<const abi::__si_class_type_info*>(&derived))
        return classDerivesFrom(*single->__base_type, base);
    if (auto* multiple = dynamic_cast<const abi::__vmi_class_type_info*>(&derived)) {
        for (unsigned i = 0; i < multiple->__base_count; ++i)
            if (classDerivesFrom(*multiple->__base_info[i].__base_type, base))
                return true;
    }
    return false;
}

bool isKindOfClassOf(const UIViewController& screen, const UIViewController& other) {
    return classDerivesFrom(typeid(screen), typeid(other));
}

} // namespace

VLBaseNavigationController::VLBaseNavigationController(std::shared_ptr<UIViewController> rootViewController)
    : UINavigationController(std::move(rootViewController)) {}

void VLBaseNavigationController::viewDidLoad() {
    UINavigationController::viewDidLoad();
    auto self = std::dynamic_pointer_cast<VLBaseNavigationController>(shared_from_this());
    setDelegate(std::weak_ptr<UINavigationControllerDelegate>(self));
    if (auto recognizer = interactivePopGestureRecognizer())
        recognizer->setDelegate(std::weak_ptr<UIGestureRecognizerDelegate>(self));
    switchOffInteractivePop();
}

void VLBaseNavigationController::viewWillDisappear(bool animated) {
    UINavigationController::viewWillDisappear(animated);
    if (isBeingDismissed())
        dismissLoadingHUD();
}

void VLBaseNavigationController::switchOffInteractivePop() {
    if (auto recognizer = interactivePopGestureRecognizer())
        recognizer->setEnabled(false);
}

void VLBaseNavigationController::pushViewController(const std::shared_ptr<UIViewController>& controller,
                                                    bool animated) {
    switchOffInteractivePop();
    if (!controller)
        return;
    // A push that comes before the last one was shown settles that one's stack first.
    if (!m_tmpArray.empty())
        installPendingStack(m_tmpArrayFor);
    // The stack is read anew at every step; index 0, the side container, never takes part.
    for (size_t i = 1; i < viewControllers().size(); ++i) {
        auto older = viewControllers()[i];
        if (older == controller) {
            auto stack = viewControllers();
            stack.erase(stack.begin() + static_cast<long>(i));
            setViewControllers(stack, false);
            UINavigationController::pushViewController(controller, animated);
            return;
        }
        if (isKindOfClassOf(*controller, *older)) {
            UINavigationController::pushViewController(controller, animated);
            auto stack = viewControllers();
            if (auto closing = std::dynamic_pointer_cast<IVLCloseView>(older))
                closing->closeView();
            std::erase(stack, older);
            m_tmpArray = std::move(stack);
            m_tmpArrayFor = controller.get();
            return;
        }
    }
    UINavigationController::pushViewController(controller, animated);
}

void VLBaseNavigationController::willShowViewController(UINavigationController&, UIViewController& shown,
                                                        bool) {
    // A push keeps the screen below on the stack; a pop or a new stack without it means it left.
    // The screen that leaves is held by the transition until it has gone.
    const auto& stack = viewControllers();
    if (auto previous = m_shownTop.lock();
        previous && std::find(stack.begin(), stack.end(), previous) == stack.end())
        dismissLoadingHUD();
    m_shownTop = std::static_pointer_cast<UIViewController>(shown.shared_from_this());
}

void VLBaseNavigationController::didShowViewController(UINavigationController&, UIViewController& shown,
                                                       bool) {
    // A push without animation is shown before pushViewController returns, so
    // the stack to install is handled on the next turn of the main queue.
    std::weak_ptr<UIResponder> weakSelf = weak_from_this();
    const UIViewController* shownScreen = &shown;
    DispatchQueue::main()->async([weakSelf, shownScreen] {
        auto self = std::static_pointer_cast<VLBaseNavigationController>(weakSelf.lock());
        if (!self)
            return;
        self->switchOffInteractivePop();
        self->installPendingStack(shownScreen);
    });
}

void VLBaseNavigationController::installPendingStack(const UIViewController* shown) {
    if (m_tmpArray.empty() || shown != m_tmpArrayFor)
        return;
    auto stack = std::move(m_tmpArray);
    m_tmpArray.clear();
    m_tmpArrayFor = nullptr;
    setViewControllers(std::move(stack), false);
}

// Text messages stay: a screen often says "saved" as it leaves.
void VLBaseNavigationController::dismissLoadingHUD() {
    if (ProgressHUD::shared()->isLoading())
        VLAlertView::dismiss();
}
