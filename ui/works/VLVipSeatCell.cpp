/*
 * Shows one ranked giver in a row of fixed height, with frames computed once from the screen
 * width. The constructor builds the subviews through initViews, and updateCellWithSeat then
 * refills them from a JSON entry each time the row is used. Because rows are reused, the update
 * sets the gift's visibility and count in both of its branches. Text fields pass through
 * decodedText, while numbers are read straight from the entry.
 */
#include "ui/works/VLVipSeatCell.h"

#include "app/neighbours/IVLFamilyBadgeView.h"
#include "app/neighbours/VLNeighbours.h"
#include "base/Tools/GlobalFunctions.h"
#include "base/Tools/VLGlobalFunc.h"
#include "base/VLColorConfig.h"
#include "base/category/NSStringExtended.h"
#include "base/category/UIImage+Extended.h"
#include "http/urlutil/VLUrlUtilFactory.h"
#include "platform/foundation/FormatString.h"
#include "platform/foundation/Json.h"
#include "platform/graphics/UIScreen.h"
#include "platform/net/UIImageView+WebCache.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "ui/Common/Views/VLImageLabel.h"
#include "ui/Common/Views/VLMessageTipView.h"

#include <algorithm>
#include <limits>

namespace {

// Must equal getCellHeight in the header, which repeats the 65: the avatar and gift are centred on
// this value.
constexpr double kHeight = 65;
constexpr double kIndexWidth = 30;
constexpr double kAvatarSize = 50;
constexpr double kGiftSize = 50;
// The gift picture is 50 wide, so 10 points remain between it and the right edge.
constexpr double kGiftFromRight = 60;
constexpr double kSeatTextLeft = kIndexWidth + kAvatarSize + 10;
constexpr unsigned kGreyText = 0x848484;

// Falls back to the text as received when decoding gives no result, so a field that cannot be
// decoded is still shown.
std::string decodedText(const nlohmann::json& data, const char* key) {
    const std::string text = platform::Json::getString(data, key);
    return stringDecode(text).value_or(text);
}

} // namespace

VLVipSeatCell::VLVipSeatCell(const std::string& reuseIdentifier)
    : VLBaseTableViewCell(UITableViewCellStyle::Default, reuseIdentifier) {
    setSelectionStyle(UITableViewCellSelectionStyle::None);
    initViews();
}

void VLVipSeatCell::initViews() {
    const double width = UIScreen::mainScreen().bounds().size.width;
    m_indexLabel = std::make_shared<UILabel>(CGRectMake(0, 0, kIndexWidth, kHeight));
    m_indexLabel->setTextAlignment(NSTextAlignment::Center);
    m_indexLabel->setFont(UIFont::systemFontOfSize(15));
    m_indexLabel->setTextColor(HexColor(kGreyText));
    contentView()->addSubview(m_indexLabel);

    // The top of 7.5 centres the picture: (65 - 50) / 2. It is a literal and does not follow
    // kHeight or kAvatarSize.
    m_avatarImageView = std::make_shared<UIImageView>(CGRectMake(kIndexWidth, 7.5, kAvatarSize, kAvatarSize));
    m_avatarImageView->layer()->setCornerRadius(kAvatarSize / 2);
    m_avatarImageView->layer()->setBorderWidth(1);
    m_avatarImageView->layer()->setBorderColor(UIColor::whiteColor());
    m_avatarImageView->setClipsToBounds(true);
    contentView()->addSubview(m_avatarImageView);

    // Ends 5 points short of the gift: on a screen 320 wide, 320 - 90 - 60 - 5 = 165, so the text
    // runs from 90 to 255.
    const double textWidth = width - kSeatTextLeft - kGiftFromRight - 5;
    m_usernameView = VLNeighbours::shared().makeFamilyBadgeView();
    // A plain view stands in when the factory gives no badge view, so the row always has a view to
    // place; the cast below skips the styling for it.
    if (!m_usernameView)
        m_usernameView = std::make_shared<UIView>();
    m_usernameView->setFrame(CGRectMake(kSeatTextLeft, 10, textWidth, 25));
    if (auto badge = std::dynamic_pointer_cast<IVLFamilyBadgeView>(m_usernameView)) {
        badge->titleLabel()->setFont(UIFont::systemFontOfSize(14));
        badge->titleLabel()->setTextColor(VLColorConfig::colorWithFamilyName());
    }
    contentView()->addSubview(m_usernameView);

    m_levelView = std::make_shared<VLImageLabel>(CGRectMake(kSeatTextLeft, 38, 65, 15));
    m_levelView->setImageOnLeft(false);
    m_levelView->setFont(UIFont::systemFontOfSize(12));
    m_levelView->setTitleColor(HexColor(kGreyText));
    m_levelView->setTitle(std::string("等级"));
    contentView()->addSubview(m_levelView);

    // The 70 is the level's width of 65 plus the gap of 5. With a text width of 165 the label
    // starts at 160 and is 95 wide, ending at 255 like the name above it.
    m_coinCountLabel = std::make_shared<UILabel>(
        CGRectMake(CGRectGetMaxX(m_levelView->frame()) + 5, 38, textWidth - 70, 15));
    m_coinCountLabel->setFont(UIFont::systemFontOfSize(12));
    m_coinCountLabel->setTextColor(HexColor(kGreyText));
    contentView()->addSubview(m_coinCountLabel);

    m_giftImageView = std::make_shared<UIImageView>(
        CGRectMake(width - kGiftFromRight, (kHeight - kGiftSize) / 2, kGiftSize, kGiftSize));
    contentView()->addSubview(m_giftImageView);
    // Half of its 20 points lie over the gift and half beyond it, which brings it exactly to the
    // screen's right edge; it also rises 4 above the picture. Its position is read from the gift's
    // frame, so the gift must be created first.
    m_giftCountView = std::make_shared<VLMessageTipView>(CGRectMake(
        CGRectGetMaxX(m_giftImageView->frame()) - 10, m_giftImageView->frame().origin.y - 4, 20, 16));
    m_giftCountView->setMaxCount(kMaxGiftCount);
    contentView()->addSubview(m_giftCountView);
}

