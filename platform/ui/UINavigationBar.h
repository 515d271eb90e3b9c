#pragma once

#include "platform/graphics/NSAttributedString.h"
#include "platform/ui/UIView.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class UIImage;
class UILabel;
class UINavigationBar;
class UINavigationItem;

class UINavigationBarDelegate {
public:
    virtual ~UINavigationBarDelegate() = default;
    // Whether the back button may pop the top item; a navigation controller
    // pops its screen here and answers NO, as it sets the items itself.
    virtual bool shouldPopItem(UINavigationBar&, UINavigationItem&) { return true; }
};

// The bar at the top of a screen: the top item's title in the middle, its left
// item or a back button to the item below at the left, its right item at the
// right, over the bar tint or a background picture.
class UINavigationBar : public UIView {
public:
    static constexpr double kHeight = 44;
    // Replaces the drawing of every bar, as an app-wide category would.
    using DrawOverride = std::function<void(UINavigationBar&, CGRect)>;
    static void setDrawRectOverride(DrawOverride draw);

    explicit UINavigationBar(CGRect frame = CGRectZero);

    const std::vector<std::shared_ptr<UINavigationItem>>& items() const { return m_items; }
    void setItems(std::vector<std::shared_ptr<UINavigationItem>> items, bool animated = false);
    void pushNavigationItem(std::shared_ptr<UINavigationItem> item, bool animated = false);
    std::shared_ptr<UINavigationItem> popNavigationItemAnimated(bool animated = false);
    std::shared_ptr<UINavigationItem> topItem() const;
    std::shared_ptr<UINavigationItem> backItem() const;

    void setDelegate(std::weak_ptr<UINavigationBarDelegate> delegate) { m_delegate = std::move(delegate); }

    std::optional<UIColor> barTintColor() const { return m_barTint; }
    void setBarTintColor(std::optional<UIColor> color);
    // The colour of the buttons' titles.
    const UIColor& tintColor() const { return m_tint; }
    void setTintColor(const UIColor& color);
    std::shared_ptr<UIImage> backgroundImage() const { return m_backgroundImage; }
    void setBackgroundImage(std::shared_ptr<UIImage> image);
    // Font and colour of the title (NSFontAttributeName, NSForegroundColorAttributeName).
    const NSAttributes& titleTextAttributes() const { return m_titleAttributes; }
    void setTitleTextAttributes(NSAttributes attributes);
    bool isTranslucent() const { return m_translucent; }
    void setTranslucent(bool on) { m_translucent = on; }

    // The views shown now (tests and layout).
    std::shared_ptr<UIView> leftView() const { return m_leftView; }
    std::shared_ptr<UIView> rightView() const { return m_rightView; }
    std::shared_ptr<UIView> titleView() const { return m_titleView; }

    // Called by items when they change.
    void reloadItems();

    void drawRect(CGRect rect) override;
    void layoutSubviews() override;
    CGSize sizeThatFits(CGSize size) const override;

private:
    void backTapped();
    std::shared_ptr<UIView> makeBackButton(const UINavigationItem& below);
    std::shared_ptr<UIView> makeTitleLabel(const std::string& title);

    std::vector<std::shared_ptr<UINavigationItem>> m_items;
    std::weak_ptr<UINavigationBarDelegate> m_delegate;
    std::optional<UIColor> m_barTint;
    UIColor m_tint = UIColor::colorWithRed(0, 0.48, 1, 1);
    std::shared_ptr<UIImage> m_backgroundImage;
    NSAttributes m_titleAttributes;
    bool m_translucent = true;
    std::shared_ptr<UIView> m_leftView;
    std::shared_ptr<UIView> m_rightView;
    std::shared_ptr<UIView> m_titleView;
};
