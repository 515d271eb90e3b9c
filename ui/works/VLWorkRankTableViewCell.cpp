/*
 * Builds one row of a ranking and refills it as the row is reused. The constructor creates the
 * subviews once and sets all that stays the same from work to work. updateContentWithOpusBaseInfo
 * then writes the place, the line and the work's own data, and ends in placeName, which fits the
 * name and puts the hot value right after it. placeName measures the name label's current text, so
 * it has to run after each change of that text.
 */
#include "ui/works/VLWorkRankTableViewCell.h"

#include "base/Tools/GlobalFunctions.h"
#include "base/VLColorConfig.h"
#include "base/category/NSStringExtended.h"
#include "base/category/UIImage+Extended.h"
#include "base/model/ModelReader.h"
#include "base/model/OpusBaseInfo.h"
#include "platform/foundation/FormatString.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UILabel.h"
#include "ui/Common/Views/VLImageLabel.h"
#include "ui/Common/Views/VLWebImageView.h"
#include "ui/works/VLWorkPopularView.h"

namespace {

constexpr double kPictureLeft = 40;
constexpr double kPictureTop = 12;
constexpr double kPictureSide = 60;
// The text column starts 10 points right of the picture, which ends at 40 + 60 = 100. Its three
// lines span 8 to 28, 33 to 51 and 60 to 78, so they fit in the row height of 85.
constexpr double kRankTextLeft = 110;
constexpr double kTitleTop = 8;
constexpr double kNameTop = 33;
constexpr double kRankNameHeight = 18;
constexpr double kRankCountersTop = 60;
constexpr double kRankCountersHeight = 18;

// Splits a 0xRRGGBB value into its bytes and scales each to the range 0 to 1: 0xE13138 gives 225,
// 49 and 56, each over 255. Bits above the lower 24 are ignored and the colour is always opaque.
UIColor rgb(unsigned value) {
    return UIColor::colorWithRed(((value >> 16) & 0xFF) / 255.0, ((value >> 8) & 0xFF) / 255.0,
                                 (value & 0xFF) / 255.0, 1);
}

} // namespace

VLWorkRankTableViewCell::VLWorkRankTableViewCell(UITableViewCellStyle style,
                                                 const std::string& reuseIdentifier)
    : UITableViewCell(style, reuseIdentifier) {
    setSelectionStyle(UITableViewCellSelectionStyle::None);
    const double width = screenWidth();
    const double textWidth = width - kRankTextLeft - kRightMargin;

    m_lineView = std::make_shared<UIView>(CGRectMake(kLineLeft, 0, 1, kHeight));
    // The line takes the first place's colour, so a change to rankColor(1) recolours the line in
    // every row. It is added before the rank label, which therefore covers it where the two cross.
    m_lineView->setBackgroundColor(rankColor(1));
    contentView()->addSubview(m_lineView);
    // Centres the circle on the middle of the one-point line: 20 + 0.5 - 10 = 10.5 is its left
    // edge.
    m_rankLabel = std::make_shared<UILabel>(
        CGRectMake(kLineLeft + 0.5 - kRankSide / 2, kRankTop, kRankSide, kRankSide));
    m_rankLabel->setFont(UIFont::systemFontOfSize(11));
    m_rankLabel->setTextColor(UIColor::whiteColor());
    m_rankLabel->setTextAlignment(NSTextAlignment::Center);
    // A radius of half the side turns the square label into a circle, and clipping keeps the
    // background inside it.
    m_rankLabel->layer()->setCornerRadius(kRankSide / 2);
    m_rankLabel->setClipsToBounds(true);
    contentView()->addSubview(m_rankLabel);

    m_webImageView =
        std::make_shared<VLWebImageView>(CGRectMake(kPictureLeft, kPictureTop, kPictureSide, kPictureSide));
    m_webImageView->setPlaceholder(imageFromCacheWithName("s_hotwork_threeItem_default"));
    m_webImageView->layer()->setCornerRadius(kPictureSide / 2);
    m_webImageView->setClipsToBounds(true);
    contentView()->addSubview(m_webImageView);

    m_titleLabel = std::make_shared<UILabel>(CGRectMake(kRankTextLeft, kTitleTop, textWidth, 20));
    m_titleLabel->setFont(UIFont::systemFontOfSize(14));
    m_titleLabel->setTextColor(VLColorConfig::colorWithFont());
    contentView()->addSubview(m_titleLabel);

    // The name may take up to half the text column; the hot value follows it.
    m_maxNameFrame = CGRectMake(kRankTextLeft, kNameTop, textWidth / 2, kRankNameHeight);
    m_nameLabel = std::make_shared<UILabel>(m_maxNameFrame);
    m_nameLabel->setFont(UIFont::systemFontOfSize(13));
    m_nameLabel->setTextColor(VLColorConfig::colorWithFamilyName());
    contentView()->addSubview(m_nameLabel);

    m_hotImageLabel = std::make_shared<VLImageLabel>();
    m_hotImageLabel->setImage(imageFromCacheWithName("main_hot_work"), {12, 12});
    m_hotImageLabel->setImageOnLeft(true);
    m_hotImageLabel->setFont(UIFont::systemFontOfSize(12));
    m_hotImageLabel->setTitleColor(VLColorConfig::colorWithSystemHotRed());
    contentView()->addSubview(m_hotImageLabel);

    m_popularView =
        std::make_shared<VLWorkPopularView>(CGRectMake(kRankTextLeft, kRankCountersTop, textWidth, kRankCountersHeight));
    m_popularView->setFont(UIFont::systemFontOfSize(12));
    contentView()->addSubview(m_popularView);
    // Gives the hot label, created without a frame, its first position before any work is shown.
    placeName();
}

