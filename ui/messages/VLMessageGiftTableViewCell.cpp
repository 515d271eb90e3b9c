/*
 * Builds the views of a gift notice row once, at construction, and places them with frames worked
 * out from the main screen's width rather than the cell's own. The labels stack downwards: each
 * lower line takes its top from the frame of the line above, so the creation order in initViews
 * matters. The table's controller fills in the picture and texts for each row, and setReadStyle
 * recolours labels that already exist.
 */
#include "ui/messages/VLMessageGiftTableViewCell.h"

#include "base/VLColorConfig.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "ui/messages/VLMessageTableViewCell.h"

namespace {

// The corner radius follows this side, but the labels' left edge does not: 70 is the avatar's left
// 10, this 50 and a gap of 10.
constexpr double kIconSide = 50;
constexpr double kLineHeight = 18;
constexpr double kLineGap = 3;

} // namespace

VLMessageGiftTableViewCell::VLMessageGiftTableViewCell(UITableViewCellStyle style,
                                                       const std::string& reuseIdentifier)
    : VLBaseTableViewCell(style, reuseIdentifier) {
    initViews();
}

void VLMessageGiftTableViewCell::initViews() {
    const double width = UIScreen::mainScreen().bounds().size.width;
    m_iconImageView = std::make_shared<UIImageView>(CGRectMake(10, 12, kIconSide, kIconSide));
    // Half the side, 25 of 50, turns the square into a circle; without the clipping below, the
    // picture would still show its corners.
    m_iconImageView->layer()->setCornerRadius(kIconSide / 2);
    m_iconImageView->setClipsToBounds(true);
    contentView()->addSubview(m_iconImageView);

    // Starting at 70 and width - 150 wide, the title ends at width - 80, exactly where the date
    // label begins, so the two never overlap.
    m_titleLabel = VLMessageTableViewCell::makeLabel(CGRectMake(70, 10, width - 150, kLineHeight), 15,
                                                     UIColor::blackColor());
    contentView()->addSubview(m_titleLabel);

    const double left = m_titleLabel->frame().origin.x;
    // The title ends at 10 + 18 = 28, so with the gap of 3 this line starts at 31.
    m_opusLabel = VLMessageTableViewCell::makeLabel(
        CGRectMake(left, CGRectGetMaxY(m_titleLabel->frame()) + kLineGap, width - 60, kLineHeight), 12,
        VLColorConfig::colorWithFont());
    contentView()->addSubview(m_opusLabel);

    // The line above ends at 49, so this one starts at 52 and ends at 70.
    m_messageLabel =
        VLMessageTableViewCell::makeLabel(CGRectMake(left, CGRectGetMaxY(m_opusLabel->frame()) + kLineGap,
                                                     m_opusLabel->frame().size.width, kLineHeight),
                                          10, VLColorConfig::colorWithSystemHotRed());
    contentView()->addSubview(m_messageLabel);

    m_messageDateLabel = VLMessageTableViewCell::makeLabel(CGRectMake(width - 80, 5, 70, 20), 10,
                                                           VLColorConfig::colorWithFont());
    m_messageDateLabel->setTextAlignment(NSTextAlignment::Right);
    contentView()->addSubview(m_messageDateLabel);
}

// Sets colours for both states, so a reused cell can go back from read to unread. The gain line
// keeps its red either way.
void VLMessageGiftTableViewCell::setReadStyle(bool read) {
    m_titleLabel->setTextColor(read ? UIColor::grayColor() : UIColor::blackColor());
    const UIColor detail = read ? UIColor::lightGrayColor() : VLColorConfig::colorWithFont();
    m_opusLabel->setTextColor(detail);
    m_messageDateLabel->setTextColor(detail);
}
