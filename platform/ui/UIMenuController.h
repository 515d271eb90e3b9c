#pragma once

#include "platform/graphics/CGGeometry.h"

#include <memory>
#include <string>
#include <vector>

class UIView;
class UIButton;

// One entry of the edit menu: a title and the action sent down the responder chain.
struct UIMenuItem {
    std::string title;
    std::string action;
};

extern const char* const UIMenuControllerWillShowMenuNotification;
extern const char* const UIMenuControllerDidHideMenuNotification;

// The shared edit menu: a dark bar of buttons over a target rectangle. It shows
// the system's items the first responder can perform (Copy and the like),
// then the app's items it can perform; a tap sends the item's action to the
// first responder and closes the menu.
class UIMenuController {
public:
    static UIMenuController& sharedMenuController();

    void setMenuItems(std::vector<UIMenuItem> items) { m_items = std::move(items); }
    const std::vector<UIMenuItem>& menuItems() const { return m_items; }
    // rect in view's coordinates; the menu points at it.
    void setTargetRect(CGRect rect, UIView* view);
    void setMenuVisible(bool visible, bool animated = false);
    bool isMenuVisible() const { return m_menu != nullptr; }
    // The titles shown now, left to right.
    std::vector<std::string> visibleTitles() const;
    // The shown item's button with a title, to tap it.
    std::shared_ptr<UIButton> buttonWithTitle(const std::string& title) const;
    CGRect menuFrame() const;

    void reset();

private:
    UIMenuController() = default;
    std::vector<UIMenuItem> shownItems() const;
    void perform(const std::string& action);

    std::vector<UIMenuItem> m_items;
    std::weak_ptr<UIView> m_targetView;
    CGRect m_targetRect = CGRectZero;
    std::shared_ptr<UIView> m_menu;
    std::vector<std::shared_ptr<UIButton>> m_buttons;
};
