/*
 * Lays out a title label with a narrow red bar to its left, and fills the label from a record.
 */
#include "ui/messages/AnnounceTableViewCell.h"

#include "platform/graphics/UIScreen.h"
#include "platform/ui/UILabel.h"
#include "ui/messages/AnnounceInfo.h"

AnnounceTableViewCell::AnnounceTableViewCell(UITableViewCellStyle style, const std::string& reuseIdentifier)
    : UITableViewCell(style, reuseIdentifier) {
    // On a 320 point screen the label runs from 18 to 310, leaving 10 free at the right.
    m_lbTitle =
        std::make_shared<UILabel>(CGRectMake(18, 10, UIScreen::mainScreen().bounds().size.width - 28, 20));
    m_lbTitle->setFont(UIFont::systemFontOfSize(15));
    contentView()->addSubview(m_lbTitle);
    m_gapLine = std::make_shared<UIView>(CGRectMake(11.5, 8, 2, 24));
    m_gapLine->setBackgroundColor(UIColor::redColor());
    contentView()->addSubview(m_gapLine);
}

void AnnounceTableViewCell::configCellWithInfo(const AnnounceInfo& info) {
    // A missing title writes an empty text, so a reused cell drops its previous title.
    m_lbTitle->setText(info.title.value_or(""));
}
