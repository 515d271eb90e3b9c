/*
 * Builds the fixed layout of a blacklist row once, at construction; the image and the name are
 * filled in later by the table's data source, again on each reuse.
 */
#include "app/Setting/VLBlackTableViewCell.h"

#include "base/VLColorConfig.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "ui/Common/Category/RectFunctions.h"

VLBlackTableViewCell::VLBlackTableViewCell(UITableViewCellStyle style, const std::string& reuseIdentifier)
    : UITableViewCell(style, reuseIdentifier) {
    initViews();
}

void VLBlackTableViewCell::initViews() {
    // 10 above, 50 of avatar and 10 below add up to the table's row height of 70.
    m_avatarImageView = std::make_shared<UIImageView>(CGRectMake(15, 10, 50, 50));
    m_avatarImageView->layer()->setCornerRadius(5);
    m_avatarImageView->setClipsToBounds(true);
    contentView()->addSubview(m_avatarImageView);

    m_titleLabel = std::make_shared<UILabel>(RectRightOf(m_avatarImageView->frame(), 200, 10));
    m_titleLabel->setBackgroundColor(UIColor::clearColor());
    m_titleLabel->setFont(UIFont::systemFontOfSize(17));
    m_titleLabel->setTextColor(VLColorConfig::colorWithFont());
    contentView()->addSubview(m_titleLabel);
}
