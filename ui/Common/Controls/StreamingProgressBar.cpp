#include "ui/Common/Controls/StreamingProgressBar.h"

#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UILabel.h"

#include <algorithm>
#include <cmath>

namespace {

// A picture as wide as the track is clipped to a curved outline this much
// inside its own height, with these corners, so its cut end looks rounded.
constexpr double kOutlineInsetY = 1;
constexpr double kOutlineMaxInsetX = 2;
constexpr double kOutlineRadius = 5;
// Below this width a curved outline has no room.
constexpr float kNarrowestOutline = 4;

std::shared_ptr<UIImage> stretchable(const std::shared_ptr<UIImage>& image, int leftCap, int topCap) {
    return image ? image->stretchableImageWithLeftCapWidth(leftCap, topCap) : nullptr;
}

} // namespace

StreamingProgressBar::StreamingProgressBar(CGRect frame) : UISlider(frame) {}

StreamingProgressBar::~StreamingProgressBar() = default;

void StreamingProgressBar::setProgressBackgroundImage(const std::shared_ptr<UIImage>& image, int leftCapWidth,
                                                      int topCapHeight) {
    m_backgroundImage = stretchable(image, leftCapWidth, topCapHeight);
}

void StreamingProgressBar::setProgressImage(const std::shared_ptr<UIImage>& image, int leftCapWidth,
                                            int topCapHeight) {
    m_progressImage = stretchable(image, leftCapWidth, topCapHeight);
}

void StreamingProgressBar::setValueImage(const std::shared_ptr<UIImage>& image, int leftCapWidth,
                                         int topCapHeight) {
    m_valueImage = stretchable(image, leftCapWidth, topCapHeight);
}

// Buffering reports arrive often; the bar is redrawn only once the buffered
// edge has moved by a whole point.
void StreamingProgressBar::setProgress(float progress) {
    m_progress = std::isnan(progress) ? 0.0f : std::clamp(progress, 0.0f, 1.0f);
    if (std::fabs(m_progress - m_progress1) * bounds().size.width >= 1) {
        m_progress1 = m_progress;
        setNeedsDisplay();
    }
}

void StreamingProgressBar::setValue(float value) {
    UISlider::setValue(value);
    const double maximum = maximumValue();
    if (maximum <= 0)
        return;
    const auto shown = static_cast<float>(UISlider::value());
    if (std::fabs(shown - m_value1) / maximum * bounds().size.width >= 1) {
        m_value1 = shown;
        setNeedsDisplay();
    }
}

void StreamingProgressBar::drawRect(CGRect) {
    ++m_drawCount;
    const CGRect track = trackRectForBounds(bounds());
    const double maximum = maximumValue();
    const double played = maximum > 0 ? value() / maximum : 0;
    if (m_backgroundImage)
        drawTrackPart(*m_backgroundImage, 1, track);
    if (m_progressImage)
        drawTrackPart(*m_progressImage, m_progress, track);
    if (m_valueImage)
        drawTrackPart(*m_valueImage, played, track);
}

// A part fills fraction of the track. A picture that fits is stretched over
// that width; a wider one is shown at its own size and cut at the width, with
// rounded ends when it spans the whole track.
void StreamingProgressBar::drawTrackPart(const UIImage& image, double fraction, CGRect track) {
    auto* context = UIGraphicsGetCurrentContext();
    if (!context)
        return;
    const float f = static_cast<float>(std::isnan(fraction) ? 0.0 : std::clamp(fraction, 0.0, 1.0));
    const float width = f * static_cast<float>(track.size.width);
    const CGSize picture = image.size();
    const CGRect own = CGRectMake(track.origin.x, track.origin.y, picture.width, picture.height);
    if (picture.width <= width) {
        image.drawInRect(CGRectMake(track.origin.x, track.origin.y, std::floor(width), track.size.height));
        return;
    }
    context->saveGState();
    if (picture.width < track.size.width) {
        context->clipToRect(CGRectMake(track.origin.x, track.origin.y, width, picture.height));
    } else {
        if (width <= kNarrowestOutline) {
            context->restoreGState();
            return;
        }
        const double inset = std::min(static_cast<double>(width) / 2, kOutlineMaxInsetX);
        context->beginPath();
        context->addRoundedRect(CGRectInset(CGRectMake(track.origin.x, track.origin.y, width, picture.height),
                                            inset, kOutlineInsetY),
                                kOutlineRadius);
        context->clip();
    }
    image.drawInRect(own);
    context->restoreGState();
}

void StreamingProgressBar::showValueLabel() {
    if (m_valueLabel)
        return;
    m_valueLabel = std::make_shared<UILabel>();
    m_valueLabel->setBackgroundColor(std::nullopt);
    m_valueLabel->setTextAlignment(NSTextAlignment::Center);
    m_valueLabel->setFont(UIFont::systemFontOfSize(10));
}

// The thumb is the slider's last subview.
void StreamingProgressBar::setValueLabelText(const std::string& text) {
    if (!m_valueLabel || subviews().empty())
        return;
    const auto& thumb = subviews().back();
    m_valueLabel->setFrame(thumb->bounds());
    m_valueLabel->setText(text);
    if (m_valueLabel->superview() != thumb)
        thumb->addSubview(m_valueLabel);
}