void VLVipSeatCell::updateCellWithSeat(const nlohmann::json& data, int64_t row, bool isLastCell) {
    // Set on every update, because a reused row may have been the last one before.
    setSeparatorLineHidden(isLastCell);
    // Rows count from 0 and places from 1, so row 0 reads "1.".
    m_indexLabel->setText(platform::FormatString("%d.", static_cast<int>(row + 1)));
    sd_setImageWithURL(m_avatarImageView, decodedText(data, "avatar"),
                       imageFromCacheWithName("defaultImage"));
    if (auto badge = std::dynamic_pointer_cast<IVLFamilyBadgeView>(m_usernameView)) {
        // Here the badge view carries the name as well as the family badge, unlike the singer
        // card, which has a separate name label.
        badge->setTitle(decodedText(data, "name"), decodedText(data, "badge"));
        badge->setBadgeToFamilyGesture(platform::Json::getInt64(data, "fid"));
    }
    // The icon is a square as high as the label, 15 by 15, so it follows the label's height.
    const double levelHeight = m_levelView->frame().size.height;
    m_levelView->setImage(
        VLGlobalFunc::getImageWithRichlevel(static_cast<long>(platform::Json::getInt64(data, "richlevel"))),
        CGSizeMake(levelHeight, levelHeight));
    const int64_t gift = platform::Json::getInt64(data, "gid");
    // Gift ids start at 1, and a missing gift hides the picture. The count goes back to 0 so that
    // a reused row does not keep the previous giver's number.
    if (gift < 1) {
        m_giftImageView->setHidden(true);
        m_giftCountView->setCount(0, false);
    } else {
        // Needed for reuse: the row may have been hidden by an entry without a gift.
        m_giftImageView->setHidden(false);
        sd_setImageWithURL(
            m_giftImageView,
            VLUrlUtilFactory::defaultGiftUrlUtil().buildGetGiftURLStringWithID(std::to_string(gift)),
            imageFromCacheWithName("defaultImage"));
        // Counts beyond 32 bits are clamped before the badge caps them at 999.
        const int64_t count = platform::Json::getInt64(data, "gnum");
        // A bare cast could wrap: 4294967301 would turn into 5, whereas the clamp gives
        // 2147483647. Negative counts become 0.
        m_giftCountView->setCount(
            static_cast<int32_t>(std::clamp<int64_t>(count, 0, std::numeric_limits<int32_t>::max())), false);
    }
    m_coinCountLabel->setText(platform::FormatString("花费:%ld金币", platform::Json::getInt64(data, "cost")));
}
