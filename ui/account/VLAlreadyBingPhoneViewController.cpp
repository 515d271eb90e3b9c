/*
 * Lays out a picture, the bound number and a button from top to bottom, then waits for a tap. The
 * number is fixed at construction and goes into the label when the view loads. Going back reads
 * m_isPopToRoot at the moment of the tap, so whoever creates the screen can set it at any time
 * before that.
 */
#include "ui/account/VLAlreadyBingPhoneViewController.h"

#include "base/Tools/GlobalFunctions.h"
#include "base/category/UIImage+Extended.h"
#include "platform/foundation/FormatString.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "ui/account/AccountLook.h"
#include "ui/account/VLBindPhoneViewController.h"

namespace {

constexpr double kPictureX = 50;
constexpr double kPictureY = 94;
constexpr double kPictureHeight = 100;
constexpr double kGap = 20;
constexpr double kBoundPhoneRowHeight = 40;

} // namespace

VLAlreadyBingPhoneViewController::VLAlreadyBingPhoneViewController(std::string bindPhone)
    : m_bindPhone(std::move(bindPhone)) {}

void VLAlreadyBingPhoneViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setNavBarTitle(VLBindPhoneViewController::kTitle);
    addBackBottomBtn();
    initSubViews();
}

void VLAlreadyBingPhoneViewController::initSubViews() {
    double screenWidth = UIScreen::mainScreen().bounds().size.width;
    double margin = VLBindPhoneViewController::kSideMargin;
    auto picture = std::make_shared<UIImageView>(
        CGRectMake(kPictureX, kPictureY, screenWidth - 2 * kPictureX, kPictureHeight));
    picture->setImage(imageFromCacheWithName("left_setting_bind_phone"));
    picture->setContentMode(UIViewContentMode::Center);
    view()->addSubview(picture);

    // Each position builds on the one above. The picture ends at 94 + 100 = 194, the gap of 20
    // puts the number at 214, and its row of 40 plus another gap puts the button at 274.
    double numberY = kPictureY + kPictureHeight + kGap;
    m_phoneLabel =
        std::make_shared<UILabel>(CGRectMake(margin, numberY, screenWidth - 2 * margin, kBoundPhoneRowHeight));
    m_phoneLabel->setTextColor(HexColor(AccountLook::kHintColor));
    m_phoneLabel->setTextAlignment(NSTextAlignment::Center);
    m_phoneLabel->setText(platform::FormatString("您的手机号：%s", m_bindPhone.c_str()));
    view()->addSubview(m_phoneLabel);

    m_changeBindBtn = AccountLook::makePictureButton(
        CGRectMake(margin, numberY + kBoundPhoneRowHeight + kGap, screenWidth - 2 * margin, kBoundPhoneRowHeight),
        "更换绑定手机号", "loginBtn");
    m_changeBindBtn->addTarget(
        this, [this](UIControl&, UIEvent*) { changeBindBtnClick(); }, UIControlEventTouchUpInside);
    view()->addSubview(m_changeBindBtn);
}

// This screen stays in the stack beneath the new one and keeps the number it was built with.
void VLAlreadyBingPhoneViewController::changeBindBtnClick() {
    if (auto navigation = navigationController())
        navigation->pushViewController(std::make_shared<VLBindPhoneViewController>(), true);
}

void VLAlreadyBingPhoneViewController::backBtnItemClick() {
    auto navigation = navigationController();
    if (!navigation)
        return;
    // Popping to the root removes every screen above it in one step, so the screens that led
    // through the binding are not shown again on the way out.
    if (m_isPopToRoot)
        navigation->popToRootViewControllerAnimated(true);
    else
        navigation->popViewControllerAnimated(true);
}
