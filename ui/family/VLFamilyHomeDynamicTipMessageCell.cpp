/*
 * Lays out two kinds of notice row: a date at the top right and below it a bordered box with a
 * name and a text, plus an emblem in the second kind. Both fills take the same path: placeDate
 * sets the date, makeBox swaps in an empty box and moves the separator under it, and addLabel puts
 * texts into that box. The date label lives on between fills, while the box and its contents do
 * not. Widths come from the screen rather than from the row.
 */
#include "ui/family/VLFamilyHomeDynamicTipMessageCell.h"

#include "base/Tools/GlobalFunctions.h"
#include "base/VLColorConfig.h"
#include "platform/foundation/NSDate.h"
#include "platform/graphics/UIImage.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"

#include <algorithm>

VLFamilyHomeDynamicTipMessageCell::VLFamilyHomeDynamicTipMessageCell(UITableViewCellStyle style,
                                                                     const std::string& reuseIdentifier)
    : VLBaseTableViewCell(style, reuseIdentifier) {
    setBackgroundColor(UIColor::clearColor());
}

// These heights must stay in step with the boxes the fills make. An activity box runs from 40 to
// 70 with its separator at 80, inside 85; a level-up box runs from 40 to 95 with its separator at
// 105, inside 115.
double VLFamilyHomeDynamicTipMessageCell::getHeightWithType(int32_t type) {
    switch (type) {
    case kActivity:
        return 85;
    case kLevelUp:
        return 115;
    default:
        return 44;
    }
}

void VLFamilyHomeDynamicTipMessageCell::placeDate(const NSDate& date, double top) {
    // Made at the first fill and kept, because it sits on the content view and not in the box that
    // makeBox throws away.
    if (!m_dateLabel) {
        m_dateLabel = std::make_shared<UILabel>();
        m_dateLabel->setFont(UIFont::systemFontOfSize(11));
        m_dateLabel->setTextAlignment(NSTextAlignment::Right);
        m_dateLabel->setTextColor(HexColor(0x9F9B91));
        contentView()->addSubview(m_dateLabel);
    }
    // The right edge ends 15 short of the screen's, level with the box below.
    m_dateLabel->setFrame(CGRectMake(screenWidth() - 75, top, 60, 20));
    m_dateLabel->setText(TimeAgoStringFromDate(date));
}

std::shared_ptr<UIView> VLFamilyHomeDynamicTipMessageCell::makeBox(double height, const UIColor& background,
                                                                   const UIColor& border) {
    // Taking the old box out takes its labels and emblem along, so nothing inside it needs
    // clearing.
    if (m_messageBox)
        m_messageBox->removeFromSuperview();
    m_messageBox = std::make_shared<UIView>(CGRectMake(15, 40, screenWidth() - 30, height));
    m_messageBox->setBackgroundColor(background);
    m_messageBox->layer()->setBorderColor(border);
    m_messageBox->layer()->setBorderWidth(0.5);
    contentView()->addSubview(m_messageBox);
    setSeparatorTop(static_cast<float>(CGRectGetMaxY(m_messageBox->frame()) + 10));
    return m_messageBox;
}

// The label comes back without a frame; the caller has to set one.
std::shared_ptr<UILabel> VLFamilyHomeDynamicTipMessageCell::addLabel(UIView& box, double fontSize,
                                                                     const UIColor& color,
                                                                     const std::string& text) {
    auto label = std::make_shared<UILabel>();
    label->setFont(UIFont::systemFontOfSize(fontSize));
    label->setTextColor(color);
    label->setText(text);
    box.addSubview(label);
    return label;
}

void VLFamilyHomeDynamicTipMessageCell::updateCellWithUserName(const std::string& name,
                                                               const std::string& content,
                                                               const NSDate& date) {
    placeDate(date, 10);
    auto box = makeBox(30, VLColorConfig::colorWithCellBackground(), HexColor(0xC0BBA7));
    auto nameLabel = addLabel(*box, 14, HexColor(0xF97157), name);
    // The name is measured first because the text starts where it ends.
    const CGSize nameSize = nameLabel->sizeThatFits(CGSizeZero);
    nameLabel->setFrame(CGRectMake(10, 5, nameSize.width, nameSize.height));
    auto textLabel = addLabel(*box, 12, VLColorConfig::colorWithFont(), content);
    const CGRect n = nameLabel->frame();
    // A name as wide as the box leaves the text no room rather than a negative width.
    const double room = std::max(0.0, box->frame().size.width - CGRectGetMaxX(n) - 20);
    // On a screen 320 wide the box is 290; a name ending at 70 leaves 200, so the text runs from
    // 75 to 275.
    textLabel->setFrame(CGRectMake(CGRectGetMaxX(n) + 5, n.origin.y, room, n.size.height));
}

void VLFamilyHomeDynamicTipMessageCell::updateCellWithUserName(const std::string& name,
                                                               const std::string& content, const NSDate& date,
                                                               std::shared_ptr<UIImage> image) {
    placeDate(date, 15);
    auto box = makeBox(55, VLColorConfig::colorWithNormalWhite(), VLColorConfig::colorWithLine());
    addLabel(*box, 14, HexColor(0xF97157), name)->setFrame(CGRectMake(10, 5, 200, 20));
    auto textLabel = addLabel(*box, 12, VLColorConfig::colorWithFont(), content);
    textLabel->setFrame(CGRectMake(10, 28, 200, 20));
    auto emblem = std::make_shared<UIImageView>(std::move(image));
    emblem->setFrame(CGRectMake(box->frame().size.width - 63, 7, 40, 40));
    box->addSubview(emblem);
    // The text stops 10 before the emblem: in a box 290 wide the emblem starts at 227 and the text
    // gets 207.
    textLabel->setFrame(CGRectMake(10, 28, std::max(0.0, emblem->frame().origin.x - 10 - 10), 20));
}
