/*
 * Shows one family member in a row and decides from two roles whether the viewer gets a manage
 * button. The constructor creates the views without frames, updateCellWithMember fills them and
 * keeps the record in m_userInfo, and layoutSubviews places them from the row's current width.
 * Until a record is stored, taps on the picture, name and button report nothing, because the
 * handlers need both m_userInfo and a live delegate. canManage and roleMarkImageName hold the role
 * rules apart from the views.
 */
#include "ui/family/VLFamilyHomeMemberTableViewCell.h"

#include "base/Tools/GlobalFunctions.h"
#include "base/Tools/VLGlobalFunc.h"
#include "base/VLColorConfig.h"
#include "base/category/UIImage+Extended.h"
#include "base/model/UserInfo.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "ui/Common/Views/VLImageLabel.h"
#include "ui/Common/Views/VLWebImageView.h"

namespace {

constexpr double kBadgeSide = 18;

} // namespace

VLFamilyHomeMemberTableViewCell::VLFamilyHomeMemberTableViewCell(UITableViewCellStyle style,
                                                                 const std::string& reuseIdentifier)
    : VLBaseTableViewCell(style, reuseIdentifier) {
    setBackgroundColor(UIColor::clearColor());
    auto headTap = [this](UIGestureRecognizer&) { headClicked(); };

    m_headImageView = std::make_shared<VLWebImageView>();
    // Half of the 40-point side that layoutSubviews gives the picture; change the two together.
    m_headImageView->layer()->setCornerRadius(20);
    m_headImageView->layer()->setBorderColor(UIColor::whiteColor());
    m_headImageView->layer()->setBorderWidth(1);
    m_headImageView->layer()->setShadowColor(HexColor(0x262531));
    m_headImageView->layer()->setShadowOffset(CGSizeMake(2, 2));
    m_headImageView->layer()->setShadowOpacity(0.5);
    m_headImageView->setPlaceholder(imageFromCacheWithName("defaultImage"));
    m_headImageView->setUserInteractionEnabled(true);
    m_headImageView->addGestureRecognizer(std::make_shared<UITapGestureRecognizer>(headTap));
    contentView()->addSubview(m_headImageView);

    m_imageLabel = std::make_shared<VLImageLabel>();
    m_imageLabel->setImageOnLeft(false);
    m_imageLabel->setTitleColor(HexColor(0xF97157));
    m_imageLabel->setFont(UIFont::systemFontOfSize(14));
    m_imageLabel->setTitle(std::string("等级"));
    m_imageLabel->setUserInteractionEnabled(true);
    m_imageLabel->addGestureRecognizer(std::make_shared<UITapGestureRecognizer>(headTap));
    contentView()->addSubview(m_imageLabel);

    buildLevels();

    m_manageBtn = UIButton::buttonWithType(UIButtonType::System);
    m_manageBtn->setTitle("管理", UIControlStateNormal);
    m_manageBtn->setTitleColor(VLColorConfig::colorWithSystemHotRed(), UIControlStateNormal);
    m_manageBtn->titleLabel()->setFont(UIFont::systemFontOfSize(15));
    m_manageBtn->layer()->setBorderWidth(1);
    m_manageBtn->layer()->setBorderColor(VLColorConfig::colorWithSystemHotRed());
    m_manageBtn->layer()->setCornerRadius(15);
    m_manageBtn->setClipsToBounds(true);
    // Stays hidden until updateCellWithMember has a viewer's and a member's role to compare.
    m_manageBtn->setHidden(true);
    m_manageBtn->addTarget(
        this,
        [this](UIControl&, UIEvent*) {
            auto delegate = m_delegate.lock();
            if (delegate && m_userInfo)
                delegate->familyHomeMemberCellClickManageUser(*this, m_userInfo, m_userInfo->familyrole);
        },
        UIControlEventTouchUpInside);
    contentView()->addSubview(m_manageBtn);
}

void VLFamilyHomeMemberTableViewCell::buildLevels() {
    m_hotLevelImageView = std::make_shared<VLImageLabel>();
    m_hotLevelImageView->setTitle(std::string("人气:"));
    m_hotLevelImageView->setImageOnLeft(false);
    m_hotLevelImageView->setSpaceBetweenImgAndTitle(0);
    m_hotLevelImageView->setTitleColor(VLColorConfig::colorWithFont());
    m_hotLevelImageView->setFont(UIFont::systemFontOfSize(13));
    m_hotLevelImageView->setImage(imageFromCacheWithName("defaultImage"), CGSizeMake(kBadgeSide, kBadgeSide));
    contentView()->addSubview(m_hotLevelImageView);

    m_richLevelImageView = std::make_shared<VLImageLabel>();
    m_richLevelImageView->setTitle(std::string("财富:"));
    m_richLevelImageView->setImageOnLeft(false);
    m_richLevelImageView->setSpaceBetweenImgAndTitle(0);
    m_richLevelImageView->setFont(UIFont::systemFontOfSize(13));
    m_richLevelImageView->setTitleColor(VLColorConfig::colorWithFont());
    m_richLevelImageView->setImage(VLGlobalFunc::getImageWithRichlevel(0), CGSizeMake(20, 20));
    contentView()->addSubview(m_richLevelImageView);

    m_richLevelNameLable = std::make_shared<UILabel>();
    m_richLevelNameLable->setFont(UIFont::systemFontOfSize(13));
    m_richLevelNameLable->setText(VLGlobalFunc::richLevelNameWithRichLevel(0).value_or(""));
    contentView()->addSubview(m_richLevelNameLable);
}

