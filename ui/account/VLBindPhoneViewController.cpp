/*
 * Checks the typed number on each edit and enables the button only while it matches the phone
 * pattern. A tap on the button drops the keyboard, puts up a loading notice and sends the request;
 * codeSent then takes the notice down and pushes the next screen. The number is copied into the
 * reply's callback, so the next screen gets the one the request was made for, even if the field
 * has been edited since.
 */
#include "ui/account/VLBindPhoneViewController.h"

#include "base/Tools/GlobalFunctions.h"
#include "base/Tools/VLPhoneNumberPattern.h"
#include "base/alert/VLAlertView.h"
#include "http/user/VLHTTPUserModel.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UITextField.h"
#include "ui/account/AccountLook.h"
#include "ui/account/VLGetValidateCodeViewController.h"

namespace {

constexpr double kCardHeight = 40;
constexpr double kBindPhoneGap = 10;
constexpr double kHintHeight = 20;

} // namespace

VLBindPhoneViewController::VLBindPhoneViewController() = default;

void VLBindPhoneViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setNavBarTitle(kTitle);
    addBackBottomBtn();
    initSubViews();
}

void VLBindPhoneViewController::initSubViews() {
    double width = UIScreen::mainScreen().bounds().size.width - 2 * kSideMargin;
    m_backgroundControl = std::make_shared<UIControl>(view()->bounds());
    m_backgroundControl->addTarget(
        this, [this](UIControl&, UIEvent*) { touchBackground(); }, UIControlEventTouchUpInside);
    // Index 0 puts the control behind the other views, so it receives the taps that miss them and
    // uses those to hide the keyboard.
    view()->insertSubview(m_backgroundControl, 0);

    m_phoneNumField =
        AccountLook::addFieldCard(*view(), CGRectMake(kSideMargin, kContentTop, width, kCardHeight),
                                  "请输入您的手机号", UIKeyboardType::NumberPad);
    m_phoneNumField->addTarget(
        this, [this](UIControl&, UIEvent*) { textFieldDidChange(); }, UIControlEventEditingChanged);

    // The hint starts at 84 + 40 + 10 = 134 and the button at 134 + 20 + 10 = 164.
    double hintY = kContentTop + kCardHeight + kBindPhoneGap;
    auto hint = std::make_shared<UILabel>(CGRectMake(kSideMargin, hintY, width, kHintHeight));
    hint->setFont(UIFont::systemFontOfSize(13));
    hint->setTextColor(HexColor(AccountLook::kHintColor));
    hint->setTextAlignment(NSTextAlignment::Center);
    hint->setText("绑定手机号可以找到更多好友");
    view()->addSubview(hint);

    m_nextStepBtn = AccountLook::makePictureButton(
        CGRectMake(kSideMargin, hintY + kHintHeight + kBindPhoneGap, width, kCardHeight), "下一步", "loginBtn");
    // The field starts empty and no edit event has run yet, so the button has to begin disabled;
    // textFieldDidChange decides from then on.
    m_nextStepBtn->setEnabled(false);
    m_nextStepBtn->addTarget(
        this, [this](UIControl&, UIEvent*) { nextStepBtnClick(); }, UIControlEventTouchUpInside);
    view()->addSubview(m_nextStepBtn);
}

void VLBindPhoneViewController::textFieldDidChange() {
    m_nextStepBtn->setEnabled(VLPhoneNumberPattern::matches(m_phoneNumField->text()));
}

void VLBindPhoneViewController::nextStepBtnClick() {
    touchBackground();
    getValidateWithMobile(m_phoneNumField->text());
}

void VLBindPhoneViewController::getValidateWithMobile(const std::string& mobile) {
    VLAlertView::showLoadingModelHUD(std::string("正在获取验证码"));
    // A strong pointer, so the screen lives until the request is over and codeSent has an object
    // to run on.
    auto screen = std::static_pointer_cast<VLBindPhoneViewController>(shared_from_this());
    VLHTTPUserModel::defaultModel().fetchSendBindSmsWithMobile(
        mobile,
        [screen, mobile](const std::optional<nlohmann::json>& reply) { screen->codeSent(mobile, reply); },
        [](const NSErrorPtr& error) {
            // A refusal already has its text on screen; anything else would
            // leave the modal notice up over the whole screen.
            if (!VLHTTPBaseModel::carriesServerStatus(error))
                VLAlertView::showFetchError();
        });
}

void VLBindPhoneViewController::codeSent(const std::string& mobile, const std::optional<nlohmann::json>& reply) {
    // The notice from getValidateWithMobile is modal and has to go before the next screen appears.
    // A missing reply gives an empty token, and the code screen opens all the same.
    VLAlertView::dismiss();
    std::string tm = reply ? VLHTTPBaseModel::stringOf(*reply, "msg") : std::string();
    if (auto navigation = navigationController())
        navigation->pushViewController(std::make_shared<VLGetValidateCodeViewController>(mobile, tm), true);
}

void VLBindPhoneViewController::touchBackground() {
    m_phoneNumField->resignFirstResponder();
}
