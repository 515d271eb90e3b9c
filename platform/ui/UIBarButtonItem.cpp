/*
 * Turns a bar item into the view a bar displays: the caller's own view as it is, or a system
 * button built anew at each call. A tap on that button comes back through a weak reference to
 * sendAction, which runs the stored callback. Later changes to the item's title, tint or enabled
 * flag show only in a button built afterwards.
 */
#include "platform/ui/UIBarButtonItem.h"

#include "platform/graphics/UIImage.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"

UIBarButtonItem::UIBarButtonItem(const std::string& title, UIBarButtonItemStyle style, Action action)
    : m_title(title), m_style(style), m_action(std::move(action)) {}

UIBarButtonItem::UIBarButtonItem(std::shared_ptr<UIImage> image, UIBarButtonItemStyle style, Action action)
    : m_image(std::move(image)), m_style(style), m_action(std::move(action)) {}

UIBarButtonItem::UIBarButtonItem(std::shared_ptr<UIView> customView) : m_customView(std::move(customView)) {}

std::shared_ptr<UIView> UIBarButtonItem::makeView(const UIColor& barTint) {
    if (m_customView)
        return m_customView;
    auto button = UIButton::buttonWithType(UIButtonType::System);
    button->setTintColor(m_tint.value_or(barTint));
    if (m_image)
        button->setImage(m_image, UIControlStateNormal);
    else
        button->setTitle(m_title, UIControlStateNormal);
    button->titleLabel()->setFont(m_style == UIBarButtonItemStyle::Done ? UIFont::boldSystemFontOfSize(17)
                                                                        : UIFont::systemFontOfSize(17));
    button->setEnabled(m_enabled);
    // Measured last, because the size depends on the content and font set above.
    button->sizeToFit();
    // weak_from_this is empty unless a shared_ptr owns the item, and taps then do nothing.
    std::weak_ptr<UIBarButtonItem> weak = weak_from_this();
    button->addTarget(
        this,
        [weak](UIControl&, UIEvent*) {
            if (auto item = weak.lock())
                item->sendAction();
        },
        UIControlEventTouchUpInside);
    return button;
}

void UIBarButtonItem::sendAction() {
    // Tested again here, since a button built earlier keeps its own enabled flag.
    if (m_action && m_enabled)
        m_action(*this);
}
