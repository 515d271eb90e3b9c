#include "ui/family/VLFamilyBadgeView.h"

#include "app/Root/VLBaseNavigationController.h"
#include "app/VLAppDelegate.h"
#include "app/neighbours/VLNeighbours.h"
#include "base/VLColorConfig.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITapGestureRecognizer.h"

#include <algorithm>

VLFamilyBadgeView::VLFamilyBadgeView()
    : m_titleLabel(std::make_shared<UILabel>()), m_badgeLabel(std::make_shared<UILabel>()) {
    m_titleLabel->setBackgroundColor(UIColor::clearColor());
    m_badgeLabel->setFont(UIFont::systemFontOfSize(11));
    m_badgeLabel->setTextColor(UIColor::whiteColor());
    m_badgeLabel->setTextAlignment(NSTextAlignment::Center);
    m_badgeLabel->setBackgroundColor(VLColorConfig::colorWithSystemHotRed());
    m_badgeLabel->layer()->setCornerRadius(3);
    m_badgeLabel->setClipsToBounds(true);
    m_badgeLabel->setHidden(true);
    m_badgeTap = std::make_shared<UITapGestureRecognizer>([this](UIGestureRecognizer&) { badgeTapped(); });
    m_badgeLabel->addGestureRecognizer(m_badgeTap);
    m_badgeLabel->setUserInteractionEnabled(false);
    addSubview(m_titleLabel);
    addSubview(m_badgeLabel);
}

void VLFamilyBadgeView::setTitle(const std::string& title, const std::string& badge) {
    m_titleLabel->setText(title);
    m_badgeLabel->setText(badge);
    m_badgeLabel->setHidden(badge.empty());
    setNeedsLayout();
}

void VLFamilyBadgeView::setSpaceBetweenImgAndTitle(double space) {
    m_space = space;
    setNeedsLayout();
}

void VLFamilyBadgeView::setAlignment(int32_t alignment) {
    m_alignment = alignment;
    setNeedsLayout();
}

void VLFamilyBadgeView::setBadgeToFamilyGesture(int64_t familyId) {
    m_familyId = familyId;
    m_badgeLabel->setUserInteractionEnabled(familyId > 0);
}

bool VLFamilyBadgeView::isBadgeTappable() const {
    return m_familyId > 0 && !m_badgeLabel->isHidden();
}

std::shared_ptr<UIView> VLFamilyBadgeView::badgeView() const {
    return m_badgeLabel->isHidden() ? nullptr : m_badgeLabel;
}

void VLFamilyBadgeView::badgeTapped() {
    if (m_familyId <= 0)
        return;
    auto navigation = VLAppDelegate::rootNavController();
    auto family = VLNeighbours::shared().makeFamilyHomeViewController(m_familyId);
    if (navigation && family)
        navigation->pushViewController(family, true);
}

// The badge keeps its whole width; a long name gives way.
void VLFamilyBadgeView::layoutSubviews() {
    CGSize size = bounds().size;
    double badgeWidth = 0;
    if (!m_badgeLabel->isHidden())
        badgeWidth = std::min(size.width, m_badgeLabel->sizeThatFits(size).width + 2 * kBadgePadding);
    const double gap = badgeWidth > 0 ? m_space : 0;
    double nameRoom = std::max(0.0, size.width - (badgeWidth > 0 ? badgeWidth + gap : 0));
    double nameWidth = std::min(nameRoom, m_titleLabel->sizeThatFits(size).width);
    const double groupWidth = nameWidth + (badgeWidth > 0 ? gap + badgeWidth : 0);
    double left = 0;
    if (m_alignment == 1)
        left = (size.width - groupWidth) / 2;
    else if (m_alignment == 2)
        left = size.width - groupWidth;
    m_titleLabel->setFrame(CGRectMake(left, 0, nameWidth, size.height));
    double badgeHeight = std::min(size.height, 16.0);
    m_badgeLabel->setFrame(
        CGRectMake(left + nameWidth + gap, (size.height - badgeHeight) / 2, badgeWidth, badgeHeight));
}
