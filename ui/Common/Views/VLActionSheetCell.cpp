/*
 * Places a rounded icon button and a centred title inside the given frame, using only the frame's
 * size. The cell attaches no action itself; its creator fills in the picture and text and adds a
 * target to the icon button.
 */
#include "ui/Common/Views/VLActionSheetCell.h"

#include "base/VLColorConfig.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"

#include <cmath>

VLActionSheetCell::VLActionSheetCell(CGRect frame) : UIControl(frame) {
    setBackgroundColor(UIColor::clearColor());
    const double w = frame.size.width, h = frame.size.height;
    // In a cell 100 high the icon starts at (100 - 77) / 2 = 11.5 and ends at 68.5.
    const CGRect icon = CGRectMake((w - kIconSide) / 2, (h - 77) / 2, kIconSide, kIconSide);
    m_iconBtnView = UIButton::buttonWithType(UIButtonType::Custom);
    m_iconBtnView->setFrame(icon);
    m_iconBtnView->layer()->setCornerRadius(8);
    m_iconBtnView->setClipsToBounds(true);
    m_iconBtnView->setBackgroundColor(UIColor::clearColor());
    addSubview(m_iconBtnView);

    // Five points wider than the icon on each side, 57 + 10 = 67, so both share a centre line; 62
    // below the icon's top leaves a 5-point gap.
    m_titleLabel = std::make_shared<UILabel>(CGRectMake(icon.origin.x - 5, icon.origin.y + 62, 67, 14));
    m_titleLabel->setBackgroundColor(UIColor::clearColor());
    m_titleLabel->setTextAlignment(NSTextAlignment::Center);
    m_titleLabel->setFont(UIFont::boldSystemFontOfSize(13));
    m_titleLabel->setTextColor(VLColorConfig::colorWithFont());
    addSubview(m_titleLabel);
}
