/*
 * Draws a pill-shaped switch and flips it when a touch ends inside it, redrawing whenever its
 * state or tint is set.
 */
#include "platform/ui/UISwitch.h"

#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIGraphics.h"

namespace {

constexpr double kWidth = 51;
constexpr double kHeight = 31;

} // namespace

// The platform's switch has one size whatever frame it is given.
UISwitch::UISwitch(CGRect frame) : UIControl(CGRectMake(frame.origin.x, frame.origin.y, kWidth, kHeight)) {
    setBackgroundColor(std::nullopt);
    setOpaque(false);
}

void UISwitch::setOn(bool on, bool) {
    m_on = on;
    setNeedsDisplay();
}

void UISwitch::setOnTintColor(const UIColor& color) {
    m_onTint = color;
    setNeedsDisplay();
}

// A finger that slides off before lifting leaves the switch as it was. The state changes before
// the event, so a handler reads the new one.
void UISwitch::endTrackingWithTouch(UITouch*, UIEvent* event) {
    if (!isTouchInside())
        return;
    setOn(!m_on);
    sendActionsForControlEvents(UIControlEventValueChanged, event);
}

void UISwitch::drawRect(CGRect) {
    auto* context = UIGraphicsGetCurrentContext();
    if (!context)
        return;
    CGRect b = bounds();
    double r = b.size.height / 2;
    context->setFillColor(m_on ? m_onTint : UIColor::colorWithWhite(0.9, 1));
    // Two end circles and a rectangle between them make the pill: at 51 by 31 the radius is 15.5
    // and the right circle starts at 20, where the knob also goes when on.
    context->fillEllipseInRect(CGRectMake(0, 0, 2 * r, 2 * r));
    context->fillEllipseInRect(CGRectMake(b.size.width - 2 * r, 0, 2 * r, 2 * r));
    context->fillRect(CGRectMake(r, 0, b.size.width - 2 * r, b.size.height));
    context->setFillColor(UIColor::whiteColor());
    double knobX = m_on ? b.size.width - 2 * r : 0;
    context->fillEllipseInRect(CGRectInset(CGRectMake(knobX, 0, 2 * r, 2 * r), 2, 2));
}
