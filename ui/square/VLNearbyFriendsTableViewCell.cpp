/*
 * Fills one person's row, places its parts and sends the follow or unfollow request of its button.
 * The constructor gives the views provisional frames. Filling the row writes a record into them,
 * fits the title to its text and asks for a layout, in which layoutSubviews derives the final
 * places of icon and distance from the title's right edge. A tap works on what the last fill left
 * behind, m_tid, m_alreadyPayAttention and m_peopleInfo, and its answer goes back into the shared
 * record.
 */
#include "ui/square/VLNearbyFriendsTableViewCell.h"

#include "app/Root/VLBaseNavigationController.h"
#include "app/VLAppDelegate.h"
#include "app/neighbours/VLNeighbours.h"
#include "base/Tools/VLLog.h"
#include "base/VLColorConfig.h"
#include "base/account/LoginManager.h"
#include "base/alert/VLAlertView.h"
#include "base/category/NSStringExtended.h"
#include "base/category/UIImage+Extended.h"
#include "base/model/VLPeopleNearbyInfo.h"
#include "http/VLHTTPFactory.h"
#include "http/urlutil/VLUrlUtilFactory.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "ui/Common/Views/VLUserPopularView.h"
#include "ui/Common/Views/VLWebImageView.h"

#include <algorithm>

namespace {

constexpr double kNearbyGap = 5;
constexpr double kIconWidth = 21;
// Holds the two gaps of 5 before the icon and before the distance, and leaves 5 more in front of
// the button.
constexpr double kNameReserve = 15;
constexpr int kFollowKind = 71;
constexpr int kUnfollowKind = 72;

// A missing text and one that cannot be decoded both come out as an empty string, so the labels
// are cleared of the previous person's text.
std::string decoded(const std::optional<std::string>& text) {
    return stringDecode(text.value_or("")).value_or("");
}

} // namespace

VLNearbyFriendsTableViewCell::VLNearbyFriendsTableViewCell(UITableViewCellStyle style,
                                                           const std::string& reuseIdentifier)
    : VLNearbyTableViewCell(style, reuseIdentifier) {
    m_titleLabel->setTextColor(VLColorConfig::colorWithFamilyName());
    // The base constructor has already placed the title at x 82 with width 60, so the icon starts
    // at 82 + 60 + 5 = 147 until the first layout.
    CGRect title = m_titleLabel->frame();
    m_genderImageView = std::make_shared<UIImageView>(
        CGRectMake(CGRectGetMaxX(title) + kNearbyGap, title.origin.y, kIconWidth, 20));
    m_genderImageView->setContentMode(UIViewContentMode::Center);
    contentView()->addSubview(m_genderImageView);
    m_distanceLabel = makeDistanceLabel();
    m_distanceLabel->setFrame(
        CGRectMake(CGRectGetMaxX(m_genderImageView->frame()) + kNearbyGap, title.origin.y, kDistanceMinWidth, 20));
    contentView()->addSubview(m_distanceLabel);
    m_userPopularview = std::make_shared<VLUserPopularView>(CGRectMake(title.origin.x, 50, 80, 20));
    contentView()->addSubview(m_userPopularview);

    m_followBtn = UIButton::buttonWithType(UIButtonType::Custom);
    m_followBtn->setAdjustsImageWhenHighlighted(false);
    // The button ends 11 points before the screen's right edge, and its middle, 28 + 15 = 43, is
    // the middle of the 86-point row.
    m_followBtn->setFrame(CGRectMake(screenWidth() - 80, 28, 69, 30));
    UIColor red = VLColorConfig::colorWithSystemHotRed();
    m_followBtn->layer()->setCornerRadius(15);
    m_followBtn->layer()->setBorderWidth(1);
    m_followBtn->layer()->setBorderColor(red);
    m_followBtn->setTitleColor(red, UIControlStateNormal);
    m_followBtn->titleLabel()->setFont(UIFont::boldSystemFontOfSize(12));
    m_followBtn->setImageEdgeInsets(UIEdgeInsetsMake(0, -5, 0, 0));
    // Gives the button a title and an image before the first record arrives.
    showFollowing(false);
    m_followBtn->addTarget(
        this, [this](UIControl&, UIEvent*) { payattBtnClick(); }, UIControlEventTouchUpInside);
    contentView()->addSubview(m_followBtn);
    m_headImageView->layer()->setCornerRadius(25);
}

void VLNearbyFriendsTableViewCell::updateCellWithData(const std::any& data) {
    // The pointer form of any_cast gives null instead of throwing when the stored type is not
    // exactly this shared_ptr.
    if (const auto* record = std::any_cast<std::shared_ptr<VLPeopleNearbyInfo>>(&data))
        updateCellWithData(*record);
}

void VLNearbyFriendsTableViewCell::updateCellWithData(const std::shared_ptr<VLPeopleNearbyInfo>& info) {
    if (!info)
        return;
    fitToScreen();
    // Kept so that a tap can write to the record, and so that a late answer can tell whether the
    // row still shows it.
    m_peopleInfo = info;
    setFollowStatus(static_cast<int32_t>(info->attType), info->uid.value_or(""));
    m_headImageView->sd_setImageWithURL(decoded(info->pic), imageFromCacheWithName("defaultImage"),
                                        platform::WebImageOptions{}, nullptr, nullptr);
    if (const char* gender = genderImageName(info->gender))
        m_genderImageView->setImage(UIImage::imageNamed(gender));
    m_titleLabel->setText(decoded(info->nick));
    m_distanceLabel->setText(distanceStrWithmeters(info->distance));
    m_userPopularview->updateHotLevel(info->hotlevel, info->richlevel);
    // Must follow setText. It also gives back the full width to a title that the layout shortened
    // for an earlier person in this reused row.
    fitWidthToText(*m_titleLabel);
    // Icon and distance hang on the title's new width, so they have to be placed again.
    setNeedsLayout();
}

