#include "platform/ui/UIToolbar.h"

#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/ui/BackdropFrost.h"
#include "platform/ui/CALayer.h"

namespace {
// How much of what lies under a translucent bar is hidden.
constexpr double kTranslucentAlpha = 0.85;
constexpr double kDarkTranslucentAlpha = 0.6;
} // namespace

UIToolbar::UIToolbar(CGRect frame) : UIView(frame) {
    setOpaque(false);
    frostWhenTranslucent();
}

// A translucent bar blurs what lies under it before its wash, so that what
// shows through is colour and light, never text that crosses the bar's own.
void UIToolbar::frostWhenTranslucent() {
    layer()->setBackdropFrost(m_translucent ? platform::BackdropFrost::kBarSpread : 0);
}

void UIToolbar::setBarStyle(UIBarStyle style) {
    m_style = style;
    if (style == UIBarStyle::BlackTranslucent)
        m_translucent = true;
    frostWhenTranslucent();
    setNeedsDisplay();
}

void UIToolbar::setTranslucent(bool on) {
    m_translucent = on;
    frostWhenTranslucent();
    setNeedsDisplay();
}

void UIToolbar::setBarTintColor(std::optional<UIColor> color) {
    m_barTint = std::move(color);
    setNeedsDisplay();
}

UIColor UIToolbar::fillColor() const {
    bool dark = m_style != UIBarStyle::Default;
    UIColor color = m_barTint.value_or(UIColor::colorWithWhite(dark ? 0.08 : 0.97, 1));
    if (!m_translucent)
        return color;
    bool darkSeeThrough = m_style == UIBarStyle::BlackTranslucent && !m_barTint;
    return color.colorWithAlphaComponent(darkSeeThrough ? kDarkTranslucentAlpha : kTranslucentAlpha);
}

void UIToolbar::drawRect(CGRect) {
    CGContext* context = UIGraphicsGetCurrentContext();
    if (!context)
        return;
    CGRect all = bounds();
    context->setFillColor(fillColor());
    context->fillRect(all);
    // The hairline that parts the bar from the screen above it.
    context->setFillColor(m_style == UIBarStyle::Default ? UIColor::colorWithWhite(0.7, 1)
                                                         : UIColor::colorWithWhite(0, 0.5));
    context->fillRect(CGRectMake(0, 0, all.size.width, 0.5));
}

CGSize UIToolbar::sizeThatFits(CGSize size) const {
    return {size.width, kHeight};
}
