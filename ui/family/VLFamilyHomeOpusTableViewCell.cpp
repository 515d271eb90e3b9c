/*
 * Shows one work with its user's picture and name, its time, a summary view and an intro text in a
 * bubble whose height follows the text. updateCellWithData stores the record, fills the views and
 * asks for a layout. The row height from heightForHomeOpusWithOpusData and the frames from
 * layoutSubviews both rest on introHeight, so the two must keep the same text, font and margins.
 * Taps read ids from m_opusInfo and go to the delegate, which also decides whether the manage
 * button appears and so must be set before the row is filled.
 */
#include "ui/family/VLFamilyHomeOpusTableViewCell.h"

#include "app/neighbours/IVLOpusView.h"
#include "app/neighbours/VLNeighbours.h"
#include "base/Tools/GlobalFunctions.h"
#include "base/VLColorConfig.h"
#include "base/category/NSStringExtended.h"
#include "base/category/UIImage+Extended.h"
#include "base/model/OpusInfo.h"
#include "platform/graphics/UIImage.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "ui/Common/Views/VLWebImageView.h"
#include "ui/family/VLFamilyImages.h"

namespace {

// Used by the label and by introHeight; a different size in either would cut the text off or leave
// a gap.
constexpr double kIntroFontSize = 12;

} // namespace

VLFamilyHomeOpusTableViewCell::VLFamilyHomeOpusTableViewCell(UITableViewCellStyle style,
                                                             const std::string& reuseIdentifier)
    : VLBaseTableViewCell(style, reuseIdentifier) {
    setBackgroundColor(UIColor::clearColor());
    setSeparatorLineHidden(false);
    auto headTap = [this](UIGestureRecognizer&) { headClicked(); };

    m_userHeadImageView = std::make_shared<VLWebImageView>();
    m_userHeadImageView->layer()->setCornerRadius(20);
    m_userHeadImageView->layer()->setBorderColor(UIColor::whiteColor());
    m_userHeadImageView->layer()->setBorderWidth(1);
    m_userHeadImageView->setPlaceholder(imageFromCacheWithName("defaultImage"));
    m_userHeadImageView->setUserInteractionEnabled(true);
    m_userHeadImageView->addGestureRecognizer(std::make_shared<UITapGestureRecognizer>(headTap));
    contentView()->addSubview(m_userHeadImageView);

    m_nameLabel = std::make_shared<UILabel>();
    m_nameLabel->setTextColor(VLColorConfig::colorWithFamilyName());
    m_nameLabel->setFont(UIFont::systemFontOfSize(15));
    m_nameLabel->setText("作品名称");
    m_nameLabel->setUserInteractionEnabled(true);
    m_nameLabel->addGestureRecognizer(std::make_shared<UITapGestureRecognizer>(headTap));
    contentView()->addSubview(m_nameLabel);

    m_timeLabel = std::make_shared<UILabel>();
    m_timeLabel->setFont(UIFont::systemFontOfSize(11));
    m_timeLabel->setTextAlignment(NSTextAlignment::Right);
    m_timeLabel->setTextColor(HexColor(0x8D8D8D));
    m_timeLabel->setText("时间");
    contentView()->addSubview(m_timeLabel);

    m_opusView = VLNeighbours::shared().makeOpusView(CGRectZero, 1);
    m_opusView->setUserInteractionEnabled(true);
    m_opusView->addGestureRecognizer(std::make_shared<UITapGestureRecognizer>([this](UIGestureRecognizer&) {
        auto delegate = m_delegate.lock();
        if (delegate && m_opusInfo)
            delegate->opusViewClick(m_opusInfo->kid);
    }));
    contentView()->addSubview(m_opusView);

    m_introLabelBgView =
        std::make_shared<UIImageView>(VLFamilyImages::stretchedAboutCentre("family_home_opus_intro_bg"));
    contentView()->addSubview(m_introLabelBgView);
    m_introLabel = std::make_shared<UILabel>();
    m_introLabel->setFont(UIFont::systemFontOfSize(kIntroFontSize));
    m_introLabel->setNumberOfLines(0);
    m_introLabel->setLineBreakMode(NSLineBreakMode::ByCharWrapping);
    m_introLabel->setTextColor(HexColor(0x6B675B));
    m_introLabelBgView->addSubview(m_introLabel);

    m_manageButton = UIButton::buttonWithType(UIButtonType::System);
    m_manageButton->setTitle("管理", UIControlStateNormal);
    m_manageButton->setTitleColor(VLColorConfig::colorWithSystemHotRed(), UIControlStateNormal);
    // The disabled state carries its own title and colour, so updateCellWithData switches the
    // wording by setEnabled alone.
    m_manageButton->setTitle("已推荐", UIControlStateDisabled);
    m_manageButton->setTitleColor(VLColorConfig::colorWithLightGray(), UIControlStateDisabled);
    m_manageButton->titleLabel()->setFont(UIFont::systemFontOfSize(12));
    m_manageButton->addTarget(
        this,
        [this](UIControl&, UIEvent*) {
            auto delegate = m_delegate.lock();
            if (delegate && m_opusInfo)
                delegate->manageButtonClickCell(*this, m_opusInfo->kid);
        },
        UIControlEventTouchUpInside);
    contentView()->addSubview(m_manageButton);
}

