/*
 * Builds one reusable row of a user ranking and fills it from three entry shapes. The static
 * readers turn an entry into a plain Content value without touching a view, and
 * updateCellWithRank() writes that value to the views, overwriting what a reused row showed
 * before. The total row count must be set before the content, because placeTimeline() compares the
 * rank with it to find the last row. Within an update the value text is set first, then its label
 * is measured, and only then is the coin placed at the label's right edge.
 */
#include "ui/square/VLMoreRankTableViewCell.h"

#include "base/Tools/GlobalFunctions.h"
#include "base/Tools/VLGlobalFunc.h"
#include "base/VLColorConfig.h"
#include "base/category/UIImage+Extended.h"
#include "base/model/ModelReader.h"
#include "base/model/VLMoreRankInfo.h"
#include "platform/foundation/FormatString.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "ui/Common/Views/VLImageLabel.h"
#include "ui/Common/Views/VLWebImageView.h"

#include <array>

namespace {

constexpr double kLineLeft = 20;
constexpr double kBadgeTop = 30;
constexpr double kBadgeSide = 20;
constexpr double kRowAvatarSide = 64;
constexpr double kRowTextLeft = 125;
constexpr double kRowTextWidth = 180;
constexpr double kCoinTop = 53;
constexpr double kValueHeight = 20;
constexpr double kCoinSide = 15;
constexpr double kCoinGap = 2;
// Centres the coin on the value's line: (20 - 15) / 2 = 2.5. It has to change along with
// kValueHeight or kCoinSide.
constexpr double kCoinDrop = 2.5;
constexpr double kLevelSide = 18;
constexpr unsigned kLevelTitleColor = 0x848484;
// The places' colours: first, second, third, and every later place.
constexpr std::array<unsigned, 4> kBadgeColors = {0xE13138, 0x07D37F, 0xFD8108, 0x007AFF};

// Indexed by the ranking's kind, so the order is fixed: 0 and 1 are fans, 2 to 5 wealth, 6 to 9
// popularity, 10 to 13 works, 14 and 15 a family's seven days. The controller's tests on the kind
// use the same numbers.
constexpr std::array<const char*, 16> kTitles = {
    "周粉丝榜",     "月粉丝榜",  "24小时财富榜",   "7日财富榜",     "30日财富榜",   "总财富榜",
    "24小时人气榜", "7日人气榜", "30日人气榜",     "总人气榜",      "24小时作品榜", "7日作品榜",
    "30日作品榜",   "总作品榜",  "财富贡献七日榜", "人气贡献七日榜"};

std::string decodedText(const nlohmann::json& entry, const char* key) {
    return ModelReader::decoded(entry, key).value_or("");
}

std::string counterText(const char* format, int64_t value) {
    // %ld takes a long, while int64_t is a different type on some platforms; the cast makes the
    // argument match the format.
    return platform::FormatString(format, static_cast<long>(value));
}

} // namespace

