/*
 * Shows one user per row and lets a tap follow or unfollow that user. updateUIWithUserInfo fills
 * the views from the record and passes the uid and follow status to setFollowStatus, which keeps
 * them for the next tap. A tap runs through the login check and then sendFollow, and the button
 * changes only when the request succeeds. The answer is written to the record it was sent for, and
 * to the row only if the row still shows that user, since rows are reused while requests are under
 * way.
 */
#include "ui/square/VLSearchUserTableViewCell.h"

#include "app/Root/VLBaseNavigationController.h"
#include "app/VLAppDelegate.h"
#include "app/neighbours/VLNeighbours.h"
#include "base/Tools/VLGlobalFunc.h"
#include "base/VLColorConfig.h"
#include "base/account/LoginManager.h"
#include "base/alert/VLAlertView.h"
#include "base/category/UIImage+Extended.h"
#include "base/model/UserInfo.h"
#include "http/VLHTTPFactory.h"
#include "http/urlutil/VLFansAndPayattUrlUtil.h"
#include "http/urlutil/VLUrlUtilFactory.h"
#include "platform/foundation/FormatString.h"
#include "platform/graphics/UIImage.h"
#include "platform/graphics/UIScreen.h"
#include "platform/net/UIImageView+WebCache.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "ui/Common/Views/VLImageLabel.h"
#include "ui/Common/Views/VLWebImageView.h"

namespace {

constexpr double kFoundAvatarSide = 50;
constexpr double kFoundTextLeft = 70;
constexpr double kTextWidth = 230;
constexpr double kFoundLineHeight = 20;
constexpr double kLevelTop = 60;
constexpr double kFollowWidth = 69;
constexpr double kFollowHeight = 30;

} // namespace

VLSearchUserTableViewCell::VLSearchUserTableViewCell(UITableViewCellStyle style,
                                                     const std::string& reuseIdentifier)
    : UITableViewCell(style, reuseIdentifier) {
    setBackgroundColor(UIColor::clearColor());
    initViews();
}

std::shared_ptr<VLImageLabel> VLSearchUserTableViewCell::makeLevelLabel(CGRect frame,
                                                                        const std::string& title) {
    auto label = std::make_shared<VLImageLabel>(frame);
    label->setTitle(title);
    // The badge goes to the right of the caption with no gap; its image is set later, by
    // sethotLevel.
    label->setImageOnLeft(false);
    label->setSpaceBetweenImgAndTitle(0);
    label->setFont(UIFont::systemFontOfSize(13));
    label->setTitleColor(VLColorConfig::colorWithFont());
    contentView()->addSubview(label);
    return label;
}

