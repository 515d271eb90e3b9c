/*
 * Draws a playback bar: play button, elapsed time, slider, total time and, on request, a play
 * centre button. The constructor places everything once from the given width, with fixed sizes at
 * both ends and the slider taking what remains. Afterwards the setters change just the button
 * picture and the two labels; they don't move the slider or control playback.
 */
#include "ui/works/VLInlinePlayControlView.h"

#include "base/category/UIImage+Extended.h"
#include "media/Core/Save/VLAudioLength.h"
#include "platform/foundation/FormatString.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UISlider.h"

namespace {

constexpr double kButtonSide = 40;
constexpr double kLabelWidth = 42;
constexpr double kGap = 4;

} // namespace

VLInlinePlayControlView::VLInlinePlayControlView(CGRect frame, bool withPlayCenterButton) : UIView(frame) {
    setBackgroundColor(UIColor::colorWithRed(0.16, 0.16, 0.18, 1));
    const double width = frame.size.width;
    const double middle = kHeight / 2;
    m_playButton = UIButton::buttonWithType(UIButtonType::Custom);
    m_playButton->setFrame(CGRectMake(kGap, middle - kButtonSide / 2, kButtonSide, kButtonSide));
    addSubview(m_playButton);
    // Gives the button its first picture, so it has to follow the button's creation.
    setPlaying(false);

    // Marks the right edge still free. At a width of 320 it is 316, or 272 once the play centre
    // button has taken its 40 points and a gap.
    double right = width - kGap;
    if (withPlayCenterButton) {
        m_playCenterButton = UIButton::buttonWithType(UIButtonType::Custom);
        m_playCenterButton->setFrame(
            CGRectMake(right - kButtonSide, middle - kButtonSide / 2, kButtonSide, kButtonSide));
        m_playCenterButton->setImage(imageFromCacheWithName(kPlayCenterImage), UIControlStateNormal);
        addSubview(m_playCenterButton);
        right -= kButtonSide + kGap;
    }
    const double left = kGap + kButtonSide + kGap;
    m_curTimeLabel = makeTimeLabel(CGRectMake(left, 0, kLabelWidth, kHeight));
    m_totalTimeLabel = makeTimeLabel(CGRectMake(right - kLabelWidth, 0, kLabelWidth, kHeight));
    const double sliderLeft = left + kLabelWidth + kGap;
    // At a width of 320 the slider starts at 94 and is 176 wide, or 132 with the play centre
    // button. The 10 points off the middle centre its height of 20.
    m_slider = std::make_shared<UISlider>(
        CGRectMake(sliderLeft, middle - 10, right - kLabelWidth - kGap - sliderLeft, 20));
    m_slider->setMinimumTrackImage(imageFromCacheWithName("s_slidermin"), UIControlStateNormal);
    m_slider->setMaximumTrackImage(imageFromCacheWithName("s_slidermax"), UIControlStateNormal);
    m_slider->setThumbImage(imageFromCacheWithName("s_playslidertumb"), UIControlStateNormal);
    addSubview(m_slider);
    // Both labels must exist by now; they start with the text for zero.
    setCurrentTime(0);
    setTotalTime(0);
}

std::shared_ptr<UILabel> VLInlinePlayControlView::makeTimeLabel(CGRect frame) {
    auto label = std::make_shared<UILabel>(frame);
    label->setFont(UIFont::systemFontOfSize(12));
    label->setTextColor(UIColor::whiteColor());
    label->setTextAlignment(NSTextAlignment::Center);
    addSubview(label);
    return label;
}

void VLInlinePlayControlView::setPlaying(bool playing) {
    m_playButton->setImage(imageFromCacheWithName(playing ? kPauseImage : kPlayImage), UIControlStateNormal);
}

void VLInlinePlayControlView::setCurrentTime(int ms) {
    m_curTimeLabel->setText(timeText(ms));
}

void VLInlinePlayControlView::setTotalTime(int ms) {
    m_totalTimeLabel->setText(timeText(ms));
}

// Each part is padded to two digits, so 1 minute and 5 seconds read 01:05; minutes past 99 simply
// take more digits.
std::string VLInlinePlayControlView::timeText(int ms) {
    return platform::FormatString("%02d:%02d", VLAudioLength::convertDurationToMin(ms),
                                  VLAudioLength::convertDurationToSec(ms));
}