VLMoreRankTableViewCell::VLMoreRankTableViewCell(const std::string& reuseIdentifier)
    : UITableViewCell(UITableViewCellStyle::Default, reuseIdentifier) {
    setBackgroundColor(UIColor::clearColor());
    setSelectionStyle(UITableViewCellSelectionStyle::None);

    // The line goes in before the badge, so the badge is drawn over it. The badge also takes its
    // horizontal centre from the line, 20 + 1 / 2 = 20.5.
    m_lineView = std::make_shared<UIView>(CGRectMake(kLineLeft, 0, 1, kHeight));
    m_lineView->setBackgroundColor(HexColor(kBadgeColors[0]));
    contentView()->addSubview(m_lineView);

    m_rankLabel = std::make_shared<UILabel>(CGRectMake(kLineLeft, kBadgeTop, kBadgeSide, kBadgeSide));
    m_rankLabel->setCenter(CGPointMake(m_lineView->center().x, m_rankLabel->center().y));
    // A radius of half the side turns the square into a circle; clipping makes the content follow
    // the rounded corners.
    m_rankLabel->layer()->setCornerRadius(kBadgeSide / 2);
    m_rankLabel->setClipsToBounds(true);
    m_rankLabel->setFont(UIFont::systemFontOfSize(11));
    m_rankLabel->setTextColor(UIColor::whiteColor());
    m_rankLabel->setTextAlignment(NSTextAlignment::Center);
    contentView()->addSubview(m_rankLabel);

    m_avatar = std::make_shared<VLWebImageView>(CGRectMake(50, 10, kRowAvatarSide, kRowAvatarSide));
    m_avatar->layer()->setCornerRadius(kRowAvatarSide / 2);
    m_avatar->setClipsToBounds(true);
    m_avatar->setImage(imageFromCacheWithName("defaultImage"));
    m_avatar->setUserInteractionEnabled(true);
    contentView()->addSubview(m_avatar);

    m_nameLabel = std::make_shared<UILabel>(CGRectMake(kRowTextLeft, 10, kRowTextWidth, 23));
    m_nameLabel->setFont(UIFont::systemFontOfSize(15));
    m_nameLabel->setTextColor(VLColorConfig::colorWithFamilyName());
    contentView()->addSubview(m_nameLabel);

    m_levelImageLabel = std::make_shared<VLImageLabel>(CGRectMake(kRowTextLeft, 33, kRowTextWidth, 20));
    m_levelImageLabel->setFont(UIFont::systemFontOfSize(13));
    m_levelImageLabel->setTitleColor(HexColor(kLevelTitleColor));
    m_levelImageLabel->setImageOnLeft(false);
    m_levelImageLabel->setSpaceBetweenImgAndTitle(0);
    contentView()->addSubview(m_levelImageLabel);

    m_coinLabel = std::make_shared<UILabel>(CGRectMake(kRowTextLeft, kCoinTop, kRowTextWidth, kValueHeight));
    m_coinLabel->setFont(UIFont::systemFontOfSize(13));
    m_coinLabel->setTextColor(VLColorConfig::colorWithFont());
    contentView()->addSubview(m_coinLabel);

    m_coinImageView = std::make_shared<UIImageView>(CGRectMake(0, 0, kCoinSide, kCoinSide));
    m_coinImageView->setImage(imageFromCacheWithName("yun_coin_big"));
    m_coinImageView->setContentMode(UIViewContentMode::ScaleAspectFill);
    contentView()->addSubview(m_coinImageView);
    // Reads the value label's frame, so it can only run once both views exist.
    placeCoin(true);
}

std::string VLMoreRankTableViewCell::titleForRankType(int32_t rankType) {
    // The negative test keeps the cast to size_t below from wrapping. Kind 15 is the last with a
    // title of its own; 16 already gets the general one.
    if (rankType < 0 || rankType >= static_cast<int32_t>(kTitles.size()))
        return "榜单";
    return kTitles[static_cast<size_t>(rankType)];
}

VLMoreRankTableViewCell::Content VLMoreRankTableViewCell::fansListContent(const nlohmann::json& entry) {
    // Fans are ranked by what they spent, so the row always counts as wealth and shows the wealth
    // level and the coin.
    return {ModelReader::integer(entry, "pm"),
            decodedText(entry, "HEAD_PIC_PATH"),
            decodedText(entry, "USER_NAME"),
            ModelReader::integer(entry, "RANK_NAME"),
            counterText("消费 %ld", ModelReader::integer(entry, "cost")),
            true};
}

VLMoreRankTableViewCell::Content VLMoreRankTableViewCell::boardContent(const nlohmann::json& entry,
                                                                       bool isWealth) {
    // The picture path is taken as received here, while a fans entry has its path decoded; the
    // name is decoded in both. isWealth picks the level's key and the wording, but the amount is
    // "PH_TOTAL" either way.
    return {ModelReader::integer(entry, "pm"),
            ModelReader::text(entry, "HEAD_PIC_PATH").value_or(""),
            decodedText(entry, "USER_NAME"),
            ModelReader::integer(entry, isWealth ? "RANK_NAME" : "HOT_NAME"),
            counterText(isWealth ? "消费 %ld" : "人气值 %ld", ModelReader::integer(entry, "PH_TOTAL")),
            isWealth};
}

VLMoreRankTableViewCell::Content VLMoreRankTableViewCell::lastSevenDayContent(const VLMoreRankInfo& info,
                                                                              bool isWealth) {
    // The place comes from the entry's own sort value, not from the row's position in the table.
    return {info.sort,
            ModelReader::decode(info.upic).value_or(""),
            ModelReader::decode(info.uname).value_or(""),
            isWealth ? info.rlvel : info.hlevel,
            counterText(isWealth ? "七日消费金币 %ld" : "七日获得人气 %ld", info.phtotal),
            isWealth};
}

