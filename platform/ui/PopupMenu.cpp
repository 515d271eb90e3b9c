/*
 * Builds a column of button rows, places it beside an anchor rectangle in window coordinates and
 * hands it to the shared alert stack. That stack is the only record of whether the menu is up; the
 * menu keeps no flag of its own. Tap handlers are attached at each showing and removed at each
 * dismissal. A tap dismisses the menu first and runs the item's action after.
 */
#include "platform/ui/PopupMenu.h"

#include "platform/graphics/GraphicsLog.h"
#include "platform/ui/AlertStack.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIWindow.h"

#include <algorithm>

namespace {
constexpr double kGap = 4;
constexpr double kEdge = 6;
} // namespace

PopupMenu::PopupMenu(std::vector<PopupMenuItem> items)
    : UIView(CGRectMake(0, 0, kWidth, kRowHeight * static_cast<double>(items.size()))),
      m_items(std::move(items)) {
    setBackgroundColor(UIColor::colorWithWhite(0.15, 0.92));
    layer()->setCornerRadius(6);
    setClipsToBounds(true);
    for (size_t i = 0; i < m_items.size(); ++i) {
        auto row = std::make_shared<UIButton>(
            CGRectMake(0, kRowHeight * static_cast<double>(i), kWidth, kRowHeight));
        row->setTitle(m_items[i].title, UIControlStateNormal);
        row->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
        row->titleLabel()->setFont(UIFont::systemFontOfSize(15));
        row->titleLabel()->setTextAlignment(NSTextAlignment::Center);
        if (i > 0) {
            auto line = std::make_shared<UIView>(
                CGRectMake(8, kRowHeight * static_cast<double>(i), kWidth - 16, 0.5));
            line->setBackgroundColor(UIColor::colorWithWhite(1, 0.2));
            addSubview(line);
        }
        addSubview(row);
        m_rows.push_back(row);
    }
}

std::shared_ptr<UIButton> PopupMenu::rowAtIndex(size_t index) const {
    return index < m_rows.size() ? m_rows[index] : nullptr;
}

bool PopupMenu::isVisible() const {
    return platform::AlertStack::shared().contains(this);
}

// The menu must be owned by a shared_ptr, since shared_from_this is used here. Returning early
// while it is visible keeps the rows from getting a second set of handlers.
void PopupMenu::showInView(const std::shared_ptr<UIView>& view, CGRect fromRect) {
    if (isVisible())
        return;
    UIWindow* window = view ? view->window() : nullptr;
    if (!window) {
        platform::GraphicsLog::warn("pop-up menu: the view to show in is not on the screen");
        return;
    }
    // The menu owns its rows and the rows keep these handlers, so a strong capture would form a
    // cycle and the menu would never be freed.
    std::weak_ptr<PopupMenu> weak = std::static_pointer_cast<PopupMenu>(shared_from_this());
    for (size_t i = 0; i < m_rows.size(); ++i)
        m_rows[i]->addTarget(
            this,
            [weak, i](UIControl&, UIEvent*) {
                if (auto menu = weak.lock())
                    menu->itemTapped(i);
            },
            UIControlEventTouchUpInside);
    CGRect anchor = view->convertRectToView(fromRect, window);
    CGSize screen = window->bounds().size;
    CGSize size = bounds().size;
    // Centred on the anchor, then kept 6 points from the sides: on a 320-point window an anchor
    // centred at 300 asks for 230 and gets 174. The inner max keeps the upper bound from falling
    // below the lower one, which std::clamp requires.
    double x = std::clamp(CGRectGetMidX(anchor) - size.width / 2, kEdge,
                          std::max(kEdge, screen.width - size.width - kEdge));
    double below = CGRectGetMaxY(anchor) + kGap;
    // Three rows are 132 points tall; under an anchor spanning 400 to 440 in a 480-point window
    // they would end at 576, so the menu goes above, at 264.
    double y = below + size.height <= screen.height ? below : CGRectGetMinY(anchor) - kGap - size.height;
    setFrame(CGRectMake(x, std::max(0.0, y), size.width, size.height));
    platform::AlertStack::shared().push(
        std::static_pointer_cast<UIView>(shared_from_this()),
        [weak] {
            if (auto menu = weak.lock())
                menu->dismiss();
        },
        false);
}

void PopupMenu::dismiss() {
    for (const auto& row : m_rows)
        row->removeTarget(this, UIControlEventTouchUpInside);
    platform::AlertStack::shared().remove(this);
}

void PopupMenu::itemTapped(size_t index) {
    // Leaving the stack may drop the last owner, so this reference keeps m_items alive until the
    // action has returned.
    auto keep = shared_from_this();
    dismiss();
    if (index < m_items.size() && m_items[index].action)
        m_items[index].action();
}
