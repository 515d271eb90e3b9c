/*
 * Ties a window to the compositor and to its root screen. A window starts hidden; showing it
 * registers it with the compositor and sends the root its appearance calls, and replacing the root
 * swaps views and calls in a fixed order. The key window is one shared weak slot, so it keeps no
 * window alive. Showing a window or making it key needs a shared_ptr owner, so neither can happen
 * in a constructor.
 */
#include "platform/ui/UIWindow.h"

#include "platform/graphics/UIScreen.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIViewController.h"

namespace {
std::weak_ptr<UIWindow>& keyWindowSlot() {
    static std::weak_ptr<UIWindow> key;
    return key;
}
} // namespace

UIWindow::UIWindow(CGRect frame) : UIView(frame) {
    layer()->setHidden(true);
}

UIWindow::UIWindow() : UIWindow(UIScreen::mainScreen().bounds()) {}

UIWindow::~UIWindow() {
    platform::Compositor::shared().removeWindow(this);
}

void UIWindow::makeKeyAndVisible() {
    makeKeyWindow();
    setWindowHidden(false);
}

void UIWindow::makeKeyWindow() {
    keyWindowSlot() = std::static_pointer_cast<UIWindow>(shared_from_this());
}

bool UIWindow::isKeyWindow() const {
    return keyWindowSlot().lock().get() == this;
}

std::shared_ptr<UIWindow> UIWindow::keyWindow() {
    return keyWindowSlot().lock();
}

UIResponder* UIWindow::nextResponder() const {
    return &UIApplication::sharedApplication();
}

void UIWindow::setWindowLevel(UIWindowLevel level) {
    m_level = level;
    platform::Compositor::shared().damageAll();
}

void UIWindow::setWindowHidden(bool hidden) {
    setHidden(hidden);
    if (!hidden)
        platform::Compositor::shared().addWindow(std::static_pointer_cast<UIWindow>(shared_from_this()));
    // True only when the root's state disagrees with the window: showing with a root not
    // appearing, or hiding with one that is. Repeated calls therefore send nothing twice.
    if (auto root = m_rootViewController; root && hidden == root->isAppearing()) {
        root->beginAppearanceTransition(!hidden, false);
        root->endAppearanceTransition();
    }
}

void UIWindow::setRootViewController(std::shared_ptr<UIViewController> controller) {
    if (controller == m_rootViewController)
        return;
    // The old screen is held here until its last callback has returned.
    auto old = std::move(m_rootViewController);
    m_rootViewController = std::move(controller);
    bool visible = !isHidden();
    if (m_rootViewController)
        m_rootViewController->view(); // loads before the old screen hears it goes
    if (old && old->isViewLoaded()) {
        // Both appearance calls do nothing if the old screen was not showing.
        old->beginAppearanceTransition(false, false);
        old->view()->removeFromSuperview();
        old->endAppearanceTransition();
    }
    if (!m_rootViewController)
        return;
    auto view = m_rootViewController->view();
    view->setFrame(bounds());
    view->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    // In a hidden window the new root gets no appearance calls yet; setWindowHidden(false) sends
    // them.
    if (visible)
        m_rootViewController->beginAppearanceTransition(true, false);
    addSubview(view);
    if (visible)
        m_rootViewController->endAppearanceTransition();
}