void VLMoreRankTableViewCell::setFansListContent(const nlohmann::json& entry) {
    updateCellWithRank(fansListContent(entry));
}

void VLMoreRankTableViewCell::setContent(const nlohmann::json& entry, bool isWealth) {
    updateCellWithRank(boardContent(entry, isWealth));
}

void VLMoreRankTableViewCell::setLastSevenDayDataWithMoreRankInfo(const std::shared_ptr<VLMoreRankInfo>& info,
                                                                  bool isWealth) {
    if (info)
        updateCellWithRank(lastSevenDayContent(*info, isWealth));
}

void VLMoreRankTableViewCell::updateCellWithRank(const Content& content) {
    m_rankLabel->setText(counterText("%ld", content.rank));
    placeTimeline(content.rank);
    // The default picture stands in until the download ends, which also keeps a reused row from
    // showing the previous user's face.
    m_avatar->sd_setImageWithURL(content.avatarUrl, imageFromCacheWithName("defaultImage"),
                                 platform::kWebImageRetryFailed, nullptr, nullptr);
    m_nameLabel->setText(content.username);
    const long level = static_cast<long>(content.level);
    m_levelImageLabel->setImage(content.isWealth ? VLGlobalFunc::getImageWithRichlevel(level)
                                                 : VLGlobalFunc::getImageWithHotlevel(level),
                                CGSizeMake(kLevelSide, kLevelSide));
    m_levelImageLabel->setTitle(content.isWealth ? "财富等级：" : "人气等级：");
    m_coinLabel->setText(content.coin);
    // Sizing keeps a view's centre; the value stays at its place under the level.
    m_coinLabel->sizeToFit();
    m_coinLabel->setFrame(CGRectMake(kRowTextLeft, kCoinTop, m_coinLabel->frame().size.width, kValueHeight));
    placeCoin(content.isWealth);
}

void VLMoreRankTableViewCell::placeTimeline(int64_t rank) {
    // In UIKit a view's frame is only meaningful while its transform is the identity, so the
    // transform is reset before the frame is set.
    m_rankLabel->setTransform(CGAffineTransformIdentity);
    const double extension = UIScreen::mainScreen().bounds().size.height;
    // On a screen 600 high with three rows, rank 1 runs from -600 to 85, rank 2 from 0 to 85 and
    // rank 3 from 0 to 685. A list of one row gets both extensions, -600 to 685.
    const double top = rank == 1 ? -extension : 0;
    const double bottom = kHeight + (rank == m_totalNumOfCells ? extension : 0);
    m_lineView->setFrame(CGRectMake(kLineLeft, top, 1, bottom - top));
    m_lineView->setBackgroundColor(HexColor(kBadgeColors[0]));
    m_rankLabel->setFrame(CGRectMake(kLineLeft, kBadgeTop, kBadgeSide, kBadgeSide));
    // 0.5 is half the line's width. The vertical centre is read back from the frame just set, 30 +
    // 10 = 40, so the two calls keep this order.
    m_rankLabel->setCenter(CGPointMake(kLineLeft + 0.5, m_rankLabel->center().y));
    // Ranks 1, 2 and 3 take colours 0, 1 and 2. Anything else, a rank of 0 or less included, takes
    // the last colour, so the index stays inside the array.
    const size_t colour = rank >= 1 && rank <= 3 ? static_cast<size_t>(rank - 1) : kBadgeColors.size() - 1;
    m_rankLabel->setBackgroundColor(HexColor(kBadgeColors[colour]));
}

void VLMoreRankTableViewCell::placeCoin(bool isWealth) {
    m_coinImageView->setHidden(!isWealth);
    // A value 80 wide ends at 125 + 80 = 205, which puts the coin at x = 207 and y = 53 + 2.5 =
    // 55.5. Popularity rows get the frame too; their coin is merely hidden.
    const CGRect label = m_coinLabel->frame();
    m_coinImageView->setFrame(
        CGRectMake(CGRectGetMaxX(label) + kCoinGap, label.origin.y + kCoinDrop, kCoinSide, kCoinSide));
}
