/*
 * Lays three equal picture buttons side by side and reports a tap to the weakly held delegate as
 * the button's index, 0 to 2 from the left. Sizes derive from the screen width, so the static
 * heights agree with the buttons built here.
 */
#include "ui/live/VLRoomTypeMenuTableViewCell.h"

#include "base/Tools/GlobalFunctions.h"
#include "base/VLColorConfig.h"
#include "platform/graphics/UIImage.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/UIButton.h"

VLRoomTypeMenuTableViewCell::VLRoomTypeMenuTableViewCell(UITableViewCellStyle style,
                                                         const std::string& reuseIdentifier)
    : VLBaseTableViewCell(style, reuseIdentifier) {
    setBackgroundColor(UIColor::clearColor());
    const double width = screenWidth() / 3;
    const char* pictures[] = {"bf_collection_room", "bf_recently_room", "bf_mine_room"};
    for (long tag = 0; tag < 3; ++tag) {
        auto button = UIButton::buttonWithType(UIButtonType::Custom);
        button->setFrame(CGRectMake(tag * width, 6, width, buttonHeight()));
        button->setImage(UIImage::imageNamed(pictures[tag]), UIControlStateNormal);
        button->setTag(tag);
        // The tag is captured by value, giving each button its own index after the loop has moved
        // on.
        button->addTarget(
            this, [this, tag](UIControl&, UIEvent*) { buttonClick(tag); }, UIControlEventTouchUpInside);
        contentView()->addSubview(button);
        m_buttons.push_back(button);
    }
    auto line = std::make_shared<UIView>(CGRectMake(0, buttonHeight() + 11, screenWidth(), 0.5));
    line->setBackgroundColor(VLColorConfig::colorWithLine());
    contentView()->addSubview(line);
}

// The pictures are drawn 172 by 124.
double VLRoomTypeMenuTableViewCell::buttonHeight() {
    // At a screen width of 375 a button is 125 wide and 125 * 124 / 172, about 90.1, high.
    return screenWidth() / 3 * 124 / 172;
}

double VLRoomTypeMenuTableViewCell::cellHeight() {
    // Covers the line, which starts 11 below the button height and is 0.5 thick.
    return buttonHeight() + 12;
}

void VLRoomTypeMenuTableViewCell::buttonClick(long tag) {
    if (auto delegate = m_delegate.lock())
        delegate->didSelectTypeButtonIndex(tag);
}
