#pragma once

#include "platform/ui/UIView.h"

#include <optional>

// The platform's bar looks: the light bar, the dark bar and the dark see-through one.
enum class UIBarStyle { Default = 0, Black = 1, BlackTranslucent = 2 };

// A bar at the edge of a screen. Screens mostly use it for its look, as the
// backing of a panel that carries their own controls: a dark translucent
// toolbar lets what lies under it show through, frosted.
class UIToolbar : public UIView {
public:
    static constexpr double kHeight = 44;

    explicit UIToolbar(CGRect frame = CGRectZero);

    UIBarStyle barStyle() const { return m_style; }
    // The black translucent style also makes the bar translucent, as the platform does.
    void setBarStyle(UIBarStyle style);
    bool isTranslucent() const { return m_translucent; }
    void setTranslucent(bool on);
    // A colour of the caller's in place of the style's.
    std::optional<UIColor> barTintColor() const { return m_barTint; }
    void setBarTintColor(std::optional<UIColor> color);

    // The colour the bar is filled with: the tint or the style's, see-through when translucent.
    UIColor fillColor() const;

    void drawRect(CGRect rect) override;
    CGSize sizeThatFits(CGSize size) const override;

private:
    void frostWhenTranslucent();

    UIBarStyle m_style = UIBarStyle::Default;
    bool m_translucent = true;
    std::optional<UIColor> m_barTint;
};
