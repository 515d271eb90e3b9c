#pragma once

#include "platform/graphics/UIColor.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class UIImage;
class UIView;

enum class UIBarButtonItemStyle { Plain, Bordered, Done };

// A button of a navigation bar: a title or a picture sending its action on a
// tap, or a view of the caller's own.
class UIBarButtonItem : public std::enable_shared_from_this<UIBarButtonItem> {
public:
    using Action = std::function<void(UIBarButtonItem&)>;

    UIBarButtonItem(const std::string& title, UIBarButtonItemStyle style, Action action);
    UIBarButtonItem(std::shared_ptr<UIImage> image, UIBarButtonItemStyle style, Action action);
    explicit UIBarButtonItem(std::shared_ptr<UIView> customView);

    const std::string& title() const { return m_title; }
    std::shared_ptr<UIImage> image() const { return m_image; }
    std::shared_ptr<UIView> customView() const { return m_customView; }
    UIBarButtonItemStyle style() const { return m_style; }
    std::optional<UIColor> tintColor() const { return m_tint; }
    void setTintColor(std::optional<UIColor> color) { m_tint = color; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    long tag() const { return m_tag; }
    void setTag(long tag) { m_tag = tag; }

    // What a bar shows for this item: the custom view, else a button tinted
    // with the item's colour or the bar's.
    std::shared_ptr<UIView> makeView(const UIColor& barTint);
    void sendAction();

private:
    std::string m_title;
    std::shared_ptr<UIImage> m_image;
    std::shared_ptr<UIView> m_customView;
    UIBarButtonItemStyle m_style = UIBarButtonItemStyle::Plain;
    Action m_action;
    std::optional<UIColor> m_tint;
    bool m_enabled = true;
    long m_tag = 0;
};
