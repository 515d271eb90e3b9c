/*
 * Shows one row of a room's audience list: either a member with photo, role, name and two level
 * badges, or a closing line with the number of guests. All views are made once and hidden; each
 * fill hides them again and then shows those its kind of data needs. The role text sets the height
 * of the upper line, so a fill asks for a new layout, which places the badges below it. The manage
 * button depends on a flag that outlives the fills.
 */
#include "ui/live/VLLiveRoomAudienceCell.h"

#include "base/Tools/GlobalFunctions.h"
#include "base/Tools/VLGlobalFunc.h"
#include "base/VLChatMsgInfo.h"
#include "base/VLColorConfig.h"
#include "base/category/NSStringExtended.h"
#include "platform/foundation/FormatString.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/RichTextLabel.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "ui/Common/Views/VLImageLabel.h"
#include "ui/Common/Views/VLWebImageView.h"

using platform::FormatString;

namespace {

constexpr double kPhotoLeft = 13;
constexpr double kPhotoTop = 15;
constexpr double kPhotoSize = 52;
// Comes to 13 + 52 + 5 = 70, the left edge of the text beside the photo.
constexpr double kRoleLeft = kPhotoLeft + kPhotoSize + 5;
constexpr double kManageWidth = 60;
constexpr double kManageHeight = 30;
constexpr double kBadgeWidth = 70;
constexpr double kBadgeHeight = 20;
constexpr double kSeparatorTop = 79;

// Gives the coloured role mark that stands before the name; a role outside the three cases gets
// none, and the name stands alone.
const char* roleMark(int64_t role) {
    switch (role) {
    case VLLiveRoomAudienceCell::kRoleOwner:
        return "<font color='#07d37f'>【房主】</font>";
    case VLLiveRoomAudienceCell::kRoleAdmin:
        return "<font color='#007aff'>【管理员】</font>";
    case VLLiveRoomAudienceCell::kRoleAudience:
        return "<font color='#9d9d9d'>【观众】</font>";
    default:
        return "";
    }
}

} // namespace

VLLiveRoomAudienceCell::VLLiveRoomAudienceCell(UITableViewCellStyle style, const std::string& reuseIdentifier)
    : VLLiveRoomBaseTableViewCell(style, reuseIdentifier) {
    initViews();
}

void VLLiveRoomAudienceCell::initViews() {
    m_userImageView =
        std::make_shared<VLWebImageView>(CGRectMake(kPhotoLeft, kPhotoTop, kPhotoSize, kPhotoSize));
    // Half the side, 26, makes the square photo a circle, and the clipping below is what cuts the
    // picture to it.
    m_userImageView->layer()->setCornerRadius(kPhotoSize / 2);
    m_userImageView->setClipsToBounds(true);
    // UIKit image views ignore touches by default, so the tap recognizer would not fire without
    // this.
    m_userImageView->setUserInteractionEnabled(true);
    m_userImageView->addGestureRecognizer(
        std::make_shared<UITapGestureRecognizer>([this](UIGestureRecognizer&) { reportUserPhotoClick(); }));
    contentView()->addSubview(m_userImageView);

    m_userRoleLabel = std::make_shared<RichTextLabel>(CGRectZero);
    m_userRoleLabel->setFont(UIFont::systemFontOfSize(15));
    m_userRoleLabel->setTextColor(UIColor::whiteColor());
    contentView()->addSubview(m_userRoleLabel);

    m_hotLevelImageLabel = makeBadgeLabel("人气:");
    m_richLevelImageLabel = makeBadgeLabel("财富:");

    m_manageBtn = std::make_shared<UIButton>(CGRectMake(0, 0, kManageWidth, kManageHeight));
    m_manageBtn->setTitle("管理", UIControlStateNormal);
    m_manageBtn->setTitleColor(VLColorConfig::colorWithSystemHotRed(), UIControlStateNormal);
    m_manageBtn->titleLabel()->setFont(UIFont::systemFontOfSize(15));
    m_manageBtn->layer()->setBorderWidth(1);
    m_manageBtn->layer()->setBorderColor(VLColorConfig::colorWithSystemHotRed());
    m_manageBtn->layer()->setCornerRadius(15);
    m_manageBtn->addTarget(
        this, [this](UIControl&, UIEvent*) { reportAudienceManageBtnClick(); }, UIControlEventTouchUpInside);
    contentView()->addSubview(m_manageBtn);

    m_anonyUserCountLabel =
        std::make_shared<UILabel>(CGRectMake(10, 0, screenWidth() - 20, lastCellHeight()));
    m_anonyUserCountLabel->setFont(UIFont::systemFontOfSize(13));
    m_anonyUserCountLabel->setTextColor(VLColorConfig::colorWithFont());
    contentView()->addSubview(m_anonyUserCountLabel);
    // A cell that has not been filled yet shows nothing, not even the button or the badges without
    // images.
    hideAll();
}

std::shared_ptr<VLImageLabel> VLLiveRoomAudienceCell::makeBadgeLabel(const std::string& title) {
    auto label = std::make_shared<VLImageLabel>(CGRectMake(0, 0, kBadgeWidth, kBadgeHeight));
    label->setTitle(title);
    label->setFont(UIFont::systemFontOfSize(12));
    label->setTitleColor(VLColorConfig::colorWithFont());
    label->setImageOnLeft(true);
    contentView()->addSubview(label);
    return label;
}