// A smaller number is a higher role. Viewer 2 may manage member 3, but not another 2 or the
// leader. The test against 0 is needed because a viewer with no role would otherwise pass as 0 <
// 10. Equal roles fail except 1 and 1.
bool VLFamilyHomeMemberTableViewCell::canManage(int64_t viewerRole, int64_t memberRole) {
    return (viewerRole != 0 && viewerRole < memberRole) || (viewerRole == 1 && memberRole == 1);
}

std::string VLFamilyHomeMemberTableViewCell::roleMarkImageName(int64_t memberRole) {
    switch (memberRole) {
    case 1:
        return "family_roster_owner";
    case 2:
        return "family_roster_secendowner";
    case 3:
        return "family_roster_admin";
    // Roles such as 10 get no mark; the empty name makes updateCellWithMember clear the image.
    default:
        return {};
    }
}

// Two similar names meet here: familyRole is the viewer's role, while user.familyrole belongs to
// the member shown. Missing texts are set as empty ones, since a reused row still carries the last
// member's values.
void VLFamilyHomeMemberTableViewCell::updateCellWithMember(const std::any& data, int32_t familyRole) {
    const auto* record = std::any_cast<std::shared_ptr<UserInfo>>(&data);
    if (!record || !*record)
        return;
    const UserInfo& user = **record;
    // Undoes changes that code reaching the button through manageBtn() may have made while the row
    // showed another member.
    m_manageBtn->setEnabled(true);
    m_manageBtn->layer()->setBorderColor(VLColorConfig::colorWithSystemHotRed());
    m_manageBtn->setTitleColor(VLColorConfig::colorWithSystemHotRed(), UIControlStateNormal);
    // Shares ownership of the record, so a later tap can pass it on even if the list has let it
    // go.
    m_userInfo = *record;

    m_manageBtn->setTitle("管理", UIControlStateNormal);
    m_manageBtn->setHidden(!canManage(familyRole, user.familyrole));

    // By SDWebImage's rule a failed address is not tried again; this flag lifts that, so a picture
    // missed once can still load later.
    m_headImageView->sd_setImageWithURL(user.pic.value_or(""), imageFromCacheWithName("defaultImage"),
                                        platform::kWebImageRetryFailed, nullptr, nullptr);
    m_imageLabel->setTitle(user.name.value_or(""));
    const CGSize badge = CGSizeMake(kBadgeSide, kBadgeSide);
    m_hotLevelImageView->setImage(VLGlobalFunc::getImageWithHotlevel(static_cast<long>(user.hotLevel)),
                                  badge);
    m_richLevelImageView->setImage(VLGlobalFunc::getImageWithRichlevel(static_cast<long>(user.richLevel)),
                                   badge);
    m_richLevelNameLable->setText(
        VLGlobalFunc::richLevelNameWithRichLevel(static_cast<long>(user.richLevel)).value_or(""));

    const std::string mark = roleMarkImageName(user.familyrole);
    // A null image removes the mark a reused row may still hold from a leader or deputy.
    m_imageLabel->setImage(mark.empty() ? nullptr : imageFromCacheWithName(mark));
}

void VLFamilyHomeMemberTableViewCell::headClicked() {
    auto delegate = m_delegate.lock();
    if (delegate && m_userInfo)
        delegate->familyHomeMemberCellClickUserHead(*this, m_userInfo);
}

void VLFamilyHomeMemberTableViewCell::layoutSubviews() {
    VLBaseTableViewCell::layoutSubviews();
    // Order matters, as the name is placed from the frames of the picture and the button. At width
    // 375 the button starts at 300 and nameX is 50 + 12 = 62, so the name is 300 - 5 - 62 = 233
    // wide.
    const double W = bounds().size.width;
    m_headImageView->setFrame(CGRectMake(10, 10, 40, 40));
    m_manageBtn->setFrame(CGRectMake(W - 75, 15, 60, 30));
    const double nameX = CGRectGetMaxX(m_headImageView->frame()) + 12;
    m_imageLabel->setFrame(CGRectMake(nameX, 10, m_manageBtn->frame().origin.x - 5 - nameX, 20));
    const CGRect popularity = CGRectMake(nameX, CGRectGetMaxY(m_imageLabel->frame()), 70, 20);
    m_hotLevelImageView->setFrame(popularity);
    // Both offsets count from the popularity frame: with nameX 62 the wealth badge starts at 122
    // and its title at 172. The 70-point frames overlap, so a longer text may run into the next.
    m_richLevelImageView->setFrame(CGRectOffset(popularity, 60, 0));
    m_richLevelNameLable->setFrame(CGRectOffset(popularity, 110, 0));
}
