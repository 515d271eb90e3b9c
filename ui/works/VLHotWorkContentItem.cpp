/*
 * Builds one tile's views once and refills them each time setContent() is called, so a reused row
 * can show another work. The badge box and video mark start hidden and are switched by the fill.
 * The picture loads asynchronously, is cropped to a square by coverSquare() and replaces the
 * placeholder. A tap passes the index and section stored by the last fill to the weakly held
 * delegate.
 */
#include "ui/works/VLHotWorkContentItem.h"

#include "app/neighbours/HotWorkConrtentItemDelegate.h"
#include "base/VLColorConfig.h"
#include "base/category/NSStringExtended.h"
#include "base/category/UIImage+Extended.h"
#include "base/model/OpusBaseInfo.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "ui/Common/Views/VLWebImageView.h"

#include <algorithm>

namespace {

constexpr double kBadgeFontSize = 10;
constexpr unsigned kBadgeGreen = 0x40DD9D;

// Splits the packed colour into channels from 0 to 1: 0x40, 0xDD and 0x9D are 64, 221 and 157,
// giving about 0.25, 0.87 and 0.62.
UIColor badgeGreen() {
    return UIColor::colorWithRed(((kBadgeGreen >> 16) & 0xFF) / 255.0, ((kBadgeGreen >> 8) & 0xFF) / 255.0,
                                 (kBadgeGreen & 0xFF) / 255.0, 1);
}

} // namespace

VLHotWorkContentItem::VLHotWorkContentItem(CGRect frame) : UIButton(frame) {
    setBackgroundColor(UIColor::whiteColor());

    m_workImageView = std::make_shared<VLWebImageView>();
    m_workImageView->setClipsToBounds(true);
    // This mode stretches whatever it is given; a cover keeps its proportions because
    // coverSquare() has already made it square.
    m_workImageView->setContentMode(UIViewContentMode::ScaleToFill);
    m_workImageView->setPlaceholder(imageFromCacheWithName("s_hotwork_threeItem_default"));
    addSubview(m_workImageView);

    m_badgeBgView = std::make_shared<UIView>();
    m_badgeBgView->setBackgroundColor(badgeGreen());
    m_badgeBgView->setHidden(true);
    m_badgeLabel = std::make_shared<UILabel>();
    m_badgeLabel->setFont(UIFont::systemFontOfSize(kBadgeFontSize));
    m_badgeLabel->setTextColor(UIColor::whiteColor());
    m_badgeLabel->setTextAlignment(NSTextAlignment::Center);
    m_badgeLabel->setShadowColor(UIColor::colorWithWhite(0, 0.3));
    m_badgeLabel->setShadowOffset({0, 0.5});
    m_badgeBgView->addSubview(m_badgeLabel);
    addSubview(m_badgeBgView);

    m_workName = std::make_shared<UILabel>();
    m_workName->setFont(UIFont::systemFontOfSize(13));
    m_workName->setTextColor(VLColorConfig::colorWithFont());
    addSubview(m_workName);
    m_authorName = std::make_shared<UILabel>();
    m_authorName->setFont(UIFont::systemFontOfSize(11));
    m_authorName->setTextColor(VLColorConfig::colorWithUserName());
    addSubview(m_authorName);

    m_MVImg = std::make_shared<UIImageView>(imageFromCacheWithName("play"));
    m_MVImg->setHidden(true);
    addSubview(m_MVImg);

    addTarget(
        this, [this](UIControl&, UIEvent*) { tapped(); }, UIControlEventTouchUpInside);
}

void VLHotWorkContentItem::setContent(const std::shared_ptr<OpusBaseInfo>& work, int64_t hotWorkIndex,
                                      int64_t section, bool showBadge) {
    m_hotWorkIndex = hotWorkIndex;
    m_section = section;
    // This also brings back a tile that an earlier empty fill had hidden. With no work the old
    // texts and picture stay in place unseen until the next fill overwrites them.
    setHidden(!work);
    if (!work)
        return;
    // The parameter hides the method of the same name, hence the explicit this.
    if (showBadge && work->badge && !work->badge->empty())
        this->showBadge(*work->badge);
    else
        m_badgeBgView->setHidden(true);
    m_authorName->setText(work->username.value_or(""));
    m_MVImg->setHidden(!work->isVideo);
    m_workName->setText(work->title.value_or(""));
    loadPicture(work->workImageUrl.value_or(""));
}

