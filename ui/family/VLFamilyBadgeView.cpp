/*
 * Shows a name with a badge, using the image view of the label it derives from as the badge's
 * picture and laying a small text label over it. setTitle makes that text label once and then
 * shows or hides picture and text together. setBadgeToFamilyGesture puts a tap on the same image
 * view, and the tap opens the home of whichever family id was set last.
 */
#include "ui/family/VLFamilyBadgeView.h"

#include "app/Root/VLBaseNavigationController.h"
#include "app/VLAppDelegate.h"
#include "app/neighbours/VLNeighbours.h"
#include "base/category/UIImage+Extended.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITapGestureRecognizer.h"

VLFamilyBadgeView::VLFamilyBadgeView(CGRect frame) : VLImageLabel(frame) {}

void VLFamilyBadgeView::setTitle(const std::string& title, const std::string& badge) {
    VLImageLabel::setTitle(title);
    setImageOnLeft(false);
    // The label has to exist before either branch below, since both use it at once.
    makeBadgeLabel();
    if (badge.empty()) {
        m_badgeLabel->setHidden(true);
        setImage(nullptr);
        return;
    }
    m_badgeLabel->setText(badge);
    m_badgeLabel->setHidden(false);
    setImage(imageFromCacheWithName(kBadgeImageName));
}

// Makes the label on the first call and returns at once on later ones, so setting a title again
// does not stack labels on the picture.
void VLFamilyBadgeView::makeBadgeLabel() {
    if (m_badgeLabel)
        return;
    m_badgeLabel = std::make_shared<UILabel>(imgView()->bounds());
    // The shadow is worked out over the badge alone, not over all the screen drawn with it.
    m_badgeLabel->setClipsToBounds(true);
    m_badgeLabel->layer()->setShadowColor(UIColor::blackColor());
    m_badgeLabel->layer()->setShadowOffset(CGSizeMake(1, 1));
    m_badgeLabel->layer()->setShadowOpacity(1);
    m_badgeLabel->setFont(UIFont::systemFontOfSize(11));
    m_badgeLabel->setTextColor(UIColor::whiteColor());
    m_badgeLabel->setTextAlignment(NSTextAlignment::Center);
    m_badgeLabel->setBackgroundColor(UIColor::clearColor());
    imgView()->addSubview(m_badgeLabel);
}

// The base takes whole points, so the fraction is dropped: 4.7 becomes 4.
void VLFamilyBadgeView::setSpaceBetweenImgAndTitle(double space) {
    VLImageLabel::setSpaceBetweenImgAndTitle(static_cast<long>(space));
}

// The recogniser is made once, so a view used again for another family still opens one page for
// each tap. An id of 0 or less leaves the recogniser in place, but its taps do nothing.
void VLFamilyBadgeView::setBadgeToFamilyGesture(int64_t familyId) {
    if (!m_tapGesture) {
        m_tapGesture =
            std::make_shared<UITapGestureRecognizer>([this](UIGestureRecognizer&) { tapGestureClick(); });
        imgView()->addGestureRecognizer(m_tapGesture);
        imgView()->setUserInteractionEnabled(true);
    }
    m_familyId = familyId;
}

bool VLFamilyBadgeView::isBadgeTappable() const {
    return m_tapGesture && m_familyId > 0 && badgeView();
}

// Gives the image view only while the badge has both its text and its picture. Before the first
// two-part setTitle, after an empty badge, or when the picture was not found, it gives null, and
// isBadgeTappable is then false.
std::shared_ptr<UIView> VLFamilyBadgeView::badgeView() const {
    if (!m_badgeLabel || m_badgeLabel->isHidden() || !imgView()->image())
        return nullptr;
    return imgView();
}

void VLFamilyBadgeView::tapGestureClick() {
    if (m_familyId <= 0)
        return;
    // Either may come back null, and the tap then has no effect.
    auto navigation = VLAppDelegate::rootNavController();
    auto family = VLNeighbours::shared().makeFamilyHomeViewController(m_familyId);
    if (navigation && family)
        navigation->pushViewController(family, true);
}

void VLFamilyBadgeView::layoutSubviews() {
    // The base goes first because it lays out the image view, whose bounds the text label then
    // takes.
    VLImageLabel::layoutSubviews();
    if (m_badgeLabel)
        m_badgeLabel->setFrame(imgView()->bounds());
}
