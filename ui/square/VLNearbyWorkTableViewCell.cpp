/*
 * Fills and lays out one row for a nearby work. The constructor builds the subviews once, chaining
 * their frames from the cover and title that the base class made. Each update writes a record into
 * those views, sizes the name to its text and asks for a layout pass. layoutSubviews then places
 * the gender icon, the distance and the counters from the name's real width, so the positions
 * given at construction are only starting points.
 */
#include "ui/square/VLNearbyWorkTableViewCell.h"

#include "app/neighbours/IVLWorkPopularView.h"
#include "app/neighbours/VLWorksViewNeighbours.h"
#include "base/VLColorConfig.h"
#include "base/category/NSStringExtended.h"
#include "base/category/UIImage+Extended.h"
#include "base/model/VLWorkNearbyInfo.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "ui/Common/Views/VLWebImageView.h"

#include <algorithm>

namespace {

constexpr double kWorkGap = 5;
constexpr double kWorkIconWidth = 21;
constexpr double kLineHeight = 20;
// The distance ends as far from the row's right edge as the cover starts from its left.
constexpr double kRightMargin = 16;

// Missing text and text that does not decode both become an empty string, so a recycled row loses
// its old label text.
std::string decodedOrEmpty(const std::optional<std::string>& text) {
    return stringDecode(text.value_or("")).value_or("");
}

} // namespace

VLNearbyWorkTableViewCell::VLNearbyWorkTableViewCell(UITableViewCellStyle style,
                                                     const std::string& reuseIdentifier)
    : VLNearbyTableViewCell(style, reuseIdentifier) {
    m_headImageView->layer()->setCornerRadius(3);
    auto play = std::make_shared<UIImageView>(m_headImageView->frame());
    play->setImage(UIImage::imageNamed("family_home_opus_play"));
    play->setContentMode(UIViewContentMode::Center);
    contentView()->addSubview(play);

    // The title keeps 16 points clear on both sides: with the cover ending at 76 on a 320-wide
    // screen it starts at 92, is 212 wide and ends at 304.
    double left = CGRectGetMaxX(m_headImageView->frame()) + 16;
    m_titleLabel->setFrame(
        CGRectMake(left, 13, screenWidth() - CGRectGetMaxX(m_headImageView->frame()) - 32, kLineHeight));
    // The width starts at zero because there is no text yet; the update fits it to the name.
    m_nameLabel =
        std::make_shared<UILabel>(CGRectMake(left, CGRectGetMaxY(m_titleLabel->frame()), 0, kLineHeight));
    m_nameLabel->setFont(UIFont::systemFontOfSize(12));
    m_nameLabel->setTextColor(VLColorConfig::colorWithFamilyName());
    contentView()->addSubview(m_nameLabel);
    m_genderImageView = std::make_shared<UIImageView>(CGRectMake(
        CGRectGetMaxX(m_nameLabel->frame()) + kWorkGap, m_nameLabel->frame().origin.y, kWorkIconWidth, kLineHeight));
    m_genderImageView->setContentMode(UIViewContentMode::Center);
    contentView()->addSubview(m_genderImageView);
    m_distanceLabel = makeDistanceLabel();
    m_distanceLabel->setFrame(CGRectMake(CGRectGetMaxX(m_genderImageView->frame()) + kWorkGap,
                                         m_nameLabel->frame().origin.y, kDistanceMinWidth, kLineHeight));
    contentView()->addSubview(m_distanceLabel);
    m_workPopularView = VLWorksViewNeighbours::makeWorkPopularView(
        CGRectMake(left, CGRectGetMaxY(m_nameLabel->frame()), 200, kLineHeight));
    // The factory may return null, and the row then works without counters, so the update and the
    // layout both allow for that.
    if (m_workPopularView)
        contentView()->addSubview(m_workPopularView);
}

void VLNearbyWorkTableViewCell::updateCellWithData(const std::any& data) {
    // The pointer form of any_cast gives null on a mismatch instead of throwing. The held type
    // must be exactly this shared_ptr.
    if (const auto* record = std::any_cast<std::shared_ptr<VLWorkNearbyInfo>>(&data))
        updateCellWithData(*record);
}

void VLNearbyWorkTableViewCell::updateCellWithData(const std::shared_ptr<VLWorkNearbyInfo>& info) {
    if (!info)
        return;
    fitToScreen();
    m_headImageView->sd_setImageWithURL(decodedOrEmpty(info->wpic), imageFromCacheWithName("defaultImage"),
                                        platform::WebImageOptions{}, nullptr, nullptr);
    if (const char* gender = genderImageName(info->gender))
        m_genderImageView->setImage(UIImage::imageNamed(gender));
    m_titleLabel->setText(decodedOrEmpty(info->wname));
    m_nameLabel->setText(decodedOrEmpty(info->uname));
    m_distanceLabel->setText(distanceStrWithmeters(info->distance));
    // The cast of a null strip is null too, so one test covers both a missing strip and one
    // without the counter interface.
    if (auto counters = std::dynamic_pointer_cast<IVLWorkPopularView>(m_workPopularView)) {
        counters->setGiftCount(info->gift);
        counters->setListenCount(info->play);
        counters->setForwardCount(info->trans);
        counters->setCommentCount(info->comment);
    }
    // Must follow setText, since the width comes from the new text. Layout can shorten the name
    // but does not widen it again.
    fitWidthToText(*m_nameLabel);
    setNeedsLayout();
}

// A long name gives way so that the icon and the distance stay on the row.
void VLNearbyWorkTableViewCell::layoutSubviews() {
    VLNearbyTableViewCell::layoutSubviews();
    CGRect name = m_nameLabel->frame();
    const double distance = distanceWidth(*m_distanceLabel);
    // The furthest right the name may end. On a 320-wide screen with a 60-wide distance and the
    // 21-wide icon it is 320 - 60 - 21 - 10 - 16 = 213, so a name from 92 to 242 is cut to 121
    // wide and the distance ends at 304.
    double limit =
        screenWidth() - distance - m_genderImageView->frame().size.width - 2 * kWorkGap - kRightMargin;
    if (CGRectGetMaxX(name) > limit) {
        // A very wide distance could put the limit left of the name's start; the width then stops
        // at zero instead of going negative.
        name.size.width = std::max(0.0, limit - name.origin.x);
        m_nameLabel->setFrame(name);
    }
    // Placed from the local copy of the frame, which holds the final width whether or not the name
    // was cut.
    m_genderImageView->setFrame(
        CGRectMake(CGRectGetMaxX(name) + kWorkGap, name.origin.y, kWorkIconWidth, name.size.height));
    m_distanceLabel->setFrame(CGRectMake(CGRectGetMaxX(m_genderImageView->frame()) + kWorkGap, name.origin.y,
                                         distance, name.size.height));
    if (m_workPopularView) {
        CGRect counters = m_workPopularView->frame();
        // Only the vertical position moves; the strip keeps its left edge and size.
        counters.origin.y = CGRectGetMaxY(name) + kWorkGap;
        m_workPopularView->setFrame(counters);
    }
}
