#pragma once

#include <memory>
#include <string>

class UIBarButtonItem;
class UINavigationBar;
class UIView;

// What a navigation bar shows for one screen: a title or title view, and the
// buttons on either side. A bar showing the item redraws when it changes.
class UINavigationItem {
public:
    explicit UINavigationItem(const std::string& title = {});

    const std::string& title() const { return m_title; }
    void setTitle(const std::string& title);
    std::shared_ptr<UIView> titleView() const { return m_titleView; }
    void setTitleView(std::shared_ptr<UIView> view);
    std::shared_ptr<UIBarButtonItem> leftBarButtonItem() const { return m_left; }
    void setLeftBarButtonItem(std::shared_ptr<UIBarButtonItem> item, bool animated = false);
    std::shared_ptr<UIBarButtonItem> rightBarButtonItem() const { return m_right; }
    void setRightBarButtonItem(std::shared_ptr<UIBarButtonItem> item, bool animated = false);
    // The title of the back button shown when a later item is on top.
    std::shared_ptr<UIBarButtonItem> backBarButtonItem() const { return m_back; }
    void setBackBarButtonItem(std::shared_ptr<UIBarButtonItem> item);
    bool hidesBackButton() const { return m_hidesBack; }
    void setHidesBackButton(bool hides, bool animated = false);

    // Set by the bar that shows the item.
    void setBar(const std::weak_ptr<UINavigationBar>& bar) { m_bar = bar; }

private:
    void changed();

    std::string m_title;
    std::shared_ptr<UIView> m_titleView;
    std::shared_ptr<UIBarButtonItem> m_left;
    std::shared_ptr<UIBarButtonItem> m_right;
    std::shared_ptr<UIBarButtonItem> m_back;
    bool m_hidesBack = false;
    std::weak_ptr<UINavigationBar> m_bar;
};
