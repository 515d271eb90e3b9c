/*
 * Lays out a card of fixed height and lets only the introduction under it vary. The constructor
 * builds every subview once through initViews; later, updateUIWithOpusInfo fills the singer part
 * and updateUIWithOpusDetailInfo the counters and follow state, in either order. Live increments
 * pass through increaseLabelCountWithType, which reads the present number back from the counter
 * view and obeys switches that the detail update can turn off. All four buttons end in
 * btnClickEvent, which finds the receiver by comparing button addresses. The static heightForIntro
 * gives the row height and also sizes the introduction label, so the two agree.
 */
#include "ui/works/VLUserInfoTableViewCell.h"

#include "app/neighbours/IVLFamilyBadgeView.h"
#include "app/neighbours/VLNeighbours.h"
#include "base/Tools/GlobalFunctions.h"
#include "base/Tools/VLGlobalFunc.h"
#include "base/VLColorConfig.h"
#include "base/category/NSStringExtended.h"
#include "base/model/OpusInfo.h"
#include "platform/foundation/Json.h"
#include "platform/graphics/UIImage.h"
#include "platform/graphics/UIScreen.h"
#include "platform/net/UIButton+WebCache.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "ui/Common/Views/VLImageLabel.h"
#include "ui/works/VLWorkPopularView.h"

#include <algorithm>

namespace {

constexpr double kPhotoSize = 60;
constexpr double kMargin = 10;
constexpr double kUserInfoTextLeft = kMargin + kPhotoSize + kMargin;
constexpr double kUserInfoButtonWidth = 69;
constexpr double kUserInfoButtonHeight = 30;
// Two buttons of 69 with a gap of 10 take 148, and 10 more stay free at the right edge: 158.
// Changing the button width or the margin means changing this too.
constexpr double kFollowFromRight = 158;
// Must stay below both the photo, which ends at 70, and the sing button, which ends at 10 + 30 + 8
// + 30 = 78.
constexpr double kCountersTop = 90;
constexpr double kUserInfoCountersHeight = 12;
constexpr double kUserInfoGap = 8;
constexpr unsigned kIntroGrey = 0x8E8E8E;

// Used both to measure the introduction and as its label's width; if the two differed, the text
// would wrap differently from its measurement.
double introWidth() {
    return screenWidth() - 2 * kMargin;
}

} // namespace

VLUserInfoTableViewCell::VLUserInfoTableViewCell(const std::string& reuseIdentifier)
    : UITableViewCell(UITableViewCellStyle::Default, reuseIdentifier) {
    setSelectionStyle(UITableViewCellSelectionStyle::None);
    initViews();
}

double VLUserInfoTableViewCell::heightForIntro(const std::string& intro) {
    // The huge height leaves the width as the one limit, so the text wraps and its full height
    // comes back; the cap is applied below.
    const CGRect needed = boundingRectWithSize(intro, CGSizeMake(introWidth(), 100000),
                                               UIFont::systemFontOfSize(kIntroFontSize), 0);
    // Rounding up keeps a fraction of a point from clipping the last line: 33.4 becomes 34 and the
    // row 34 + 131 = 165. An introduction taller than 999 gives a row of 1130.
    return std::min(std::ceil(needed.size.height), kMaxIntroHeight) + kHeightWithoutIntro;
}