std::string VLFamilyHomeOpusTableViewCell::introText(const OpusInfo& work) {
    // A missing intro and an empty one both get kLazyIntro, in the row height as well as in the
    // label.
    const std::string intro = work.intro.value_or("");
    return intro.empty() ? kLazyIntro : intro;
}

double VLFamilyHomeOpusTableViewCell::introHeight(const std::string& text, double width) {
    // Unlimited height: 0 lets the text take as many lines as it needs.
    return boundingRectWithSize(text, CGSizeMake(width, 0), UIFont::systemFontOfSize(kIntroFontSize), 0)
        .size.height;
}

double VLFamilyHomeOpusTableViewCell::heightForHomeOpusWithOpusData(const OpusInfo& work) {
    // Around the text the row needs 103 points above the bubble, 10 of padding inside it and 7
    // below, which makes 120; a 30-point text gives 150. The width is the screen's, so the result
    // fits layoutSubviews when the row is as wide as the screen.
    return introHeight(introText(work), UIScreen::mainScreen().bounds().size.width - 75) + 120;
}

bool VLFamilyHomeOpusTableViewCell::canRecommend() const {
    auto delegate = m_delegate.lock();
    return delegate && delegate->canRecHomeOpus();
}

void VLFamilyHomeOpusTableViewCell::updateCellWithData(const std::any& data) {
    const auto* record = std::any_cast<std::shared_ptr<OpusInfo>>(&data);
    if (!record || !*record)
        return;
    const OpusInfo& work = **record;
    m_userHeadImageView->sd_setImageWithURL(work.userpic.value_or(""), imageFromCacheWithName("defaultImage"),
                                            platform::kWebImageRetryFailed, nullptr, nullptr);
    m_timeLabel->setText(TimeAgoString(work.tm));
    m_nameLabel->setText(work.uname.value_or(""));
    m_introLabel->setText(introText(work));
    // The view comes from VLNeighbours, so it is filled only if it offers IVLOpusView.
    if (auto summary = std::dynamic_pointer_cast<IVLOpusView>(m_opusView))
        summary->updateWithOpusInfo(*record);
    m_opusInfo = *record;

    const bool may = canRecommend();
    m_manageButton->setHidden(!may);
    // Status 0 leaves the button active as "管理"; another status shows the disabled "已推荐".
    if (may)
        m_manageButton->setEnabled(work.status == 0);
    // The new intro may be taller or shorter than the last, which moves the bubble's lower edge,
    // the button and the separator.
    setNeedsLayout();
}

void VLFamilyHomeOpusTableViewCell::headClicked() {
    auto delegate = m_delegate.lock();
    if (delegate && m_opusInfo)
        delegate->userHeadClick(m_opusInfo->uid);
}

void VLFamilyHomeOpusTableViewCell::layoutSubviews() {
    VLBaseTableViewCell::layoutSubviews();
    const double W = bounds().size.width;
    // Measured again at the row's own width. The frames below build on one another from top to
    // bottom: name, work, bubble, then text and button, so their order must stay.
    const double u = introHeight(m_introLabel->text(), W - 75);
    m_userHeadImageView->setFrame(CGRectMake(10, 10, 40, 40));
    m_timeLabel->setFrame(CGRectMake(W - 90, 10, 80, 20));
    m_nameLabel->setFrame(CGRectMake(55, 10, W - 155, 20));
    m_opusView->setFrame(CGRectMake(55, CGRectGetMaxY(m_nameLabel->frame()) + 10, W - 65, 53));
    // With u 30 and W 375 the work view ends at 93, and the bubble runs from 103 to 143 and is 310
    // wide.
    m_introLabelBgView->setFrame(CGRectMake(55, CGRectGetMaxY(m_opusView->frame()) + 10, W - 65, u + 10));
    const CGRect bubble = m_introLabelBgView->bounds();
    // Coordinates are inside the bubble, the label's parent view. With the same numbers the
    // padding is (310 - 300) / 2 = 5 at the sides and (40 - 30) / 2 = 5 above.
    m_introLabel->setFrame(
        CGRectMake((bubble.size.width - (W - 75)) / 2, (bubble.size.height - u) / 2, W - 75, u));
    m_manageButton->setFrame(CGRectMake(CGRectGetMaxX(m_introLabelBgView->frame()) - 40,
                                        CGRectGetMaxY(m_introLabelBgView->frame()) + 5, 40, 20));
    // Allows 20 more points when the button is shown: with u 30 the button spans 148 to 168, and
    // the separator moves from 150 to 170.
    setSeparatorTop(static_cast<float>(u + 120 + (canRecommend() ? 20 : 0)));
}
