/*
 * Dresses a platform slider in its own pictures and hangs a value tip, a picture with a label over
 * it, above the track. Both tip views start transparent: pressing fades them in, a value change
 * moves them and rewrites the text, and letting go inside or outside the slider fades them out.
 */
#include "ui/Common/Controls/VLSlider.h"

#include "base/category/UIImage+Extended.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"

#include <cstdio>

namespace {

constexpr int kTrackLeftCap = 5;
constexpr int kTrackTopCap = 2;
// Picture and label share this top, which lies above the slider's own bounds. The picture spans
// -20 to -3 and the label -20 to -5, so the text keeps off the picture's bottom edge.
constexpr double kTipTop = -20;
constexpr double kTipWidth = 23;
constexpr double kTipHeight = 17;
constexpr double kTipTextHeight = 15;
constexpr double kTipFadeSeconds = 1;
// The thumb picture's width: the tip travels the track less the thumb.
constexpr double kThumbWidth = 20;
// The tip is 3 points wider than the thumb, so 2 points to the left roughly centres it.
constexpr double kTipLeftShift = 2;

std::shared_ptr<UIImage> trackPicture(const char* name) {
    auto image = imageFromCacheWithName(name);
    return image ? image->stretchableImageWithLeftCapWidth(kTrackLeftCap, kTrackTopCap) : nullptr;
}

} // namespace

VLSlider::VLSlider(CGRect frame) : UISlider(frame) {
    setMaximumTrackImage(trackPicture("s_slidermax"), UIControlStateNormal);
    setMinimumTrackImage(trackPicture("s_slidermin"), UIControlStateNormal);
    setThumbImage(imageFromCacheWithName("s_slidertumb"), UIControlStateNormal);

    m_tipImageView = std::make_shared<UIImageView>(CGRectMake(0, kTipTop, kTipWidth, kTipHeight));
    m_tipImageView->setImage(imageFromCacheWithName("slideTipBackground"));
    m_tipImageView->setAlpha(0);
    addSubview(m_tipImageView);
    m_tipLabel = std::make_shared<UILabel>(CGRectMake(0, kTipTop, kTipWidth, kTipTextHeight));
    m_tipLabel->setBackgroundColor(std::nullopt);
    m_tipLabel->setTextColor(UIColor::blackColor());
    m_tipLabel->setTextAlignment(NSTextAlignment::Center);
    m_tipLabel->setFont(UIFont::systemFontOfSize(9));
    m_tipLabel->setText("0");
    m_tipLabel->setAlpha(0);
    addSubview(m_tipLabel);

    addTarget(
        this, [this](UIControl&, UIEvent*) { fadeTip(1); }, UIControlEventTouchDown);
    addTarget(
        this, [this](UIControl&, UIEvent*) { followThumb(); }, UIControlEventValueChanged);
    addTarget(
        this, [this](UIControl&, UIEvent*) { fadeTip(0); },
        UIControlEventTouchUpInside | UIControlEventTouchUpOutside);
}

// The flag is read at the next value change; text already in the label stays until then.
void VLSlider::setNewSliderTumb() {
    setThumbImage(imageFromCacheWithName("s_slidertumb2"), UIControlStateNormal);
    m_showMoveValue = true;
}

void VLSlider::fadeTip(double alpha) {
    auto picture = m_tipImageView;
    auto label = m_tipLabel;
    UIView::animateWithDuration(kTipFadeSeconds, [&] {
        picture->setAlpha(alpha);
        label->setAlpha(alpha);
    });
}

void VLSlider::followThumb() {
    const double v = value();
    CGRect tip = m_tipImageView->frame();
    // Counts on values from 0 to 1. At 0.5 on a slider 220 wide, x is 0.5 * 200 - 2 = 98.
    tip.origin.x = v * (bounds().size.width - kThumbWidth) - kTipLeftShift;
    m_tipImageView->setFrame(tip);
    CGRect text = m_tipLabel->frame();
    text.origin.x = tip.origin.x;
    m_tipLabel->setFrame(text);
    char buffer[32];
    // A value of 0.75 reads "0.5s" in the first form and "75" in the second, where the cast drops
    // the fraction.
    if (m_showMoveValue)
        std::snprintf(buffer, sizeof buffer, "%.1fs", 2 * v - 1);
    else
        std::snprintf(buffer, sizeof buffer, "%d", static_cast<int>(v * 100));
    m_tipLabel->setText(buffer);
}
