/*
 * Lays out a room row once, in the constructor, and refills it for each room through
 * updateCellWithData. The frames are fixed from the screen's width at construction, so an update
 * changes only the content and the separator. Since table cells are reused, an update writes every
 * label again, with empty text for a missing value, so that nothing of the previous room remains.
 */
#include "ui/live/VLRecentlyRoomTableViewCell.h"

#include "base/Tools/GlobalFunctions.h"
#include "base/VLColorConfig.h"
#include "base/category/NSStringExtended.h"
#include "base/model/VLRoomInfo.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/UILabel.h"
#include "ui/Common/Views/VLWebImageView.h"

namespace {

constexpr double kRecentPictureSide = 50;
constexpr double kPictureTop = 14;
constexpr double kRecentLineHeight = 20;

} // namespace

VLRecentlyRoomTableViewCell::VLRecentlyRoomTableViewCell(UITableViewCellStyle style,
                                                         const std::string& reuseIdentifier)
    : VLBaseTableViewCell(style, reuseIdentifier) {
    setSelectionStyle(UITableViewCellSelectionStyle::None);
    m_roomImageView =
        std::make_shared<VLWebImageView>(CGRectMake(14, kPictureTop, kRecentPictureSide, kRecentPictureSide));
    m_roomImageView->setBackgroundColor(UIColor::lightGrayColor());
    m_roomImageView->layer()->setCornerRadius(5);
    m_roomImageView->setClipsToBounds(true);
    contentView()->addSubview(m_roomImageView);

    // The text column starts at 82, 18 points right of the picture, and keeps 10 points free at
    // the right: 228 wide on a 320-point screen.
    const double left = 14 + kRecentPictureSide + 18;
    const double width = UIScreen::mainScreen().bounds().size.width - left - 10;
    m_roomNameLabel = std::make_shared<UILabel>(CGRectMake(left, kPictureTop, width, kRecentLineHeight));
    m_roomNameLabel->setFont(UIFont::systemFontOfSize(15));
    m_roomNameLabel->setTextColor(VLColorConfig::colorWithFamilyName());
    contentView()->addSubview(m_roomNameLabel);

    // Top at 44, so this line ends at 64, level with the picture's bottom. The number and the time
    // share the frame, the time aligned right to keep them apart.
    const CGRect lower = CGRectMake(left, kPictureTop + kRecentPictureSide - kRecentLineHeight, width, kRecentLineHeight);
    m_serialNumLabel = std::make_shared<UILabel>(lower);
    m_serialNumLabel->setFont(UIFont::systemFontOfSize(13));
    m_serialNumLabel->setTextColor(VLColorConfig::colorWithFont());
    contentView()->addSubview(m_serialNumLabel);

    m_timeLabel = std::make_shared<UILabel>(lower);
    m_timeLabel->setFont(UIFont::systemFontOfSize(11));
    m_timeLabel->setTextAlignment(NSTextAlignment::Right);
    m_timeLabel->setTextColor(VLColorConfig::colorWithFont());
    contentView()->addSubview(m_timeLabel);
}

// A null room leaves the cell as it was, including what an earlier room put there.
void VLRecentlyRoomTableViewCell::updateCellWithData(const std::shared_ptr<VLRoomInfo>& room) {
    if (!room)
        return;
    // The logo and the name are decoded before use, and a failed decode counts as empty; the room
    // number below is shown as it comes.
    m_roomImageView->sd_setImageWithURL(stringDecode(room->logo.value_or("")).value_or(""), nullptr,
                                        platform::WebImageOptions{}, nullptr, nullptr);
    m_roomNameLabel->setText(stringDecode(room->rname.value_or("")).value_or(""));
    m_serialNumLabel->setText("房间号 " + room->rid.value_or(""));
    m_timeLabel->setText(TimeAgoString(static_cast<int64_t>(room->timeInterval)));
    setSeparatorLineHidden(false);
    // Measured from kCellHeight, not from the cell's actual frame, so the table's row height has
    // to agree with that constant.
    setSeparatorTop(static_cast<float>(kCellHeight - 1));
}