// Runs once from the constructor. The frames are fixed to suit the 90-point row: the avatar spans
// 20 to 70, and the three text lines start at 10, 35 and 60.
void VLSearchUserTableViewCell::initViews() {
    m_iconImageView = std::make_shared<VLWebImageView>(CGRectMake(10, 20, kFoundAvatarSide, kFoundAvatarSide));
    m_iconImageView->layer()->setCornerRadius(kFoundAvatarSide / 2);
    m_iconImageView->setClipsToBounds(true);
    contentView()->addSubview(m_iconImageView);

    m_titleLabel = std::make_shared<UILabel>(CGRectMake(kFoundTextLeft, 10, kTextWidth, kFoundLineHeight));
    m_titleLabel->setBackgroundColor(UIColor::clearColor());
    m_titleLabel->setFont(UIFont::systemFontOfSize(15));
    m_titleLabel->setTextColor(UIColor::blackColor());
    contentView()->addSubview(m_titleLabel);

    m_contentLabel = std::make_shared<UILabel>(CGRectMake(kFoundTextLeft, 35, kTextWidth, kFoundLineHeight));
    m_contentLabel->setFont(UIFont::systemFontOfSize(13));
    m_contentLabel->setTextColor(VLColorConfig::colorWithFont());
    contentView()->addSubview(m_contentLabel);

    m_pointLevelLabel = makeLevelLabel(CGRectMake(kFoundTextLeft, kLevelTop, 70, kFoundLineHeight), "人气:");
    // The wealth label starts 10 points back over the popularity label's end.
    m_richLevelLabel = makeLevelLabel(CGRectMake(130, kLevelTop, 80, kFoundLineHeight), "财富:");
    // Lies over the end of the wealth label, which spans 130 to 210, so the wealth title follows
    // closely on the badge.
    m_richLevelNameLabel = std::make_shared<UILabel>(CGRectMake(185, kLevelTop, 30, kFoundLineHeight));
    m_richLevelNameLabel->setFont(UIFont::systemFontOfSize(13));
    m_richLevelNameLabel->setTextColor(VLColorConfig::colorWithFont());
    contentView()->addSubview(m_richLevelNameLabel);

    const double width = UIScreen::mainScreen().bounds().size.width;
    m_followBtn = UIButton::buttonWithType(UIButtonType::Custom);
    // On a screen 320 wide the button runs from 240 to 309, leaving 11 points at the right edge.
    m_followBtn->setFrame(CGRectMake(width - 80, 22, kFollowWidth, kFollowHeight));
    m_followBtn->layer()->setCornerRadius(kFollowHeight / 2);
    m_followBtn->setClipsToBounds(true);
    m_followBtn->layer()->setBorderWidth(1);
    m_followBtn->layer()->setBorderColor(VLColorConfig::colorWithSystemHotRed());
    m_followBtn->setTitleColor(VLColorConfig::colorWithSystemHotRed(), UIControlStateNormal);
    m_followBtn->titleLabel()->setFont(UIFont::boldSystemFontOfSize(12));
    // The negative left inset moves the icon away from the title.
    m_followBtn->setImageEdgeInsets(UIEdgeInsetsMake(0, -5, 0, 0));
    m_followBtn->setAdjustsImageWhenHighlighted(false);
    // Gives the button a title and icon before the first user arrives, matching the initial
    // m_followStatus of 0.
    showFollowState(0);
    m_followBtn->addTarget(
        this, [this](UIControl&, UIEvent*) { payattBtnClick(); }, UIControlEventTouchUpInside);
    contentView()->addSubview(m_followBtn);
}

void VLSearchUserTableViewCell::updateUIWithUserInfo(const std::shared_ptr<UserInfo>& user) {
    m_userInfo = user;
    if (!user)
        return;
    // The default image stands in until the avatar has loaded, and an address that failed before
    // is tried again.
    sd_setImageWithURL(m_iconImageView, user->pic.value_or(""), imageFromCacheWithName("defaultImage"),
                       platform::kWebImageRetryFailed);
    m_titleLabel->setText(user->nickName.value_or(""));
    m_contentLabel->setText(platform::FormatString("%ld人关注", user->fans));
    // Has to follow the nickname's setText, because sethotLevel also fits the title label to its
    // text.
    sethotLevel(static_cast<int32_t>(user->hotLevel), static_cast<int32_t>(user->richLevel));
    setFollowStatus(static_cast<int32_t>(user->isPayAtt), std::to_string(user->uid));
}

void VLSearchUserTableViewCell::sethotLevel(int32_t hotLevel, int32_t richLevel) {
    // sizeToFit changes the height as well as the width, so the old origin and height are put back
    // and only the width is taken over, up to 230. A nickname 80 wide gives a label of 80, one 300
    // wide a label of 230.
    const CGRect frame = m_titleLabel->frame();
    m_titleLabel->sizeToFit();
    m_titleLabel->setFrame(CGRectMake(frame.origin.x, frame.origin.y,
                                      std::min(m_titleLabel->frame().size.width, kTextWidth),
                                      frame.size.height));
    // The badges are squares as high as their label, 20 points.
    const double side = m_pointLevelLabel->frame().size.height;
    m_pointLevelLabel->setImage(VLGlobalFunc::getImageWithHotlevel(hotLevel), CGSizeMake(side, side));
    m_richLevelLabel->setImage(VLGlobalFunc::getImageWithRichlevel(richLevel), CGSizeMake(side, side));
    m_richLevelNameLabel->setText(VLGlobalFunc::richLevelNameWithRichLevel(richLevel).value_or(""));
}

