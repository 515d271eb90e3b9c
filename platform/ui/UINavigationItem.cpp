/*
 * Holds what a bar shows for one screen and has that bar follow its changes. Setters of shown
 * content store the value and then call changed(), which makes the bar reload its items.
 */
#include "platform/ui/UINavigationItem.h"

#include "platform/ui/UINavigationBar.h"

UINavigationItem::UINavigationItem(const std::string& title) : m_title(title) {}

void UINavigationItem::setTitle(const std::string& title) {
    m_title = title;
    changed();
}

void UINavigationItem::setTitleView(std::shared_ptr<UIView> view) {
    m_titleView = std::move(view);
    changed();
}

void UINavigationItem::setLeftBarButtonItem(std::shared_ptr<UIBarButtonItem> item, bool) {
    m_left = std::move(item);
    changed();
}

void UINavigationItem::setRightBarButtonItem(std::shared_ptr<UIBarButtonItem> item, bool) {
    m_right = std::move(item);
    changed();
}

void UINavigationItem::setBackBarButtonItem(std::shared_ptr<UIBarButtonItem> item) {
    m_back = std::move(item);
    changed();
}

void UINavigationItem::setHidesBackButton(bool hides, bool) {
    m_hidesBack = hides;
    changed();
}

// The bar is held weakly, so an item without a bar, or one that outlives it, just keeps the new
// value.
void UINavigationItem::changed() {
    if (auto bar = m_bar.lock())
        bar->reloadItems();
}
