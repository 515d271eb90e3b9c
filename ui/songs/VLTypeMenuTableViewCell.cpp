/*
 * Lays out four picture buttons and a separator line once, in the constructor, and passes taps on
 * as an index. The loop position is at once the button's place, its tag and the number the
 * delegate receives, so the order of the pictures must match the meanings listed at
 * TypeMenuDelegate.
 */
#include "ui/songs/VLTypeMenuTableViewCell.h"

#include "base/VLColorConfig.h"
#include "platform/graphics/UIImage.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/UIButton.h"

VLTypeMenuTableViewCell::VLTypeMenuTableViewCell(UITableViewCellStyle style,
                                                 const std::string& reuseIdentifier)
    : UITableViewCell(style, reuseIdentifier) {
    initViews();
    setBackgroundColor(UIColor::clearColor());
}

void VLTypeMenuTableViewCell::initViews() {
    const double width = UIScreen::mainScreen().bounds().size.width;
    const char* pictures[] = {"ml_type", "ml_language", "ml_singer", "ml_clearSing"};
    for (long i = 0; i < 4; ++i) {
        auto button = UIButton::buttonWithType(UIButtonType::Custom);
        // On a screen 375 wide each button is 93.75 wide, so they start at 0, 93.75, 187.5 and
        // 281.25. They end at y 63, above the line at 68 and within kHeight.
        button->setFrame(CGRectMake(i * width * 0.25, 6, width * 0.25, 57));
        button->setImage(UIImage::imageNamed(pictures[i]), UIControlStateNormal);
        button->setTag(i);
        button->setBackgroundColor(UIColor::clearColor());
        button->addTarget(
            this, [this, i](UIControl&, UIEvent*) { buttonClick(i); }, UIControlEventTouchUpInside);
        contentView()->addSubview(button);
        m_buttons.push_back(button);
    }
    m_lastItemBtn = m_buttons.back();
    auto line = std::make_shared<UIView>(CGRectMake(0, 68, width, 0.5));
    line->setBackgroundColor(VLColorConfig::colorWithLine());
    contentView()->addSubview(line);
}

void VLTypeMenuTableViewCell::buttonClick(long tag) {
    // The delegate is held weakly; once it is gone, taps are ignored.
    if (auto delegate = m_delegate.lock())
        delegate->didSelectTypeButtonIndex(tag);
}

void VLTypeMenuTableViewCell::disableLastItem() {
    // Nothing in this class enables the button again, so a cell that is reused stays disabled.
    m_lastItemBtn->setEnabled(false);
}
