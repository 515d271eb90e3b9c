/*
 * Builds and places the edit menu and sends the chosen action. setTargetRect only stores where the
 * menu belongs; setMenuVisible asks shownItems what the first responder can perform, makes one
 * button per item and adds the bar to the target's window. A tap goes through perform to the first
 * responder of that moment. m_menu and m_buttons are filled and emptied together, so a set m_menu
 * means the menu is up.
 */
#include "platform/ui/UIMenuController.h"

#include "platform/foundation/NSNotificationCenter.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIWindow.h"

#include <algorithm>

const char* const UIMenuControllerWillShowMenuNotification = "UIMenuControllerWillShowMenuNotification";
const char* const UIMenuControllerDidHideMenuNotification = "UIMenuControllerDidHideMenuNotification";

namespace {

constexpr double kHeight = 36;
constexpr double kPadding = 12;
constexpr double kArrowGap = 6;

// The platform's own items in the order it shows them, titled as a Chinese
// system shows them.
const UIMenuItem kSystemItems[] = {
    {"剪切", "cut:"}, {"拷贝", "copy:"}, {"粘贴", "paste:"}, {"选择", "select:"}, {"全选", "selectAll:"}};

} // namespace

// Created on first use and never deleted, so it can still be used while statics are being
// destroyed.
UIMenuController& UIMenuController::sharedMenuController() {
    static UIMenuController* menu = new UIMenuController();
    return *menu;
}

void UIMenuController::setTargetRect(CGRect rect, UIView* view) {
    m_targetRect = rect;
    // Kept weakly, so the menu does not hold the view alive; the view must itself be owned by a
    // shared_ptr.
    m_targetView = view ? std::static_pointer_cast<UIView>(view->shared_from_this()) : nullptr;
}

std::vector<UIMenuItem> UIMenuController::shownItems() const {
    std::vector<UIMenuItem> shown;
    auto responder = UIResponder::currentFirstResponder();
    if (!responder)
        return shown;
    for (const auto& item : kSystemItems)
        if (responder->canPerformAction(item.action, this))
            shown.push_back(item);
    for (const auto& item : m_items)
        if (responder->canPerformAction(item.action, this))
            shown.push_back(item);
    return shown;
}

void UIMenuController::setMenuVisible(bool visible, bool) {
    // A menu that is up is taken down even when the call is to show one, so the items match the
    // present responder; the hide notification then comes before the show one.
    if (m_menu) {
        m_menu->removeFromSuperview();
        m_menu.reset();
        m_buttons.clear();
        NSNotificationCenter::defaultCenter().postNotificationName(UIMenuControllerDidHideMenuNotification);
    }
    auto target = m_targetView.lock();
    UIWindow* window = target ? target->window() : nullptr;
    auto items = shownItems();
    if (!visible || !window || items.empty())
        return;
    NSNotificationCenter::defaultCenter().postNotificationName(UIMenuControllerWillShowMenuNotification);
    m_menu = std::make_shared<UIView>(CGRectZero);
    m_menu->setBackgroundColor(UIColor::colorWithWhite(0.1, 0.9));
    m_menu->layer()->setCornerRadius(6);
    double x = 0;
    for (const auto& item : items) {
        auto button = std::make_shared<UIButton>(CGRectZero);
        button->setTitle(item.title, UIControlStateNormal);
        button->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
        button->setTitleColor(UIColor::colorWithWhite(0.6, 1), UIControlStateHighlighted);
        button->titleLabel()->setFont(UIFont::systemFontOfSize(14));
        double width = button->titleLabel()->sizeThatFits(CGSizeMake(1000, kHeight)).width + 2 * kPadding;
        button->setFrame(CGRectMake(x, 0, width, kHeight));
        // The closure outlives the local item list, so it needs its own copy.
        std::string action = item.action;
        button->addTarget(
            this, [this, action](UIControl&, UIEvent*) { perform(action); }, UIControlEventTouchUpInside);
        m_menu->addSubview(button);
        m_buttons.push_back(button);
        x += width;
    }
    // Above the target when there is room, else below it; centred on it, inside the window.
    CGRect area = target->convertRectToView(m_targetRect, window);
    // A target at y 100 puts the bar at 100 - 36 - 6 = 58. At y 50 with a height of 20 that would
    // be 8, less than 20, so the bar goes to 70 + 6 = 76.
    double top = area.origin.y - kHeight - kArrowGap;
    if (top < 20)
        top = CGRectGetMaxY(area) + kArrowGap;
    double width = window->bounds().size.width;
    // In a window 320 wide, a bar of 200 centred on 300 would start at 200 and is moved to 116.
    // The inner max keeps clamp's bounds in order when the bar is wider than the window.
    double left = std::clamp(CGRectGetMidX(area) - x / 2, 4.0, std::max(4.0, width - x - 4));
    m_menu->setFrame(CGRectMake(left, top, x, kHeight));
    window->addSubview(m_menu);
}

void UIMenuController::perform(const std::string& action) {
    setMenuVisible(false);
    if (auto responder = UIResponder::currentFirstResponder())
        responder->performAction(action, this);
}

std::vector<std::string> UIMenuController::visibleTitles() const {
    std::vector<std::string> titles;
    for (auto& button : m_buttons)
        titles.push_back(button->titleForState(UIControlStateNormal));
    return titles;
}

std::shared_ptr<UIButton> UIMenuController::buttonWithTitle(const std::string& title) const {
    for (auto& button : m_buttons)
        if (button->titleForState(UIControlStateNormal) == title)
            return button;
    return nullptr;
}

CGRect UIMenuController::menuFrame() const {
    return m_menu ? m_menu->frame() : CGRectZero;
}

// Unlike hiding, this posts no notification, and it also forgets the app's items and the target.
void UIMenuController::reset() {
    if (m_menu)
        m_menu->removeFromSuperview();
    m_menu.reset();
    m_buttons.clear();
    m_items.clear();
    m_targetView.reset();
    m_targetRect = CGRectZero;
}
