/*
 * Shows two levels as badges beside their captions, followed by a name for the second level. The
 * constructor builds the three labels once, and updateHotLevel then only replaces their images and
 * text, so it can be called repeatedly. Each level passes through badgeLevel before any lookup.
 */
#include "ui/Common/Views/VLUserPopularView.h"

#include "base/Tools/VLGlobalFunc.h"
#include "platform/ui/UILabel.h"
#include "ui/Common/Views/VLImageLabel.h"

#include <algorithm>

namespace {

constexpr double kLevelWidth = 70;
// The wealth label starts inside the popularity label, as the strip is drawn.
constexpr double kWealthLeft = 65;
// The wealth label spans 65 to 135, so the name label starts ten points before its end.
constexpr double kWealthNameLeft = 125;
constexpr double kPopularFontSize = 12;

// Clamps before narrowing, since long may have 32 bits: 5,000,000,000 becomes 1,000,000 rather
// than an unrelated number, and -3 becomes 0.
long badgeLevel(int64_t level) {
    return static_cast<long>(std::clamp<int64_t>(level, 0, 1000000));
}

} // namespace

VLUserPopularView::VLUserPopularView(CGRect frame) : UIView(frame) {
    initSubViews();
}

void VLUserPopularView::initSubViews() {
    m_hotImageLabel = makeLevelLabel(0, "人气:");
    m_wealthImageLabel = makeLevelLabel(kWealthLeft, "财富:");
    m_wealthNameLabel =
        std::make_shared<UILabel>(CGRectMake(kWealthNameLeft, 0, kLevelWidth, frame().size.height));
    m_wealthNameLabel->setFont(UIFont::systemFontOfSize(kPopularFontSize));
    addSubview(m_wealthNameLabel);
}

std::shared_ptr<VLImageLabel> VLUserPopularView::makeLevelLabel(double left, const char* title) {
    auto label = std::make_shared<VLImageLabel>(CGRectMake(left, 0, kLevelWidth, frame().size.height));
    label->setTitle(std::string(title));
    label->setImageOnLeft(false);
    label->setFont(UIFont::systemFontOfSize(kPopularFontSize));
    addSubview(label);
    return label;
}

void VLUserPopularView::updateHotLevel(int64_t hotLevel, int64_t wealthLevel) {
    const CGSize badge = {kBadgeSide, kBadgeSide};
    m_hotImageLabel->setImage(VLGlobalFunc::getImageWithHotlevel(badgeLevel(hotLevel)), badge);
    m_wealthImageLabel->setImage(VLGlobalFunc::getImageWithRichlevel(badgeLevel(wealthLevel)), badge);
    // A level without a name sets empty text, which clears the name left by an earlier update.
    m_wealthNameLabel->setText(
        VLGlobalFunc::richLevelNameWithRichLevel(badgeLevel(wealthLevel)).value_or(""));
}