// A status other than 1 counts as not following. The uid stored here is the one a later tap sends.
void VLNearbyFriendsTableViewCell::setFollowStatus(int32_t status, const std::string& uid) {
    showFollowing(status == 1);
    m_followBtn->setHidden(uid == LoginManager::defaultManager().getUID());
    m_tid = uid;
}

// Flag, title and image change together here, so the direction of the next tap agrees with what
// the button shows. The record is left to the caller.
void VLNearbyFriendsTableViewCell::showFollowing(bool following) {
    m_alreadyPayAttention = following;
    m_followImageName = following ? "nowplaying_payatt_yes" : "nowplaying_payatt_no";
    m_followBtn->setTitle(following ? "已关注" : "关注", UIControlStateNormal);
    m_followBtn->setImage(UIImage::imageNamed(m_followImageName), UIControlStateNormal);
}

// Returns false at once, while the question is still open. The tap that led here is not resumed
// after a login; the user has to tap again.
bool VLNearbyFriendsTableViewCell::checkLoginState() {
    if (LoginManager::defaultManager().isLogin())
        return true;
    VLAlertView::shareAlertView().showChoiceAlert(kLoginQuestion, [](long button) {
        auto root = VLAppDelegate::rootNavController();
        auto login = VLNeighbours::shared().makeLoginViewController();
        if (button == 1 && root && login)
            root->pushViewController(login, true);
    });
    return false;
}

// The answer may come after the row shows another person: the record always
// takes the new state, the row only while it still shows that record.
void VLNearbyFriendsTableViewCell::payattBtnClick() {
    // The login check comes first, so a logged-out user is asked even on a row without a uid. An
    // empty m_tid, as before the first fill, sends nothing.
    if (!checkLoginState() || m_tid.empty())
        return;
    auto& login = LoginManager::defaultManager();
    auto& urls = VLUrlUtilFactory::defaultFansAndPayattUrlUtil();
    // Fixed at the moment of the tap: the answer uses this copy, since the row's own flag may
    // belong to another person by then.
    bool follow = !m_alreadyPayAttention;
    std::string url = follow ? urls.buildPayattURLString(m_tid, login.getUID(), login.getSID())
                             : urls.buildCancelPayattURLString(m_tid, login.getUID(), login.getSID());
    VLAlertView::showLoadingHUD(follow ? "关注中" : "取消关注中");
    // The weak pointer lets the cell go while the request runs. The cell must be owned by a
    // shared_ptr for shared_from_this to work.
    std::weak_ptr<VLNearbyFriendsTableViewCell> weak =
        std::static_pointer_cast<VLNearbyFriendsTableViewCell>(shared_from_this());
    std::shared_ptr<VLPeopleNearbyInfo> record = m_peopleInfo;
    VLHTTPFactory::defaultOtherModel().fetchJsonDataWithURL(
        url, follow ? kFollowKind : kUnfollowKind,
        [weak, record, follow](const std::optional<nlohmann::json>&) {
            // These are the values setFollowStatus reads, so the row shows the new state when it
            // is filled with this record again.
            if (record)
                record->attType = follow ? 1 : 0;
            auto cell = weak.lock();
            if (cell && cell->m_peopleInfo == record)
                cell->showFollowing(follow);
            VLAlertView::showSuccessHUD(follow ? "关注成功" : "取消关注成功");
        },
        [follow](const NSErrorPtr&) { VLLOG(follow ? "关注失败" : "取消关注失败"); });
}

// A long nickname gives way so that the icon and the distance end before the button.
void VLNearbyFriendsTableViewCell::layoutSubviews() {
    VLNearbyTableViewCell::layoutSubviews();
    CGRect title = m_titleLabel->frame();
    const double distance = distanceWidth(*m_distanceLabel);
    // With a button at x 295 and a distance 40 wide, the limit is 295 - 40 - 21 - 15 = 219. A
    // title starting at 82 then gets at most 137 points, the icon runs from 224 to 245 and the
    // distance from 250 to 290.
    double limit =
        m_followBtn->frame().origin.x - distance - m_genderImageView->frame().size.width - kNameReserve;
    if (CGRectGetMaxX(title) > limit) {
        // Without the lower bound, a limit left of the title's start would give a negative width.
        title.size.width = std::max(0.0, limit - title.origin.x);
        m_titleLabel->setFrame(title);
    }
    // Size 12 is the distance label's font. Icon and distance share its line height and are
    // centred on the title's middle.
    double iconHeight = UIFont::systemFontOfSize(12).lineHeight();
    double iconTop = CGRectGetMidY(title) - iconHeight / 2;
    m_genderImageView->setFrame(CGRectMake(CGRectGetMaxX(title) + kNearbyGap, iconTop, kIconWidth, iconHeight));
    m_distanceLabel->setFrame(
        CGRectMake(CGRectGetMaxX(m_genderImageView->frame()) + kNearbyGap, iconTop, distance, iconHeight));
}
