/*
 * Lays out a singer's row once, at construction: a round picture at the left and two overlapping
 * labels beside it, name above song count. The owner fills them through the accessors.
 */
#include "ui/songs/VLSingerLibraryTableViewCell.h"

#include "base/VLColorConfig.h"
#include "platform/ui/UILabel.h"
#include "ui/Common/Views/VLWebImageView.h"

namespace {

constexpr double kIconSide = 40;
constexpr double kIconInset = 5;
constexpr double kLabelGap = 10;
constexpr double kLabelWidth = 250;
constexpr double kLabelShift = 10;

} // namespace

VLSingerLibraryTableViewCell::VLSingerLibraryTableViewCell(UITableViewCellStyle style,
                                                           const std::string& reuseIdentifier)
    : UITableViewCell(style, reuseIdentifier) {
    setBackgroundColor(VLColorConfig::colorWithCellBackground());
    m_iconImageView =
        std::make_shared<VLWebImageView>(CGRectMake(kIconInset, kIconInset, kIconSide, kIconSide));
    // Half the side, 20, makes the square a circle; clipping then cuts the image to it.
    m_iconImageView->layer()->setCornerRadius(kIconSide / 2);
    m_iconImageView->setClipsToBounds(true);
    contentView()->addSubview(m_iconImageView);
    const double x = kIconInset + kIconSide + kLabelGap;
    // Both labels are 40 high and start at x = 55. Shifted by 10 each way, the name spans y -5 to
    // 35 and the count 15 to 55, so their centres lie at 15 and 35.
    m_titleLabel = std::make_shared<UILabel>(CGRectMake(x, kIconInset - kLabelShift, kLabelWidth, kIconSide));
    m_titleLabel->setBackgroundColor(UIColor::clearColor());
    contentView()->addSubview(m_titleLabel);
    m_songCountLabel =
        std::make_shared<UILabel>(CGRectMake(x, kIconInset + kLabelShift, kLabelWidth, kIconSide));
    m_songCountLabel->setFont(UIFont::systemFontOfSize(12));
    // The labels overlap, so an opaque background here would cover part of the name.
    m_songCountLabel->setBackgroundColor(UIColor::clearColor());
    contentView()->addSubview(m_songCountLabel);
}
