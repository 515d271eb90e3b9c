/*
 * Builds a scrolling row of round picture buttons with a name under each, and keeps one pair
 * highlighted. Views are not stored in fields: tags set while building are how buttonAt() and
 * labelAt() find them again. A tap moves the highlight, stores the new number and then tells the
 * delegate.
 */
#include "ui/sing/VLFilterView.h"

#include "base/VLColorConfig.h"
#include "base/category/UIImage+Extended.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"

VLFilterView::VLFilterView(CGRect frame)
    : UIScrollView(frame), m_titleArray{"原图", "唯美", "怀旧", "蓝调", "黑白"} {
    initSubViews();
    setShowsHorizontalScrollIndicator(false);
    setShowsVerticalScrollIndicator(false);
}

void VLFilterView::initSubViews() {
    const int count = static_cast<int>(m_titleArray.size());
    // Counting starts at 1 because 0 is the tag a view has by default in UIKit, so it could not
    // single out a button.
    for (int n = 1; n <= count; ++n) {
        auto button = UIButton::buttonWithType(UIButtonType::Custom);
        // Button 3 starts at 85 * 2 + 10 = 180. Button 5 ends at 425, and the content width of 435
        // leaves the same margin of 10 on the right.
        button->setFrame(CGRectMake(kButtonPitch * (n - 1) + 10, 5, kButtonSize, kButtonSize));
        button->setImage(imageFromCacheWithName("s_videofilter_" + std::to_string(n)), UIControlStateNormal);
        button->layer()->setCornerRadius(kButtonSize / 2);
        button->setClipsToBounds(true);
        button->layer()->setBorderColor(VLColorConfig::colorWithSystemHotRed());
        button->setTag(n);
        button->addTarget(
            this, [this](UIControl& sender, UIEvent*) { modelButtonClick(static_cast<UIButton&>(sender)); },
            UIControlEventTouchUpInside);
        addSubview(button);

        auto label = std::make_shared<UILabel>(
            CGRectMake(button->frame().origin.x, CGRectGetMaxY(button->frame()) + 5, kButtonSize, 20));
        label->setText(m_titleArray[static_cast<size_t>(n - 1)]);
        label->setFont(UIFont::systemFontOfSize(13));
        label->setTextAlignment(NSTextAlignment::Center);
        label->setTag(n + kLabelTagOffset);
        addSubview(label);
        // Has to follow both addSubview calls, since highlight() looks the pair up by tag.
        highlight(n, n == m_oldSelect);
    }
    setContentSize(CGSizeMake(kButtonPitch * count + 10, frame().size.height));
}

std::shared_ptr<UIButton> VLFilterView::buttonAt(int number) {
    return std::dynamic_pointer_cast<UIButton>(viewWithTag(number));
}

std::shared_ptr<UILabel> VLFilterView::labelAt(int number) {
    return std::dynamic_pointer_cast<UILabel>(viewWithTag(number + kLabelTagOffset));
}

void VLFilterView::highlight(int number, bool on) {
    if (auto button = buttonAt(number))
        button->layer()->setBorderWidth(on ? kSelectedBorder : 0);
    if (auto label = labelAt(number))
        label->setTextColor(on ? VLColorConfig::colorWithSystemHotRed() : UIColor::whiteColor());
}

void VLFilterView::modelButtonClick(UIButton& sender) {
    const int tapped = static_cast<int>(sender.tag());
    // Clearing comes first, so tapping the chosen button again leaves it lit.
    highlight(m_oldSelect, false);
    highlight(tapped, true);
    m_oldSelect = tapped;
    if (auto delegate = m_filterDelegate.lock())
        delegate->didSelectModelButtonIndex(tapped - 1);
}
