/*
 * Lays out a fixed box with the photo on the left, and the nickname and two balance rows to its
 * right. The constructor takes photo and nickname from the login once. The balances start at "0"
 * and change only through the setters, and shellText reads the shell number back from its label,
 * so the label is the only place it is kept.
 */
#include "ui/gifts/VLWalletBalanceBox.h"

#include "base/Tools/GlobalFunctions.h"
#include "base/VLColorConfig.h"
#include "base/account/LoginManager.h"
#include "base/category/UIImage+Extended.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UILabel.h"
#include "ui/Common/Views/VLImageLabel.h"
#include "ui/Common/Views/VLWebImageView.h"

namespace {

constexpr double kPhotoSide = 80;
constexpr double kGap = 10;
constexpr double kNameHeight = 30;
constexpr double kBalanceRowHeight = 20;
constexpr double kRowTitleWidth = 60;

} // namespace

void VLWalletBalanceBox::applyBoxLook(UIView& box) {
    box.setBackgroundColor(HexColor(0xF2F2F2));
    box.layer()->setBorderWidth(0.5);
    box.layer()->setBorderColor(HexColor(0xC1C1C1));
    box.layer()->setCornerRadius(3);
}

VLWalletBalanceBox::VLWalletBalanceBox(CGRect frame) : UIView(frame) {
    applyBoxLook(*this);
    const auto& login = LoginManager::defaultManager();
    m_headImageView = std::make_shared<VLWebImageView>(
        CGRectMake(kGap, (frame.size.height - kPhotoSide) / 2, kPhotoSide, kPhotoSide));
    m_headImageView->layer()->setCornerRadius(3);
    // The corner radius alone does not cut the picture; clipping makes it follow the rounded
    // corners.
    m_headImageView->setClipsToBounds(true);
    m_headImageView->sd_setImageWithURL(login.getPicUrl());
    addSubview(m_headImageView);

    const double textX = m_headImageView->frame().origin.x + kPhotoSide + kGap;
    // In a box 320 wide the text starts at 100 and is 320 - 90 - 30 = 200 wide, which leaves 20
    // free on the right.
    const double textWidth = frame.size.width - (textX - kGap) - 30;
    m_userNameLabel = std::make_shared<UILabel>(CGRectMake(textX, kGap, textWidth, kNameHeight));
    m_userNameLabel->setFont(UIFont::systemFontOfSize(16));
    m_userNameLabel->setTextColor(VLColorConfig::colorWithFamilyName());
    m_userNameLabel->setText(login.getNickName());
    addSubview(m_userNameLabel);

    // The rows are placed from the top: coins at 45 and shells at 70, ending at 90 within the
    // height of 100. A taller box would move only the photo, which is centred.
    const double coinY = kGap + kNameHeight + 5;
    m_coinLabel = addBalanceRow(coinY, "当前金币", "yun_coin_big");
    m_shellLabel = addBalanceRow(coinY + kBalanceRowHeight + 5, "当前贝壳", "yun_shell_big");
}

std::shared_ptr<VLImageLabel> VLWalletBalanceBox::addBalanceRow(double y, const std::string& title,
                                                                const char* picture) {
    // The row takes its left edge and width from the name label, so that label must exist before
    // this is called. With a name 200 wide from 100, the title covers 100 to 160 and the balance
    // 160 to 300.
    const CGRect name = m_userNameLabel->frame();
    auto label = std::make_shared<UILabel>(CGRectMake(name.origin.x, y, kRowTitleWidth, kBalanceRowHeight));
    label->setText(title);
    label->setFont(UIFont::systemFontOfSize(14));
    label->setTextColor(HexColor(0x848484));
    addSubview(label);

    auto balance = std::make_shared<VLImageLabel>(
        CGRectMake(name.origin.x + kRowTitleWidth, y, name.size.width - kRowTitleWidth, kBalanceRowHeight));
    balance->setTitle(std::string("0"));
    balance->setFont(UIFont::systemFontOfSize(14));
    balance->setTitleColor(VLColorConfig::colorWithSystemHotRed());
    balance->setImage(imageFromCacheWithName(picture), CGSizeMake(15, 15));
    balance->setImageOnLeft(false);
    balance->setAlignment(2);
    addSubview(balance);
    return balance;
}

void VLWalletBalanceBox::setCoins(const std::string& text) {
    m_coinLabel->setTitle(text);
}

void VLWalletBalanceBox::setShells(const std::string& text) {
    m_shellLabel->setTitle(text);
}

std::string VLWalletBalanceBox::shellText() const {
    return m_shellLabel->titleLabel()->text();
}