void VLUserInfoTableViewCell::initViews() {
    const double width = screenWidth();
    // What is left between the photo and the buttons, less a gap of 5: on a screen 320 wide, 320 -
    // 80 - 158 - 5 = 77.
    const double textWidth = width - kUserInfoTextLeft - kFollowFromRight - 5;
    m_userPhotoBtn = std::make_shared<UIButton>(CGRectMake(kMargin, kMargin, kPhotoSize, kPhotoSize));
    m_userPhotoBtn->layer()->setCornerRadius(kPhotoSize / 2);
    m_userPhotoBtn->setClipsToBounds(true);
    m_userPhotoBtn->setImage(UIImage::imageNamed("defaultImage"), UIControlStateNormal);
    m_userPhotoBtn->addTarget(
        this, [this](UIControl&, UIEvent*) { btnClickEvent(*m_userPhotoBtn); }, UIControlEventTouchUpInside);
    contentView()->addSubview(m_userPhotoBtn);

    m_userNameLabel = std::make_shared<UILabel>(CGRectMake(kUserInfoTextLeft, 12, textWidth, 18));
    m_userNameLabel->setFont(UIFont::systemFontOfSize(14));
    m_userNameLabel->setTextColor(VLColorConfig::colorWithFamilyName());
    contentView()->addSubview(m_userNameLabel);

    // The badge sits under the name: beside it the name would leave no room on a narrow screen.
    m_familyBadgeView = VLNeighbours::shared().makeFamilyBadgeView();
    // Without a badge from the factory, a plain view takes its place, so the frame and subview
    // calls need no null check. showFamilyBadge later tells the two apart by a cast.
    if (!m_familyBadgeView)
        m_familyBadgeView = std::make_shared<UIView>();
    m_familyBadgeView->setFrame(CGRectMake(kUserInfoTextLeft, 32, 100, 20));
    contentView()->addSubview(m_familyBadgeView);

    m_userHotLevelView = std::make_shared<VLImageLabel>(CGRectMake(kUserInfoTextLeft, 56, textWidth, 15));
    m_userHotLevelView->setImageOnLeft(false);
    m_userHotLevelView->setFont(UIFont::systemFontOfSize(12));
    m_userHotLevelView->setTitleColor(HexColor(kIntroGrey));
    m_userHotLevelView->setTitle(std::string("人气等级:"));
    contentView()->addSubview(m_userHotLevelView);

    const double followLeft = width - kFollowFromRight;
    m_followBtn = makeRoundButton(CGRectMake(followLeft, kMargin, kUserInfoButtonWidth, kUserInfoButtonHeight), "关注",
                                  "nowplaying_payatt_no");
    m_sendMsgBtn =
        makeRoundButton(CGRectMake(followLeft + kUserInfoButtonWidth + kMargin, kMargin, kUserInfoButtonWidth, kUserInfoButtonHeight),
                        "发消息", "nowplaying_sendmsg");
    // Spans the two buttons above it, 2 * 69 + 10 = 148, so the right edges line up. The null icon
    // leaves it with a title alone.
    m_singBtn = makeRoundButton(
        CGRectMake(followLeft, kMargin + kUserInfoButtonHeight + kUserInfoGap, 2 * kUserInfoButtonWidth + kMargin, kUserInfoButtonHeight),
        "我也要唱", nullptr);
    m_singBtn->titleLabel()->setFont(UIFont::systemFontOfSize(14));

    m_popularView = std::make_shared<VLWorkPopularView>(CGRectMake(18, kCountersTop, 240, kUserInfoCountersHeight));
    m_popularView->setFont(UIFont::systemFontOfSize(10));
    contentView()->addSubview(m_popularView);

    m_lineImageView =
        std::make_shared<UIImageView>(CGRectMake(0, kCountersTop + kUserInfoCountersHeight + kUserInfoGap, width, 1));
    m_lineImageView->setImage(UIImage::imageNamed("m_separator_line"));
    contentView()->addSubview(m_lineImageView);

    // Placed from the separator's frame, so the separator must be built first: it starts at 90 +
    // 12 + 8 = 110, ends at 111, and the introduction begins at 119. Of the 131 in
    // kHeightWithoutIntro, 12 are thus left below the text. The height stays 0 until
    // adjustsIntroLabelSize runs.
    m_introInfoLabel = std::make_shared<UILabel>(
        CGRectMake(kMargin, CGRectGetMaxY(m_lineImageView->frame()) + kUserInfoGap, introWidth(), 0));
    m_introInfoLabel->setFont(UIFont::systemFontOfSize(kIntroFontSize));
    m_introInfoLabel->setTextColor(HexColor(kIntroGrey));
    m_introInfoLabel->setTextAlignment(NSTextAlignment::Left);
    // Zero lifts the limit on lines, so the frame's height decides how much text fits; the tail is
    // cut when the text needs more than the 999 cap.
    m_introInfoLabel->setNumberOfLines(0);
    m_introInfoLabel->setLineBreakMode(NSLineBreakMode::ByTruncatingTail);
    contentView()->addSubview(m_introInfoLabel);
}