void VLLiveRoomAudienceCell::hideAll() {
    m_userImageView->setHidden(true);
    m_anonyUserCountLabel->setHidden(true);
    m_userRoleLabel->setHidden(true);
    m_hotLevelImageLabel->setHidden(true);
    m_richLevelImageLabel->setHidden(true);
    m_manageBtn->setHidden(true);
}

std::string VLLiveRoomAudienceCell::buildRoleTitleWithData(const VLChatMsgInfo& member) {
    // Decoding comes first and escaping second: the other way round, markup hidden in the encoded
    // name would be read as part of the rich text. A name that cannot be decoded becomes empty.
    const std::string name = RichTextLabel::escape(stringDecode(member.nickName()).value_or(""));
    return roleMark(member.role()) + FormatString("<font color='#f97157'>%@</font>", name);
}

// The type held in the any picks the row: an int64_t is the guest count, a shared pointer to
// VLChatMsgInfo a member. The match is exact, so a plain int is not taken as a count. Other types
// and a null member leave the views hidden.
void VLLiveRoomAudienceCell::updateCellWithData(const std::any& data) {
    hideAll();
    m_showsMember = false;
    if (const auto* guests = std::any_cast<int64_t>(&data)) {
        // Drops the member of an earlier fill, so that a reused cell does not keep that person
        // while it shows the guest line.
        setChatMsgInfo(nullptr);
        m_anonyUserCountLabel->setText(FormatString("游客共有:%ld人", static_cast<long>(*guests)));
        m_anonyUserCountLabel->setHidden(false);
        setSeparatorLineHidden(true);
    } else if (const auto* member = std::any_cast<std::shared_ptr<VLChatMsgInfo>>(&data); member && *member) {
        showMember(*member);
    }
    // The role label's height follows its text, so new data can move the badges.
    setNeedsLayout();
}

void VLLiveRoomAudienceCell::showMember(const std::shared_ptr<VLChatMsgInfo>& member) {
    m_showsMember = true;
    m_userImageView->setHidden(false);
    m_userRoleLabel->setHidden(false);
    m_hotLevelImageLabel->setHidden(false);
    m_richLevelImageLabel->setHidden(false);
    // Follows the flag, not the row before: setManageBtnHidden may have been called while this
    // cell showed guests or nothing.
    m_manageBtn->setHidden(m_manageBtnHidden);
    setChatMsgInfo(member);
    m_userImageView->sd_setImageWithURL(stringDecode(member->photo()).value_or(""));
    m_userRoleLabel->setText(buildRoleTitleWithData(*member));
    m_hotLevelImageLabel->setImage(VLGlobalFunc::getImageWithHotlevel(static_cast<long>(member->hotlevel())),
                                   CGSizeMake(20, 20));
    m_richLevelImageLabel->setImage(
        VLGlobalFunc::getImageWithRichlevel(static_cast<long>(member->richlevel())), CGSizeMake(20, 20));
    setSeparatorTop(static_cast<float>(kSeparatorTop));
    setSeparatorLineHidden(false);
}

void VLLiveRoomAudienceCell::setManageBtnHidden(bool hidden) {
    m_manageBtnHidden = hidden;
    // On a guest row the button has to stay hidden, so the flag is only stored and showMember
    // applies it later.
    if (m_showsMember)
        m_manageBtn->setHidden(hidden);
    // The role label is 70 points wider without the button, which can change its line breaks and
    // the badges' place.
    setNeedsLayout();
}

void VLLiveRoomAudienceCell::layoutSubviews() {
    VLLiveRoomBaseTableViewCell::layoutSubviews();
    const double width = screenWidth();
    // Both widths leave 18 points free to the right of the label. At 320 with the button, the
    // label runs from 70 to 232 and the button starts at 250; without it, the label ends at 302.
    const double roleWidth = width - (m_manageBtnHidden ? 88 : 158);
    // The label is measured at its final width, since the height depends on where the text wraps.
    const double roleHeight = m_userRoleLabel->sizeThatFits(CGSizeMake(roleWidth, 0)).height;
    m_userRoleLabel->setFrame(CGRectMake(kRoleLeft, kPhotoTop, roleWidth, roleHeight));
    // For a text 18 points high the badges start at 15 + 18 + 12 = 45 and end at 65, above the
    // separator at 79.
    const double badgeTop = kPhotoTop + roleHeight + 12;
    m_hotLevelImageLabel->setFrame(CGRectMake(kRoleLeft + 8, badgeTop, kBadgeWidth, kBadgeHeight));
    m_richLevelImageLabel->setFrame(
        CGRectMake(kRoleLeft + 8 + kBadgeWidth, badgeTop, kBadgeWidth, kBadgeHeight));
    // Keeps 10 points to the right edge: 70 less the button's width of 60.
    m_manageBtn->setFrame(CGRectMake(width - 70, 25, kManageWidth, kManageHeight));
    m_anonyUserCountLabel->setFrame(CGRectMake(10, 0, width - 20, lastCellHeight()));
}
