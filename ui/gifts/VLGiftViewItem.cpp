/*
 * Shows one gift as a tappable tile: picture, name and price, plus a count badge when the gift was
 * received. Either update method may be called on the same tile in turn, so each overwrites what
 * the other left. Pictures come through VLGiftManager, as does the price of a received gift.
 */
#include "ui/gifts/VLGiftViewItem.h"

#include "base/category/UIImage+Extended.h"
#include "platform/foundation/FormatString.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "ui/Common/Views/VLImageLabel.h"
#include "ui/Common/Views/VLMessageTipView.h"
#include "ui/gifts/VLGiftManager.h"

#include <algorithm>
#include <climits>

namespace {

constexpr double kItemBadgeSide = 15;
constexpr double kBadgeInset = 2.5;
constexpr int32_t kMaxReceivedCount = 9999;

std::string priceText(int64_t price) {
    return platform::FormatString("%ld", static_cast<long>(price));
}

} // namespace

VLGiftViewItem::VLGiftViewItem(CGRect frame) : UIButton(frame) {
    const double side = frame.size.width;
    m_imgView = std::make_shared<UIImageView>(CGRectMake(0, 0, side, side));
    m_imgView->setImage(imageFromCacheWithName("defaultImage"));
    addSubview(m_imgView);

    // Title and price are slightly wider than the picture to fit longer text. For a side of 60 the
    // title spans -5 to 65 and the price -6 to 66, which still clears a neighbour 20 points away.
    m_titleLabel = std::make_shared<UILabel>(CGRectMake(-5, side, side + 10, 20));
    m_titleLabel->setTextAlignment(NSTextAlignment::Center);
    m_titleLabel->setFont(UIFont::systemFontOfSize(13));
    addSubview(m_titleLabel);

    m_qcLabel = std::make_shared<VLImageLabel>(CGRectMake(-6, side + 22, side + 12, 13));
    m_qcLabel->setAlignment(1);
    m_qcLabel->setFont(UIFont::systemFontOfSize(12));
    m_qcLabel->setImage(imageFromCacheWithName("yun_coin_tiny"));
    m_qcLabel->setImageOnLeft(false);
    m_qcLabel->setSpaceBetweenImgAndTitle(2);
    // The whole tile is the button: its parts let taps through.
    m_qcLabel->setUserInteractionEnabled(false);
    addSubview(m_qcLabel);
}

void VLGiftViewItem::updateUIWithGiftInfo(const std::shared_ptr<GiftInfo>& info) {
    if (!info)
        return;
    VLGiftManager::loadGiftImage(m_imgView, info->giftID);
    m_titleLabel->setText(info->giftName.value_or(""));
    m_qcLabel->setTitle(priceText(info->qc_value));
    // A reused tile may carry the badge of a received gift; its count must not stay on a catalogue
    // gift.
    if (m_msgTipView)
        m_msgTipView->setCount(0);
}

void VLGiftViewItem::updateUIWithReceiveGiftInfo(const std::shared_ptr<ReceiveGiftInfo>& info) {
    if (!info)
        return;
    VLGiftManager::loadGiftImage(m_imgView, info->giftID);
    const double side = m_imgView->frame().size.width;
    if (!m_msgTipView) {
        m_msgTipView = std::make_shared<VLMessageTipView>(
            CGRectMake(side - kItemBadgeSide - kBadgeInset, kBadgeInset, kItemBadgeSide, kItemBadgeSide));
        m_msgTipView->setMaxCount(kMaxReceivedCount);
        m_imgView->addSubview(m_msgTipView);
    }
    // Clamping before the cast prevents wrapping: 5000000000 becomes 2147483647, not 705032704.
    m_msgTipView->setCount(
        static_cast<int32_t>(std::clamp<int64_t>(info->receiveCount, INT32_MIN, INT32_MAX)));
    // The frame is read back after the count is set, so the badge sits flush right at its current
    // width: side 60 and width 24 give x = 36.
    CGRect badge = m_msgTipView->frame();
    badge.origin.x = side - badge.size.width;
    m_msgTipView->setFrame(badge);
    m_titleLabel->setText(info->giftName);
    // The price is looked up in the last fetched catalogue, so it shows 0 if the gift is not
    // there.
    m_qcLabel->setTitle(priceText(VLGiftManager::defaultManager().getYunCoinValueWithGiftID(info->giftID)));
}