std::shared_ptr<UIButton> VLUserInfoTableViewCell::makeRoundButton(CGRect frame, const std::string& title,
                                                                   const char* icon) {
    auto button = std::make_shared<UIButton>(frame);
    const UIColor red = VLColorConfig::colorWithSystemHotRed();
    button->layer()->setBorderWidth(1);
    button->layer()->setBorderColor(red);
    // Half the button height of 30, which makes the ends full half circles; the two must change
    // together.
    button->layer()->setCornerRadius(15);
    button->setTitle(title, UIControlStateNormal);
    button->setTitleColor(red, UIControlStateNormal);
    button->titleLabel()->setFont(UIFont::systemFontOfSize(12));
    if (icon)
        button->setImage(UIImage::imageNamed(icon), UIControlStateNormal);
    // The action captures a plain pointer because the button holds its own action: a shared_ptr in
    // there would keep the button alive in a cycle.
    UIButton* raw = button.get();
    button->addTarget(
        this, [this, raw](UIControl&, UIEvent*) { btnClickEvent(*raw); }, UIControlEventTouchUpInside);
    contentView()->addSubview(button);
    return button;
}

void VLUserInfoTableViewCell::btnClickEvent(const UIButton& button) {
    // The card holds its delegate weakly, so this is null once the delegate is gone, and the casts
    // below then yield null and drop the tap. The small interfaces do not derive from the delegate
    // base, so a receiver must inherit from both for the cast across to succeed.
    auto delegate = m_delegate.lock();
    if (&button == m_sendMsgBtn.get()) {
        if (auto target = std::dynamic_pointer_cast<VLUserInfoSendMsgDelegate>(delegate))
            target->sendMsgBtnClick();
    } else if (&button == m_userPhotoBtn.get()) {
        if (auto target = std::dynamic_pointer_cast<VLUserInfoUserPhotoDelegate>(delegate))
            target->userPhotoBtnClick();
    } else if (&button == m_singBtn.get()) {
        if (auto target = std::dynamic_pointer_cast<VLUserInfoSingDelegate>(delegate))
            target->singBtnClick();
    } else if (&button == m_followBtn.get()) {
        if (auto target = std::dynamic_pointer_cast<VLUserInfoPayattDelegate>(delegate))
            target->payattBtnClick();
    }
}

void VLUserInfoTableViewCell::updateUIWithOpusInfo(const std::shared_ptr<OpusInfo>& opus) {
    m_opuseInfo = opus;
    // Without a work the texts are emptied and the level is hidden, and the introduction is
    // measured again so that its label does not keep the old height.
    if (!opus) {
        m_userNameLabel->setText("");
        showFamilyBadge("", 0);
        m_userHotLevelView->setHidden(true);
        m_introInfoLabel->setText("");
        adjustsIntroLabelSize();
        return;
    }
    // Undoes the hiding done for a null work, since the same card can be filled again.
    m_userHotLevelView->setHidden(false);
    m_userNameLabel->setText(opus->uname.value_or(""));
    showFamilyBadge(opus->fbadge.value_or(""), opus->fid);
    m_userHotLevelView->setImage(VLGlobalFunc::getImageWithHotlevel(static_cast<long>(opus->hotlevel)),
                                 CGSizeMake(15, 15));
    // The default picture stands in until the singer's own has loaded.
    sd_setImageWithURL(m_userPhotoBtn, opus->userpic.value_or(""), UIControlStateNormal,
                       UIImage::imageNamed("defaultImage"));
    m_introInfoLabel->setText(opus->intro.value_or(""));
    adjustsIntroLabelSize();
}

