/*
 * Shows an avatar and one line of text in a dark rounded bubble that fits its width to the text.
 * The constructor leaves the label with no size; setAvatarUrl fills it, measures it and then
 * resizes the bubble.
 */
#include "ui/Common/Views/VLBarrageItemView.h"

#include "base/Tools/GlobalFunctions.h"
#include "base/category/UIImage+Extended.h"
#include "platform/graphics/UIScreen.h"
#include "platform/net/UIImageView+WebCache.h"
#include "platform/ui/EmojiLabel.h"
#include "platform/ui/UIImageView.h"

#include <algorithm>

namespace {

constexpr double kContentTop = 6;
constexpr double kFontSize = 14;

} // namespace

VLBarrageItemView::VLBarrageItemView(CGRect frame) : UIView(frame) {
    setBackgroundColor(HexColorWithAlpha(0x000000, 127));
    layer()->setCornerRadius(kAvatarSize / 2);
    setClipsToBounds(true);
    m_avatarView = std::make_shared<UIImageView>(CGRectMake(0, 0, kAvatarSize, kAvatarSize));
    // Half the side of the square turns the picture into a circle once clipping is on.
    m_avatarView->layer()->setCornerRadius(kAvatarSize / 2);
    m_avatarView->layer()->setBorderWidth(1);
    m_avatarView->layer()->setBorderColor(UIColor::whiteColor());
    m_avatarView->setClipsToBounds(true);
    m_avatarView->setImage(imageFromCacheWithName("defaultImage"));
    addSubview(m_avatarView);
    m_contentLabel = std::make_shared<EmojiLabel>(CGRectMake(kContentLeft, kContentTop, 0, 0));
    m_contentLabel->setFont(UIFont::systemFontOfSize(kFontSize));
    m_contentLabel->setTextColor(UIColor::whiteColor());
    m_contentLabel->setNumberOfLines(1);
    addSubview(m_contentLabel);
}

void VLBarrageItemView::setAvatarUrl(const std::string& url, const std::string& content) {
    // The default picture stands in while the avatar loads.
    sd_setImageWithURL(m_avatarView, url, imageFromCacheWithName("defaultImage"));
    m_contentLabel->setText(content);
    const double screenWidth = UIScreen::mainScreen().bounds().size.width;
    // Measured after the text is set, with a width large enough that a line is not cut short.
    CGSize size =
        content.empty() ? CGSizeZero : m_contentLabel->sizeThatFits(CGSizeMake(100000, kAvatarSize));
    // Rounding up keeps the last glyph from being cropped: 80.3 becomes 81. Text wider than the
    // screen is held to the screen's width.
    size.width = std::min(std::ceil(size.width), screenWidth);
    m_contentLabel->setFrame(CGRectMake(kContentLeft, kContentTop, size.width, std::ceil(size.height)));
    // Only the width changes; position and height stay as the caller set them. Empty text leaves a
    // bubble kExtraWidth wide.
    CGRect bubble = frame();
    bubble.size.width = size.width + kExtraWidth;
    setFrame(bubble);
}
