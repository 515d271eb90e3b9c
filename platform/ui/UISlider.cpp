/*
 * Moves a thumb along a track and turns its place into a value and back. Setting the value or a
 * limit clamps the value and asks for layout, which puts the thumb at its place and splits the
 * track in two at the thumb's centre. Touches run the other way: moveTo works out a value from the
 * finger, sets it, lays out at once and then reports the change. Both directions use the track's
 * width less the thumb's as the travel, so they must be changed together.
 */
#include "platform/ui/UISlider.h"

#include "platform/graphics/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UITouch.h"

#include <algorithm>

namespace {

constexpr double kTrackHeight = 2;
constexpr double kDefaultThumb = 28;

} // namespace

UISlider::UISlider(CGRect frame) : UIControl(frame) {
    setBackgroundColor(std::nullopt);
    setOpaque(false);
    m_minTrack = std::make_shared<UIImageView>();
    m_minTrack->setBackgroundColor(UIColor::colorWithRed(0, 122 / 255.0, 1, 1));
    m_maxTrack = std::make_shared<UIImageView>();
    m_maxTrack->setBackgroundColor(UIColor::colorWithWhite(0.72, 1));
    m_thumb = std::make_shared<UIImageView>();
    m_thumb->setBackgroundColor(UIColor::whiteColor());
    m_thumb->layer()->setCornerRadius(kDefaultThumb / 2);
    // A fine rim keeps the white thumb visible on a white screen.
    m_thumb->layer()->setBorderWidth(0.5);
    m_thumb->layer()->setBorderColor(UIColor::colorWithWhite(0.7, 1));
    // The thumb is added last to lie above both tracks. None of the parts takes touches, so they
    // reach the slider itself.
    for (auto& part : {m_minTrack, m_maxTrack, m_thumb}) {
        part->setUserInteractionEnabled(false);
        addSubview(part);
    }
}

UISlider::~UISlider() = default;

void UISlider::setValue(double value, bool) {
    // The upper bound is never below the lower one, as std::clamp requires.
    m_value = std::clamp(value, m_minimum, std::max(m_minimum, m_maximum));
    setNeedsLayout();
}

// A minimum above the maximum pulls the maximum up with it: from 0 to 1, a minimum of 5 gives the
// range 5 to 5 and the value 5. Setting the value again clamps it to the new range.
void UISlider::setMinimumValue(double value) {
    m_minimum = value;
    m_maximum = std::max(m_maximum, value);
    setValue(m_value);
}

// Mirrors setMinimumValue: a maximum below the minimum pulls the minimum down.
void UISlider::setMaximumValue(double value) {
    m_maximum = value;
    m_minimum = std::min(m_minimum, value);
    setValue(m_value);
}

// Images are kept for the normal state only; the slider has no other looks.
void UISlider::setThumbImage(std::shared_ptr<UIImage> image, unsigned state) {
    if (state != UIControlStateNormal)
        return;
    m_thumb->setImage(std::move(image));
    // Asked of the view because the argument has been moved from. A null image brings back the
    // round white thumb with its rim.
    bool plain = !m_thumb->image();
    m_thumb->setBackgroundColor(plain ? std::optional(UIColor::whiteColor()) : std::nullopt);
    m_thumb->layer()->setCornerRadius(plain ? kDefaultThumb / 2 : 0);
    m_thumb->layer()->setBorderWidth(plain ? 0.5 : 0);
    setNeedsLayout();
}

void UISlider::setMinimumTrackImage(std::shared_ptr<UIImage> image, unsigned state) {
    if (state != UIControlStateNormal)
        return;
    m_minTrack->setImage(std::move(image));
    m_minTrack->setBackgroundColor(std::nullopt);
}

void UISlider::setMaximumTrackImage(std::shared_ptr<UIImage> image, unsigned state) {
    if (state != UIControlStateNormal)
        return;
    m_maxTrack->setImage(std::move(image));
    m_maxTrack->setBackgroundColor(std::nullopt);
}

double UISlider::fraction() const {
    double span = m_maximum - m_minimum;
    return span > 0 ? (m_value - m_minimum) / span : 0;
}

CGSize UISlider::thumbSize() const {
    auto image = m_thumb->image();
    return image ? image->size() : CGSizeMake(kDefaultThumb, kDefaultThumb);
}

CGRect UISlider::trackRectForBounds(CGRect b) const {
    double height = kTrackHeight;
    if (auto image = m_maxTrack->image())
        height = image->size().height;
    return CGRectMake(b.origin.x, CGRectGetMidY(b) - height / 2, b.size.width, height);
}

CGRect UISlider::thumbRectForBounds(CGRect, CGRect track, double value) const {
    CGSize size = thumbSize();
    double span = m_maximum - m_minimum;
    double f = span > 0 ? (value - m_minimum) / span : 0;
    // The thumb stays within the track's ends: on a track 200 wide with a thumb of 28, the value
    // 0.5 of 0 to 1 puts it at 86, centred on 100, and 1 puts it at 172. An empty range keeps it
    // at the left.
    double x = track.origin.x + f * std::max(0.0, track.size.width - size.width);
    return CGRectMake(x, CGRectGetMidY(track) - size.height / 2, size.width, size.height);
}

void UISlider::layoutSubviews() {
    CGRect track = trackRectForBounds(bounds());
    CGRect thumb = thumbRectForBounds(bounds(), track, m_value);
    double split = CGRectGetMidX(thumb);
    m_minTrack->setFrame(
        CGRectMake(track.origin.x, track.origin.y, split - track.origin.x, track.size.height));
    m_maxTrack->setFrame(CGRectMake(split, track.origin.y, CGRectGetMaxX(track) - split, track.size.height));
    m_thumb->setFrame(thumb);
    // Subviews added later by others must not cover the thumb.
    if (subviews().back() != m_thumb)
        bringSubviewToFront(m_thumb.get());
}

void UISlider::moveTo(UITouch& touch, UIEvent* event) {
    CGRect track = trackRectForBounds(bounds());
    // At least 1, so a track no wider than the thumb does not divide by zero.
    double travel = std::max(1.0, track.size.width - thumbSize().width);
    // Half a thumb is taken off so that the thumb's centre goes to the finger: a touch at 100 on
    // that track gives 86 of 172, which is 0.5.
    double x = touch.locationInView(this).x - track.origin.x - thumbSize().width / 2;
    double before = m_value;
    setValue(m_minimum + std::clamp(x / travel, 0.0, 1.0) * (m_maximum - m_minimum));
    // Done before the event, so a handler finds the thumb already in place.
    layoutIfNeeded();
    if (m_continuous && m_value != before)
        sendActionsForControlEvents(UIControlEventValueChanged, event);
}

bool UISlider::beginTrackingWithTouch(UITouch& touch, UIEvent* event) {
    moveTo(touch, event);
    return true;
}

bool UISlider::continueTrackingWithTouch(UITouch& touch, UIEvent* event) {
    moveTo(touch, event);
    return true;
}

// A slider that is not continuous has kept quiet during the drag and reports once here.
void UISlider::endTrackingWithTouch(UITouch*, UIEvent* event) {
    if (!m_continuous)
        sendActionsForControlEvents(UIControlEventValueChanged, event);
}