void VLUserInfoTableViewCell::showFamilyBadge(const std::string& badge, int64_t familyId) {
    auto view = std::dynamic_pointer_cast<IVLFamilyBadgeView>(m_familyBadgeView);
    if (!view)
        return;
    // Family ids start at 1; anything lower means no family, so both texts are cleared.
    if (familyId < 1) {
        view->setTitle("", "");
        return;
    }
    // The first text is the name, left empty because m_userNameLabel already shows it on this
    // card.
    view->setTitle("", badge);
    view->setBadgeToFamilyGesture(familyId);
}

void VLUserInfoTableViewCell::adjustsIntroLabelSize() {
    CGRect frame = m_introInfoLabel->frame();
    // heightForIntro returns the whole row, so the card's share is taken off again: 165 - 131 =
    // 34. Going through it keeps the label under the same rounding and cap as the row.
    frame.size.height = heightForIntro(m_introInfoLabel->text()) - kHeightWithoutIntro;
    m_introInfoLabel->setFrame(frame);
    setNeedsLayout();
}

void VLUserInfoTableViewCell::updateUIWithOpusDetailInfo(const nlohmann::json& detail) {
    const int64_t plays = platform::Json::getInt64(detail, "play");
    const int64_t gifts = platform::Json::getInt64(detail, "gift");
    const int64_t comments = platform::Json::getInt64(detail, "comment");
    const int64_t forwards = platform::Json::getInt64(detail, "trans");
    // A switch once off stays off for the card's life, also for later works.
    m_enableListenIncrease = m_enableListenIncrease && plays <= kLiveCountLimit;
    // The limit itself still counts: 9999 leaves the switch on, 10000 turns it off. The test is
    // made on loaded totals alone, so increments do not flip a switch.
    m_enableGiftIncrease = m_enableGiftIncrease && gifts <= kLiveCountLimit;
    m_enableCommentIncrease = m_enableCommentIncrease && comments <= kLiveCountLimit;
    m_enableForwardIncrease = m_enableForwardIncrease && forwards <= kLiveCountLimit;
    // Loaded totals are shown whatever the switches say; those hold back increments only.
    m_popularView->setListenCount(plays);
    m_popularView->setGiftCount(gifts);
    m_popularView->setCommentCount(comments);
    m_popularView->setForwardCount(forwards);
    setFollowState(platform::Json::getInt64(detail, "attType") == 1);
}

// Adds to the exact number kept by the counter view, not to its displayed text. A type outside the
// four constants is ignored, as is one whose switch is off.
void VLUserInfoTableViewCell::increaseLabelCountWithType(int32_t type, int64_t count) {
    switch (type) {
    case kListen:
        if (m_enableListenIncrease)
            m_popularView->setListenCount(m_popularView->listenCount() + count);
        break;
    case kGift:
        if (m_enableGiftIncrease)
            m_popularView->setGiftCount(m_popularView->giftCount() + count);
        break;
    case kForward:
        if (m_enableForwardIncrease)
            m_popularView->setForwardCount(m_popularView->forwardCount() + count);
        break;
    case kComment:
        if (m_enableCommentIncrease)
            m_popularView->setCommentCount(m_popularView->commentCount() + count);
        break;
    default:
        break;
    }
}

// Keeps button title, icon and flag in step. setAlreadyPayattion changes the flag alone, so use
// this one when the button must follow.
void VLUserInfoTableViewCell::setFollowState(bool followed) {
    m_followBtn->setTitle(followed ? "已关注" : "关注", UIControlStateNormal);
    m_followBtn->setImage(UIImage::imageNamed(followed ? "nowplaying_payatt_yes" : "nowplaying_payatt_no"),
                          UIControlStateNormal);
    m_alreadyPayattion = followed;
}
