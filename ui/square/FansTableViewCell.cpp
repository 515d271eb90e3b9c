/*
 * Builds one user row in three separate steps. The constructor makes the subviews once, with no
 * frames and both levels at 0; setFansData or setPayattData then fills in a user, and
 * layoutSubviews places everything. No frame depends on the contents, so a reused row can take
 * another user without its layout changing.
 */
#include "ui/square/FansTableViewCell.h"

#include "base/Tools/VLGlobalFunc.h"
#include "base/VLColorConfig.h"
#include "base/category/UIImage+Extended.h"
#include "base/model/UserInfo.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/UILabel.h"
#include "ui/Common/Views/VLImageLabel.h"
#include "ui/Common/Views/VLWebImageView.h"

namespace {

// Only places the separator: layoutSubviews centres the avatar on the row's real bounds, so a new
// height here does not move the contents.
constexpr double kRowHeight = 60;
constexpr double kAvatarSide = 34;
// The avatar ends at 15 + 34 = 49, so the texts start 6 points to its right.
constexpr double kTextLeft = 55;
constexpr double kLevelWidth = 70;

} // namespace

FansTableViewCell::FansTableViewCell(UITableViewCellStyle style, const std::string& reuseIdentifier)
    : VLBaseTableViewCell(style, reuseIdentifier) {
    m_userImgView = std::make_shared<VLWebImageView>();
    m_userImgView->setBackgroundColor(UIColor::lightGrayColor());
    m_userImgView->setClipsToBounds(true);
    contentView()->addSubview(m_userImgView);

    m_userNameLabel = std::make_shared<UILabel>();
    m_userNameLabel->setFont(UIFont::systemFontOfSize(14));
    contentView()->addSubview(m_userNameLabel);

    m_hotLevelLabel = makeLevelLabel("人气:");
    m_richLevelLabel = makeLevelLabel("财富:");
    m_richLevelNameLabel = std::make_shared<UILabel>();
    m_richLevelNameLabel->setFont(UIFont::systemFontOfSize(13));
    m_richLevelNameLabel->setTextColor(VLColorConfig::colorWithFont());
    contentView()->addSubview(m_richLevelNameLabel);
    // Needs all three level labels to exist, since it writes to each of them.
    showLevels(0, 0);

    setSeparatorLineHidden(false);
    setSeparatorTop(static_cast<float>(kRowHeight));
}

std::shared_ptr<VLImageLabel> FansTableViewCell::makeLevelLabel(const std::string& title) {
    auto label = std::make_shared<VLImageLabel>();
    label->setImageOnLeft(false);
    label->setSpaceBetweenImgAndTitle(0);
    label->setFont(UIFont::systemFontOfSize(13));
    label->setTitleColor(VLColorConfig::colorWithFont());
    label->setTitle(title);
    contentView()->addSubview(label);
    return label;
}

void FansTableViewCell::showLevels(long hotLevel, long richLevel) {
    const CGSize icon = {kLevelIconSide, kLevelIconSide};
    m_hotLevelLabel->setImage(VLGlobalFunc::getImageWithHotlevel(hotLevel), icon);
    m_richLevelLabel->setImage(VLGlobalFunc::getImageWithRichlevel(richLevel), icon);
    m_richLevelNameLabel->setText(VLGlobalFunc::richLevelNameWithRichLevel(richLevel).value_or(""));
}

void FansTableViewCell::setFansData(const std::shared_ptr<UserInfo>& user) {
    if (!user)
        return;
    m_userImgView->sd_setImageWithURL(user->pic.value_or(""), imageFromCacheWithName("defaultImage"),
                                      platform::WebImageOptions{}, nullptr, nullptr);
    // A missing nickname is written as an empty text, so that a reused row does not keep the name
    // of the user before.
    m_userNameLabel->setText(user->nickName.value_or(""));
    showLevels(static_cast<long>(user->hotLevel), static_cast<long>(user->richLevel));
}

void FansTableViewCell::setPayattData(const std::shared_ptr<UserInfo>& user) {
    setFansData(user);
}

void FansTableViewCell::layoutSubviews() {
    VLBaseTableViewCell::layoutSubviews();
    const double height = bounds().size.height;
    const double avatarTop = (height - kAvatarSide) / 2;
    m_userImgView->setFrame(CGRectMake(15, avatarTop, kAvatarSide, kAvatarSide));
    m_userImgView->layer()->setCornerRadius(kAvatarSide / 2);
    // The name's width comes from the screen, not the row: 320 points give 225, ending 40 points
    // from the right edge.
    const double screenWidth = UIScreen::mainScreen().bounds().size.width;
    m_userNameLabel->setFrame(CGRectMake(kTextLeft, avatarTop, screenWidth - 95, 15));
    // In a 60 point row the avatar and the name start at 13 and the levels at 13 + 15 + 5 = 33.
    // Across, the popularity label takes 55 to 125, the wealth label 120 to 190 and the title 175
    // to 245.
    const double levelTop = CGRectGetMaxY(m_userNameLabel->frame()) + 5;
    m_hotLevelLabel->setFrame(CGRectMake(kTextLeft, levelTop, kLevelWidth, 20));
    // The wealth label and its title start inside the label before them, as the row is drawn.
    m_richLevelLabel->setFrame(
        CGRectMake(CGRectGetMaxX(m_hotLevelLabel->frame()) - 5, levelTop, kLevelWidth, 20));
    m_richLevelNameLabel->setFrame(
        CGRectMake(CGRectGetMaxX(m_richLevelLabel->frame()) - 15, levelTop, kLevelWidth, 20));
}