// Places 1 to 3 have their own colours; any other index, 0 and negative ones included, gets the
// default.
UIColor VLWorkRankTableViewCell::rankColor(int64_t index) {
    switch (index) {
    case 1:
        return rgb(0xE13138);
    case 2:
        return rgb(0x07D37F);
    case 3:
        return rgb(0xFD8108);
    default:
        return rgb(0x007AFF);
    }
}

void VLWorkRankTableViewCell::updateContentWithOpusBaseInfo(const std::shared_ptr<OpusBaseInfo>& work,
                                                            int64_t index, int64_t totalNum) {
    m_rankLabel->setText(platform::FormatString("%ld", static_cast<long>(index)));
    m_rankLabel->setBackgroundColor(rankColor(index));

    // The first row's line reaches up and the last row's down by a screen's
    // height, so no gap shows when the list is pulled beyond its ends.
    const double extension = UIScreen::mainScreen().bounds().size.height;
    // Both ends are computed on each update, because a reused cell may come from another position.
    // With a screen height of 568, a list of one row gets top -568 and bottom 85 + 568 = 653, a
    // middle row 0 and 85.
    double top = index == 1 ? -extension : 0;
    double bottom = kHeight + (index == totalNum ? extension : 0);
    m_lineView->setFrame(CGRectMake(kLineLeft, top, 1, bottom - top));

    // The place and the line depend only on the position, so they are set even when there is no
    // work; the other views are then left untouched.
    if (!work)
        return;
    m_webImageView->sd_setImageWithURL(ModelReader::decode(work->workImageUrl).value_or(""),
                                       imageFromCacheWithName("s_hotwork_threeItem_default"),
                                       platform::WebImageOptions{}, nullptr, nullptr);
    // Text that does not decode is shown as empty.
    m_titleLabel->setText(ModelReader::decode(work->title).value_or(""));
    m_nameLabel->setText(ModelReader::decode(work->username).value_or(""));
    m_hotImageLabel->setTitle(platform::FormatString("%ld", static_cast<long>(work->tjz)));
    m_popularView->setListenCount(work->playCnt);
    m_popularView->setGiftCount(work->giftCnt);
    m_popularView->setForwardCount(work->transCnt);
    m_popularView->setCommentCount(work->commCnt);
    placeName();
}

void VLWorkRankTableViewCell::placeName() {
    // Starts again from the widest frame, so the size fitted to an earlier name does not carry
    // over.
    m_nameLabel->setFrame(m_maxNameFrame);
    m_nameLabel->sizeToFit();
    CGRect frame = m_nameLabel->frame();
    frame.origin = m_maxNameFrame.origin;
    // Caps a long name at half the text column. A shorter one keeps its fitted width but takes the
    // full line height, so it lines up with the hot label, which has the same top and height.
    if (frame.size.width > m_maxNameFrame.size.width)
        frame.size = m_maxNameFrame.size;
    else
        frame.size.height = m_maxNameFrame.size.height;
    m_nameLabel->setFrame(frame);
    // On a screen 320 wide the text column is 190 and the name at most 95. A name 40 wide puts the
    // hot label at 110 + 40 + 5 = 155 with a width of 145. The lower bound of 0 matters only when
    // the text column is narrower than 10 points.
    const double hotLeft = CGRectGetMaxX(frame) + kHotGap;
    m_hotImageLabel->setFrame(
        CGRectMake(hotLeft, kNameTop, std::max(0.0, screenWidth() - kRightMargin - hotLeft), kRankNameHeight));
}