// Call it after setContent(), which sets the mark again from the work's own flag.
void VLHotWorkContentItem::setHasMV(bool hasMV) {
    if (!hasMV)
        m_MVImg->setHidden(true);
}

void VLHotWorkContentItem::showBadge(const std::string& text) {
    // The very wide limit keeps the text on one line, so the result is its natural width.
    // layoutSubviews() derives the box from it, which is why a new layout is requested below.
    m_badgeTextWidth =
        boundingRectWithSize(text, CGSizeMake(1e6, kBadgeHeight), UIFont::systemFontOfSize(kBadgeFontSize), 0)
            .size.width;
    m_badgeLabel->setText(text);
    m_badgeBgView->setHidden(false);
    setNeedsLayout();
}

void VLHotWorkContentItem::loadPicture(const std::string& url) {
    // The load may outlast the tile, so the handler holds it weakly. The cast back is valid
    // because the pointer was taken from this very tile.
    std::weak_ptr<UIResponder> weakSelf = weak_from_this();
    m_workImageView->sd_setImageWithURL(
        url, imageFromCacheWithName("s_hotwork_threeItem_default"), platform::kWebImageRetryFailed, nullptr,
        [weakSelf](const std::shared_ptr<UIImage>& image, const NSErrorPtr&, platform::WebImageCacheType,
                   const std::string&) {
            auto self = std::static_pointer_cast<VLHotWorkContentItem>(weakSelf.lock());
            // On a failed load the image view keeps what it already shows.
            if (!self || !image)
                return;
            self->m_workImageView->setImage(coverSquare(image, self->bounds().size.width));
        });
}

// The larger of the two scales makes the picture fill the square both ways. For a side of 100, a
// 200 by 300 picture scales by 0.5 to 100 by 150 and its lowest 50 points fall outside; a 300 by
// 200 one becomes 150 by 100, drawn from x = -25, and loses 25 points on each side.
std::shared_ptr<UIImage> VLHotWorkContentItem::coverSquare(const std::shared_ptr<UIImage>& picture,
                                                           double side) {
    const CGSize size = picture ? picture->size() : CGSizeZero;
    // Guards the divisions below and an empty canvas; a tile not yet sized gets the picture back
    // uncropped.
    if (side <= 0 || size.width <= 0 || size.height <= 0)
        return picture;
    const double scale = std::max(side / size.height, side / size.width);
    const double width = size.width * scale, height = size.height * scale;
    // A scale of 0 means the screen's own, so the square stays sharp. The image must be taken
    // before the context is ended, and each begin needs its end.
    UIGraphicsBeginImageContextWithOptions({side, side}, true, 0);
    picture->drawInRect(CGRectMake((side - width) / 2, 0, width, height));
    auto covered = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return covered;
}

void VLHotWorkContentItem::tapped() {
    if (auto delegate = m_delegate.lock())
        delegate->didSelectWithIndex(m_hotWorkIndex, m_section);
}

// Everything hangs on the tile's width. At 120 points with badge text 18 wide, the box is 28 wide
// at x = 91, y = 104, and the text lines start at y = 123 and 143.
void VLHotWorkContentItem::layoutSubviews() {
    UIButton::layoutSubviews();
    const double width = bounds().size.width;
    m_workImageView->setFrame(CGRectMake(0, 0, width, width));
    const double badgeWidth = m_badgeTextWidth + kBadgeTextPadding;
    m_badgeBgView->setFrame(CGRectMake(width - badgeWidth - kBadgeMargin, width - kBadgeHeight - kBadgeMargin,
                                       badgeWidth, kBadgeHeight));
    m_badgeLabel->setFrame(CGRectMake(0, 0, badgeWidth, kBadgeHeight));
    m_MVImg->setFrame(CGRectMake(width - kMarkWidth, 0, kMarkWidth, kMarkHeight));
    // A tile with no size yet would otherwise get a negative text width.
    const double textWidth = std::max(0.0, width - 2 * kTextLeft);
    m_workName->setFrame(CGRectMake(kTextLeft, width + 3, textWidth, kLineHeight));
    m_authorName->setFrame(CGRectMake(kTextLeft, width + 3 + kLineHeight, textWidth, kLineHeight));
}
