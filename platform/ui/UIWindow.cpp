#include "platform/ui/UIWindow.h"

#include "platform/graphics/UIScreen.h"
#include "platform/ui/Compositor.h"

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

void UIWindow::setWindowLevel(UIWindowLevel level) {
    m_level = level;
    platform::Compositor::shared().setNeedsFrame();
}

void UIWindow::setWindowHidden(bool hidden) {
    setHidden(hidden);
    if (!hidden)
        platform::Compositor::shared().addWindow(std::static_pointer_cast<UIWindow>(shared_from_this()));
}
