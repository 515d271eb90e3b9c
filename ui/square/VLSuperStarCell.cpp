/*
 * Builds a row for one VLSuperStarInfo and can be filled again with another. The constructor sets
 * all frames once, from the main screen's width and kCellHeight, and starts both badges at level
 * 0. updateCellWithData then changes pictures and texts without touching a frame, so a reused row
 * needs no new layout. A record may come directly or inside a std::any; both ways end in the same
 * fill.
 */
#include "ui/square/VLSuperStarCell.h"

#include "base/Tools/VLGlobalFunc.h"
#include "base/VLColorConfig.h"
#include "base/category/NSStringExtended.h"
#include "base/category/UIImage+Extended.h"
#include "base/model/VLSuperStarInfo.h"
#include "platform/foundation/FormatString.h"
#include "platform/graphics/UIScreen.h"
#include "platform/net/UIImageView+WebCache.h"
#include "platform/ui/UILabel.h"
#include "ui/Common/Views/VLImageLabel.h"
#include "ui/Common/Views/VLWebImageView.h"

namespace {

// The avatar stands in the middle of the row's height: 20 above, 60 of picture and 20 below make
// up the 100 of kCellHeight.
constexpr double kAvatarLeft = 10;
constexpr double kAvatarTop = 20;
constexpr double kStarAvatarSide = 60;
constexpr double kStarGap = 10;
constexpr double kStarLineHeight = 15;
constexpr double kStarLevelWidth = 70;
constexpr double kStarBadgeSide = 20;
constexpr double kWorksWidth = 100;
constexpr double kVisitsExtraWidth = 40;

std::shared_ptr<UILabel> starLabel(CGRect frame, double fontSize) {
    auto label = std::make_shared<UILabel>(frame);
    label->setFont(UIFont::systemFontOfSize(fontSize));
    return label;
}

} // namespace

VLSuperStarCell::VLSuperStarCell(UITableViewCellStyle style, const std::string& reuseIdentifier)
    : VLBaseTableViewCell(style, reuseIdentifier) {
    const double width = UIScreen::mainScreen().bounds().size.width;
    const double H = kCellHeight;
    m_userPicImageView =
        std::make_shared<VLWebImageView>(CGRectMake(kAvatarLeft, kAvatarTop, kStarAvatarSide, kStarAvatarSide));
    m_userPicImageView->layer()->setCornerRadius(kStarAvatarSide / 2);
    m_userPicImageView->setClipsToBounds(true);
    contentView()->addSubview(m_userPicImageView);

    // One gap lies on each side of the text: at a screen width of 320, textLeft is 70 + 10 = 80
    // and textWidth is 320 - 70 - 20 = 230, which ends 10 short of the edge.
    const double avatarRight = kAvatarLeft + kStarAvatarSide;
    const double textLeft = avatarRight + kStarGap;
    const double textWidth = width - avatarRight - 2 * kStarGap;
    m_userNameLabel = starLabel(CGRectMake(textLeft, kStarGap, textWidth, 20), 15);
    m_userNameLabel->setTextColor(UIColor::blackColor());
    contentView()->addSubview(m_userNameLabel);

    const CGRect hotFrame = CGRectMake(textLeft, H / 2 - kStarLineHeight, kStarLevelWidth, kStarLineHeight);
    m_hotLevelLabel = makeLevelLabel(hotFrame, "人气:");
    m_hotLevelLabel->setImage(VLGlobalFunc::getImageWithHotlevel(0), CGSizeMake(kStarBadgeSide, kStarBadgeSide));
    m_richLevelLabel = makeLevelLabel(
        CGRectMake(hotFrame.origin.x + kStarLevelWidth + kStarGap, hotFrame.origin.y, kStarLevelWidth, kStarLineHeight),
        "财富:");
    m_richLevelLabel->setImage(VLGlobalFunc::getImageWithRichlevel(0), CGSizeMake(kStarBadgeSide, kStarBadgeSide));

    m_attionCountLabel = starLabel(CGRectMake(textLeft, H / 2 + 5, textWidth, kStarLineHeight), 13);
    m_attionCountLabel->setTextColor(UIColor::lightGrayColor());
    contentView()->addSubview(m_attionCountLabel);

    const CGRect worksFrame = CGRectMake(textLeft, H - kStarGap - kStarLineHeight, kWorksWidth, kStarLineHeight);
    m_workCountLabel = starLabel(worksFrame, 15);
    contentView()->addSubview(m_workCountLabel);
    m_visitCountLabel = starLabel(CGRectMake(textLeft + kWorksWidth + kStarGap, worksFrame.origin.y,
                                             kWorksWidth + kVisitsExtraWidth, kStarLineHeight),
                                  15);
    contentView()->addSubview(m_visitCountLabel);
}

// Adds the label to the content view itself, so the constructor must not add it again. The badge
// goes to the right of the title, and its image is left to the caller.
std::shared_ptr<VLImageLabel> VLSuperStarCell::makeLevelLabel(CGRect frame, const std::string& title) {
    auto label = std::make_shared<VLImageLabel>(frame);
    label->setTitle(title);
    label->setImageOnLeft(false);
    label->setSpaceBetweenImgAndTitle(0);
    label->setTitleColor(VLColorConfig::colorWithFont());
    label->setFont(UIFont::systemFontOfSize(13));
    contentView()->addSubview(label);
    return label;
}

void VLSuperStarCell::updateCellWithData(const std::any& data) {
    // The pointer form of any_cast gives null for another type instead of throwing. The type must
    // match exactly, so a raw VLSuperStarInfo pointer is ignored; a null shared_ptr gets through
    // and is stopped in the other overload.
    if (const auto* record = std::any_cast<std::shared_ptr<VLSuperStarInfo>>(&data))
        updateCellWithData(*record);
}

void VLSuperStarCell::updateCellWithData(const std::shared_ptr<VLSuperStarInfo>& info) {
    if (!info)
        return;
    // Each fill sets all seven views, with fallbacks for missing values; one left out would still
    // show the previous record in a reused row.
    sd_setImageWithURL(m_userPicImageView, info->userPic.value_or(""),
                       imageFromCacheWithName("defaultImage"));
    // A name that is missing or does not decode becomes empty text, not its escaped form.
    m_userNameLabel->setText(stringDecode(info->userName.value_or("")).value_or(""));
    m_hotLevelLabel->setImage(VLGlobalFunc::getImageWithHotlevel(static_cast<long>(info->hotLevel)),
                              CGSizeMake(kStarBadgeSide, kStarBadgeSide));
    m_richLevelLabel->setImage(VLGlobalFunc::getImageWithRichlevel(static_cast<long>(info->richLevel)),
                               CGSizeMake(kStarBadgeSide, kStarBadgeSide));
    m_attionCountLabel->setText(platform::FormatString("%ld关注", info->fansCount));
    m_workCountLabel->setText(platform::FormatString("作品数：%ld", info->workCount));
    m_visitCountLabel->setText(platform::FormatString("来访人数：%ld", info->visitCount));
}
