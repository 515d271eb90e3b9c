/*
 * Paints a track over the whole bounds and a fill over its left part, with the caption as a label
 * on top. The setters for fraction and colours store their value and ask for a redraw, in which
 * drawRect() reads them.
 */
#include "platform/ui/StripedProgressBar.h"

#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/ui/UILabel.h"

#include <algorithm>
#include <cmath>

StripedProgressBar::StripedProgressBar(CGRect frame) : UIView(frame) {
    setBackgroundColor(std::nullopt);
    setOpaque(false);
    setClipsToBounds(true);
    m_caption = std::make_shared<UILabel>();
    m_caption->setBackgroundColor(std::nullopt);
    m_caption->setTextAlignment(NSTextAlignment::Center);
    m_caption->setFont(UIFont::systemFontOfSize(11));
    m_caption->setTextColor(UIColor::whiteColor());
    // Lets touches on the caption reach the bar instead of ending at the label.
    m_caption->setUserInteractionEnabled(false);
    addSubview(m_caption);
}

StripedProgressBar::~StripedProgressBar() = default;

void StripedProgressBar::setFraction(double fraction) {
    // NaN is tested first because clamp would hand it back unchanged. 1.5 becomes 1 and -0.2
    // becomes 0.
    m_fraction = std::isnan(fraction) ? 0 : std::clamp(fraction, 0.0, 1.0);
    setNeedsDisplay();
}

void StripedProgressBar::setFillColor(const UIColor& color) {
    m_fill = color;
    setNeedsDisplay();
}

void StripedProgressBar::setTrackColor(const UIColor& color) {
    m_track = color;
    setNeedsDisplay();
}

void StripedProgressBar::setCaption(const std::string& caption) {
    m_caption->setText(caption);
}

CGRect StripedProgressBar::fillRect() const {
    CGRect b = bounds();
    // A bar 200 wide at 0.25 is filled to 50.
    return CGRectMake(0, 0, b.size.width * m_fraction, b.size.height);
}

void StripedProgressBar::layoutSubviews() {
    m_caption->setFrame(bounds());
}

void StripedProgressBar::drawRect(CGRect) {
    auto* context = UIGraphicsGetCurrentContext();
    if (!context)
        return;
    context->setFillColor(m_track);
    context->fillRect(bounds());
    context->setFillColor(m_fill);
    context->fillRect(fillRect());
}