// Only draws the state; m_followStatus, which decides what a tap sends, is set by the callers. Any
// status but 1 is drawn as not followed.
void VLSearchUserTableViewCell::showFollowState(int64_t status) {
    const bool followed = status == 1;
    m_followBtn->setTitle(followed ? kFollowedTitle : kFollowTitle, UIControlStateNormal);
    m_followBtn->setImage(UIImage::imageNamed(followed ? "nowplaying_payatt_yes" : "nowplaying_payatt_no"),
                          UIControlStateNormal);
}

void VLSearchUserTableViewCell::setFollowStatus(int32_t status, const std::string& uid) {
    showFollowState(status);
    // No one follows themselves: the own row has no button.
    m_followBtn->setHidden(uid == LoginManager::defaultManager().getUID());
    // Kept for payattBtnClick and for the answer in sendFollow, which compares this uid with the
    // one it was sent for.
    m_tid = uid;
    m_followStatus = status;
}

// Returns at once, without waiting for the user's choice: on false the caller has to give up its
// action, and the user taps again after logging in.
bool VLSearchUserTableViewCell::checkLoginState() {
    if (LoginManager::defaultManager().isLogin())
        return true;
    VLAlertView::shareAlertView().showChoiceAlert(kLoginText, [](long buttonIndex) {
        // Index 1 is the choice to log in; any other closes the alert with nothing more done.
        if (buttonIndex != 1)
            return;
        if (auto root = VLAppDelegate::rootNavController())
            root->pushViewController(VLNeighbours::shared().makeLoginViewController(), true);
    });
    return false;
}

void VLSearchUserTableViewCell::payattBtnClick() {
    // The login check comes first, so a logged-out user is asked to log in even when the row has
    // no uid yet.
    if (!checkLoginState() || m_tid.empty())
        return;
    // A status other than 0 or 1 sends nothing.
    if (m_followStatus == 0)
        sendFollow(true);
    else if (m_followStatus == 1)
        sendFollow(false);
}

void VLSearchUserTableViewCell::sendFollow(bool follow) {
    VLAlertView::showLoadingHUD(follow ? "关注中" : "取消关注中");
    auto& login = LoginManager::defaultManager();
    auto& urls = VLUrlUtilFactory::defaultFansAndPayattUrlUtil();
    const std::string url = follow ? urls.buildPayattURLString(m_tid, login.getUID(), login.getSID())
                                   : urls.buildCancelPayattURLString(m_tid, login.getUID(), login.getSID());
    // A weak pointer keeps the request from prolonging the row's life. shared_from_this needs the
    // row to be owned by a shared_ptr.
    std::weak_ptr<UIView> weakSelf = std::static_pointer_cast<UIView>(shared_from_this());
    // Record and uid are captured now because both members change when the row is reused before
    // the answer.
    auto user = m_userInfo;
    const std::string tid = m_tid;
    VLHTTPFactory::defaultOtherModel().fetchJsonDataWithURL(
        url, follow ? kPayattKind : kCancelPayattKind,
        [weakSelf, user, tid, follow](const std::optional<nlohmann::json>&) {
            // The record is updated even if the row is gone or shows someone else, so the user
            // appears with the new state when scrolled back.
            const int64_t status = follow ? 1 : 0;
            if (user)
                user->isPayAtt = status;
            // The row may show another user by now; only its own user changes it.
            auto self = std::static_pointer_cast<VLSearchUserTableViewCell>(weakSelf.lock());
            if (self && self->m_tid == tid) {
                self->m_followStatus = status;
                self->showFollowState(status);
            }
            VLAlertView::showTextHUD(follow ? "关注成功" : "取消关注成功");
        },
        [](const NSErrorPtr&) {});
}
