#include "ui/family/VLFamilyBadgeView.h"

#include "base/VLColorConfig.h"
#include "platform/ui/UILabel.h"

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
    addSubview(m_titleLabel);
    addSubview(m_badgeLabel);
}

void VLFamilyBadgeView::setTitle(const std::string& title, const std::string& badge) {
    m_titleLabel->setText(title);
    m_badgeLabel->setText(badge);
    m_badgeLabel->setHidden(badge.empty());
    setNeedsLayout();
}

// The badge keeps its whole width; a long name gives way.
void VLFamilyBadgeView::layoutSubviews() {
    CGSize size = bounds().size;
    double badgeWidth = 0;
    if (!m_badgeLabel->isHidden())
        badgeWidth = std::min(size.width, m_badgeLabel->sizeThatFits(size).width + 2 * kBadgePadding);
    double nameRoom = std::max(0.0, size.width - (badgeWidth > 0 ? badgeWidth + kBadgeGap : 0));
    double nameWidth = std::min(nameRoom, m_titleLabel->sizeThatFits(size).width);
    m_titleLabel->setFrame(CGRectMake(0, 0, nameWidth, size.height));
    double badgeHeight = std::min(size.height, 16.0);
    m_badgeLabel->setFrame(
        CGRectMake(nameWidth + kBadgeGap, (size.height - badgeHeight) / 2, badgeWidth, badgeHeight));
}
