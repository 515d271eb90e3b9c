/*
 * Builds and fills a tappable picture tile with a name strip, a video flag and an optional corner
 * badge. The constructor creates the subviews once, and the update methods then refill them from
 * different records, passing the picture through loadPicture and the name straight to the label. A
 * null record leaves the tile as it was. Frames that depend on the tile's size are set in
 * layoutSubviews, while taps travel through clickEvent to a weakly held delegate.
 */
#include "ui/family/VLFamilyHeaderImageView.h"

#include "base/VLColorConfig.h"
#include "base/category/NSStringExtended.h"
#include "base/category/UIImage+Extended.h"
#include "base/model/ListInfo.h"
#include "base/model/OpusBaseInfo.h"
#include "base/model/VLFamilyInfo.h"
#include "base/model/VLMoreRankInfo.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "ui/Common/Views/VLWebImageView.h"

VLFamilyHeaderImageView::VLFamilyHeaderImageView(CGRect frame, bool showBadgeView)
    : UIView(frame), m_showBadgeView(showBadgeView) {
    setUserInteractionEnabled(true);
    // The handler holds a bare this, so the recognizer must not fire once the tile is gone.
    addGestureRecognizer(
        std::make_shared<UITapGestureRecognizer>([this](UIGestureRecognizer&) { clickEvent(); }));
    // The corner badge reaches past the tile's top left.
    setClipsToBounds(false);

    m_webImageView = std::make_shared<VLWebImageView>();
    m_webImageView->layer()->setCornerRadius(3);
    // The tile itself does not clip, so the picture has to clip its own content for the rounded
    // corners to show.
    m_webImageView->setClipsToBounds(true);
    m_webImageView->setPlaceholder(imageFromCacheWithName("defaultImage"));

    m_badgeImageView = std::make_shared<UIImageView>(imageFromCacheWithName("family_level_day_top"));
    // Set only here, as layoutSubviews leaves the badge alone. In the tile's coordinates it spans
    // x from -10 to 55 and y from -20 to 45, whatever the tile's size.
    m_badgeImageView->setFrame(CGRectMake(-10, -20, 65, 65));
    m_badgeImageView->setHidden(!m_showBadgeView);

    auto strip = imageFromCacheWithName("family_header_name_tint_bg");
    m_nameBackgroundView =
        std::make_shared<UIImageView>(strip ? strip->stretchableImageWithLeftCapWidth(25, 19) : nullptr);

    m_nameLabel = std::make_shared<UILabel>();
    m_nameLabel->setText(kEmptyName);
    m_nameLabel->setTextAlignment(NSTextAlignment::Left);
    m_nameLabel->setFont(UIFont::systemFontOfSize(12));
    m_nameLabel->setTextColor(UIColor::whiteColor());
    m_nameLabel->setBackgroundColor(UIColor::clearColor());
    m_nameLabel->setShadowColor(VLColorConfig::colorWithFont());
    m_nameLabel->setShadowOffset(CGSizeMake(1, 1));

    m_videoFlagView = std::make_shared<UIImageView>(imageFromCacheWithName("opus_ismvflag"));
    m_videoFlagView->setHidden(true);

    // The order sets the stacking: the picture lies lowest and the name must come after its strip,
    // or the strip would cover the text.
    addSubview(m_webImageView);
    addSubview(m_badgeImageView);
    addSubview(m_nameBackgroundView);
    addSubview(m_nameLabel);
    addSubview(m_videoFlagView);
}

// A missing URL still goes to the loader, as an empty string, so a refill never skips the call.
// The retry flag lets a URL that failed before be tried again.
void VLFamilyHeaderImageView::loadPicture(const std::optional<std::string>& url) {
    m_webImageView->sd_setImageWithURL(url.value_or(""), imageFromCacheWithName("defaultImage"),
                                       platform::kWebImageRetryFailed, nullptr, nullptr);
}

// Leaves the video flag untouched, so a tile that showed a work before keeps that work's flag
// state.
void VLFamilyHeaderImageView::updateUIWithFamilyInfo(const std::shared_ptr<VLFamilyInfo>& family) {
    if (!family)
        return;
    loadPicture(family->fpic);
    m_nameLabel->setText(family->fname.value_or(""));
    if (m_showBadgeView) {
        m_badgeImageView->setImage(imageFromCacheWithName("family_level_day_top"));
        m_badgeImageView->setHidden(false);
        setNeedsLayout();
    }
}

void VLFamilyHeaderImageView::updateUIWithMoreRankInfo(const std::shared_ptr<VLMoreRankInfo>& rank) {
    if (!rank)
        return;
    loadPicture(rank->upic);
    m_nameLabel->setText(rank->uname.value_or(""));
}

void VLFamilyHeaderImageView::updateUIWithListInfo(const std::shared_ptr<OpusBaseInfo>& work) {
    if (!work)
        return;
    // Both the picture address and the title are stored encoded. A title that does not decode
    // becomes an empty name.
    loadPicture(stringDecode(work->workImageUrl.value_or("")));
    m_nameLabel->setText(stringDecode(work->title.value_or("")).value_or(""));
    m_videoFlagView->setHidden(!work->isVideo);
}

void VLFamilyHeaderImageView::updateUIWithListInfo(const std::shared_ptr<ListInfo>& entry) {
    if (!entry)
        return;
    loadPicture(entry->imageUrl);
    m_nameLabel->setText(entry->name.value_or(""));
    // Set explicitly because the same tile may have shown a video work before.
    m_videoFlagView->setHidden(true);
}

void VLFamilyHeaderImageView::clearUIWithListInfoType(int32_t type) {
    // Stops a load still on its way from filling the emptied tile.
    m_webImageView->sd_setImageWithURL("", nullptr, 0, nullptr, nullptr);
    if (type == 0) {
        m_webImageView->setPlaceholder(imageFromCacheWithName("s_hotwork_threeItem_default"));
        m_videoFlagView->setHidden(true);
    } else {
        m_webImageView->setPlaceholder(imageFromCacheWithName("defaultImage"));
    }
    // Leaves the name blank; kEmptyName is put in only by the constructor.
    m_nameLabel->setText("");
}

// Locking keeps the delegate alive during the call; if it has gone, the tap does nothing.
void VLFamilyHeaderImageView::clickEvent() {
    if (auto delegate = m_delegate.lock())
        delegate->clickEvent(*this);
}

void VLFamilyHeaderImageView::layoutSubviews() {
    const double W = bounds().size.width, H = bounds().size.height;
    m_webImageView->setFrame(bounds());
    // For a tile 100 high the name runs from y 84 to 96 and its strip from 71 to 99. The strip's
    // place is taken from the name's frame, so the name must be set first.
    m_nameLabel->setFrame(CGRectMake(4, H - 16, W - 8, 12));
    m_nameBackgroundView->setFrame(CGRectMake(1, m_nameLabel->frame().origin.y - 13, W - 2, 28));
    m_videoFlagView->setFrame(CGRectMake(W - 34, 0, 34, 18));
}
