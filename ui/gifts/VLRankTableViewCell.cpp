/*
 * Shows up to five users as rounded pictures with captions and reports taps on them to a delegate.
 * The constructor builds all the views once from avatarFrames; setContent then only swaps pictures
 * and texts, so the cell can be reused for another list. Avatars, captions and m_list share one
 * index, the place, and a tap carries it as a tag that imageClick turns back into the list entry.
 */
#include "ui/gifts/VLRankTableViewCell.h"

#include "base/VLColorConfig.h"
#include "base/category/UIImage+Extended.h"
#include "base/model/ModelReader.h"
#include "platform/graphics/UIScreen.h"
#include "platform/net/WebImageOptions.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "ui/Common/Views/VLWebImageView.h"

namespace {

constexpr double kMargin = 15;
constexpr double kCaptionHeight = 20;

// The frames of the five avatars for a screen width: the top fan large, the
// next two beside it at the top, the last two beside it at the bottom.
std::array<CGRect, VLRankTableViewCell::kPlaces> avatarFrames(double width) {
    // The sizes and four margins fill the width exactly: 29 + 12 + 12 = 53 parts of what is left
    // after 4 * 15 = 60. At 325 wide, large is 145 and small 60, and 15 + 145 + 15 + 60 + 15 + 60
    // + 15 = 325.
    const double large = (width - 60) * 29 / 53;
    const double small = (width - 60) * 12 / 53;
    const CGRect top = CGRectMake(kMargin, kMargin, large, large);
    const double rightOfTop = top.origin.x + large + kMargin;
    const CGRect second = CGRectMake(rightOfTop, kMargin, small, small);
    const CGRect third = CGRectMake(second.origin.x + small + kMargin, kMargin, small, small);
    // The bottom edge lines up with the large avatar's: at 325 wide the top is 15 + 145 - 60 =
    // 100. The caption of the second avatar ends at 75 + 20 = 95, just above it.
    const CGRect fourth = CGRectMake(rightOfTop, kMargin + large - small, small, small);
    const CGRect fifth = CGRectMake(fourth.origin.x + small + kMargin, fourth.origin.y, small, small);
    return {top, second, third, fourth, fifth};
}

} // namespace

VLRankTableViewCell::VLRankTableViewCell(UITableViewCellStyle style, const std::string& reuseIdentifier)
    : UITableViewCell(style, reuseIdentifier) {
    setSelectionStyle(UITableViewCellSelectionStyle::None);
    setBackgroundColor(VLColorConfig::colorWithCellBackground());
    const auto frames = avatarFrames(UIScreen::mainScreen().bounds().size.width);
    for (long place = 0; place < kPlaces; ++place) {
        const CGRect frame = frames[static_cast<size_t>(place)];
        auto avatar = std::make_shared<VLWebImageView>(frame);
        avatar->layer()->setCornerRadius(4);
        avatar->setClipsToBounds(true);
        avatar->setPlaceholder(imageFromCacheWithName("defaultImage"));
        avatar->setUserInteractionEnabled(true);
        avatar->setTag(kFirstTag + place);
        avatar->addGestureRecognizer(
            std::make_shared<UITapGestureRecognizer>([this, place](UIGestureRecognizer& tap) {
                if (tap.state() == UIGestureRecognizerStateRecognized)
                    imageClick(kFirstTag + place);
            }));
        contentView()->addSubview(avatar);
        auto caption = std::make_shared<UILabel>(
            CGRectMake(frame.origin.x, frame.origin.y + frame.size.height, frame.size.width, kCaptionHeight));
        caption->setTextAlignment(NSTextAlignment::Center);
        caption->setFont(UIFont::systemFontOfSize(13));
        caption->setTextColor(VLColorConfig::colorWithNormalOrange());
        caption->setText(kEmptyPlace);
        contentView()->addSubview(caption);
        m_avatars[static_cast<size_t>(place)] = avatar;
        m_captions[static_cast<size_t>(place)] = caption;
    }
}

double VLRankTableViewCell::cellHeight(double screenWidth) {
    // Must keep the same formula as large in avatarFrames; at 325 wide this is 145 + 44 = 189.
    return (screenWidth - 60) * 29 / 53 + 44;
}

void VLRankTableViewCell::setContent(const std::vector<std::shared_ptr<ListInfo>>& list) {
    m_list = list;
    for (size_t place = 0; place < kPlaces; ++place) {
        const auto& avatar = m_avatars[place];
        if (place < list.size() && list[place]) {
            avatar->sd_setImageWithURL(list[place]->imageUrl.value_or(""),
                                       imageFromCacheWithName("defaultImage"), platform::kWebImageRetryFailed,
                                       nullptr, nullptr);
            m_captions[place]->setText(ModelReader::decode(list[place]->name).value_or(""));
        } else {
            // A reused cell may still show an earlier user here, so a place without an entry is
            // reset rather than skipped.
            avatar->sd_setImageWithURL("", imageFromCacheWithName("defaultImage"),
                                       platform::kWebImageRetryFailed, nullptr, nullptr);
            m_captions[place]->setText(kEmptyPlace);
        }
    }
}

void VLRankTableViewCell::imageClick(long tag) {
    // With three entries, tags 74 to 76 give 0 to 2, while 77 and 78 give 3 and 4, which the check
    // drops.
    const long index = tag - kFirstTag;
    if (index < 0 || index >= static_cast<long>(m_list.size()))
        return;
    if (auto delegate = m_delegate.lock())
        delegate->didSelectButton(m_list[static_cast<size_t>(index)]);
}
