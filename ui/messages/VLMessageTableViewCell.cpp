#include "ui/messages/VLMessageTableViewCell.h"

#include "base/VLColorConfig.h"
#include "base/model/MessageInfo.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/EmojiLabel.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "ui/Common/Views/VLMessageTipView.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr double kTipSide = 15;
constexpr double kBuiltIconSide = 34;
constexpr double kListIconSide = 50;

// Kinds whose row is one long title: the notice says everything in it.
bool showsTitleOnly(int32_t kind) {
    switch (kind) {
    case VLOtherMessageKindFollow:
    case VLOtherMessageKindShare:
    case VLOtherMessageKindLevelUp:
    case VLOtherMessageKindFamily:
    case VLOtherMessageKindSystem:
        return true;
    default:
        return false;
    }
}

} // namespace

std::shared_ptr<UILabel> VLMessageTableViewCell::makeLabel(CGRect frame, double fontSize,
                                                           const UIColor& color) {
    auto label = std::make_shared<UILabel>(frame);
    label->setFont(UIFont::systemFontOfSize(fontSize));
    label->setTextColor(color);
    label->setBackgroundColor(UIColor::clearColor());
    return label;
}

VLMessageTableViewCell::VLMessageTableViewCell(UITableViewCellStyle style, const std::string& reuseIdentifier)
    : VLBaseTableViewCell(style, reuseIdentifier) {
    initViews();
}

void VLMessageTableViewCell::initViews() {
    const double width = UIScreen::mainScreen().bounds().size.width;
    m_iconImageView = std::make_shared<UIImageView>(CGRectMake(20, 10, kBuiltIconSide, kBuiltIconSide));
    contentView()->addSubview(m_iconImageView);

    m_messageTipView = std::make_shared<VLMessageTipView>(CGRectMake(0, 0, kTipSide, kTipSide));
    placeTipOnIcon();

    const CGRect icon = m_iconImageView->frame();
    m_iconTitleLabel = makeLabel(CGRectMake(icon.origin.x, CGRectGetMaxY(icon) + 5, icon.size.width, 20), 11,
                                 VLColorConfig::colorWithFont());
    m_iconTitleLabel->setTextAlignment(NSTextAlignment::Center);
    contentView()->addSubview(m_iconTitleLabel);

    m_messageTitleLabel = makeLabel(CGRectMake(70, 10, width - 150, 30), 15, UIColor::blackColor());
    contentView()->addSubview(m_messageTitleLabel);

    const CGRect title = m_messageTitleLabel->frame();
    m_messageContentLabel =
        std::make_shared<EmojiLabel>(CGRectMake(title.origin.x, CGRectGetMaxY(title) + 5, 240, 20));
    m_messageContentLabel->setFont(UIFont::systemFontOfSize(13));
    m_messageContentLabel->setTextColor(VLColorConfig::colorWithFont());
    m_messageContentLabel->setNumberOfLines(1);
    m_messageContentLabel->setBackgroundColor(UIColor::clearColor());
    contentView()->addSubview(m_messageContentLabel);

    m_messageDateLabel = makeLabel(CGRectMake(width - 80, 5, 70, 20), 11, VLColorConfig::colorWithFont());
    m_messageDateLabel->setTextAlignment(NSTextAlignment::Right);
    contentView()->addSubview(m_messageDateLabel);

    // The badge sits over the icon's corner, above every other view.
    contentView()->addSubview(m_messageTipView);
}

void VLMessageTableViewCell::placeTipOnIcon() {
    const CGRect icon = m_iconImageView->frame();
    m_messageTipView->setFrame(
        CGRectMake(CGRectGetMaxX(icon) - kTipSide / 2, icon.origin.y - kTipSide / 2, kTipSide, kTipSide));
}

void VLMessageTableViewCell::setTipCount(int64_t count) {
    m_messageTipView->setCount(static_cast<int32_t>(std::clamp<int64_t>(count, INT32_MIN, INT32_MAX)));
}

void VLMessageTableViewCell::setType(int32_t kind) {
    m_iconTitleLabel->setHidden(true);
    m_iconImageView->setFrame(CGRectMake(10, 12, kListIconSide, kListIconSide));
    m_iconImageView->layer()->setCornerRadius(kListIconSide / 2);
    m_iconImageView->setClipsToBounds(true);
    placeTipOnIcon();
    if (!showsTitleOnly(kind))
        return;
    const double width = UIScreen::mainScreen().bounds().size.width;
    m_messageContentLabel->setHidden(true);
    m_messageDateLabel->setHidden(true);
    m_messageTitleLabel->setNumberOfLines(0);
    m_messageTitleLabel->setLineBreakMode(NSLineBreakMode::ByWordWrapping);
    m_messageTitleLabel->setFrame(
        CGRectMake(m_messageTitleLabel->frame().origin.x, 5, width - 90, cellHeight() - 10));
}

void VLMessageTableViewCell::setReadStyle(bool read) {
    m_messageTitleLabel->setTextColor(read ? UIColor::grayColor() : UIColor::blackColor());
    const UIColor detail = read ? UIColor::lightGrayColor() : VLColorConfig::colorWithFont();
    m_messageContentLabel->setTextColor(detail);
    m_messageDateLabel->setTextColor(detail);
}
