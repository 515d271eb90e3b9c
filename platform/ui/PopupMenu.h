#pragma once

#include "platform/ui/UIView.h"

#include <functional>
#include <string>
#include <vector>

class UIButton;

struct PopupMenuItem {
    std::string title;
    std::function<void()> action;
};

// A small dark menu of items with centred titles, pointing at a rectangle of
// a view: below it when there is room, else above. A tap on an item closes
// the menu and runs the item's action; a tap elsewhere only closes it.
class PopupMenu : public UIView {
public:
    static constexpr double kRowHeight = 44;
    static constexpr double kWidth = 140;

    explicit PopupMenu(std::vector<PopupMenuItem> items);

    const std::vector<PopupMenuItem>& items() const { return m_items; }
    void showInView(const std::shared_ptr<UIView>& view, CGRect fromRect);
    void dismiss();
    bool isVisible() const;

    // The row of an item, once shown (tests tap it).
    std::shared_ptr<UIButton> rowAtIndex(size_t index) const;

private:
    void itemTapped(size_t index);

    std::vector<PopupMenuItem> m_items;
    std::vector<std::shared_ptr<UIButton>> m_rows;
};
