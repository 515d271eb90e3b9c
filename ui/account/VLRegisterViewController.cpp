/*
 * Registers an account by phone number in one form: request a code, send it with the number and
 * password, log in with the same data, then open the profile screen. Each edit runs
 * textFieldValueChanged, which sets the buttons from cheap tests, while btnClick applies the full
 * rules on a tap. The code request must be answered before registering, because its reply supplies
 * m_tm, which registerWithMobile sends along. That reply also starts a repeating timer, which
 * shares m_timeLeft and m_isValidateBtnEnable with the button logic to hold back a second request.
 * Reply handlers and the timer hold the screen by shared pointer, so it outlives a pop while they
 * are pending.
 */
#include "ui/account/VLRegisterViewController.h"

#include "base/Tools/GlobalFunctions.h"
#include "base/Tools/VLPhoneNumberPattern.h"
#include "base/VLColorConfig.h"
#include "base/account/LoginManager.h"
#include "base/alert/VLAlertView.h"
#include "base/category/UIImage+Extended.h"
#include "http/login/VLHTTPLoginModel.h"
#include "platform/foundation/FormatString.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSTimer.h"
#include "platform/graphics/UIImage.h"
#include "platform/graphics/UIScreen.h"
#include "platform/graphics/Utf16.h"
#include "platform/ui/KeyboardPresenter.h"
#include "platform/ui/RichTextLabel.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScrollView.h"
#include "ui/account/AccountLook.h"
#include "ui/account/VLChangePersonalInfoViewController.h"
#include "ui/account/VLLoginViewController.h"

#include <algorithm>
#include <any>

namespace {

constexpr double kCardX = 30;
constexpr double kCardY = 20;
constexpr double kRegisterRowHeight = 40;
constexpr double kLabelWidth = 80;
// Used as a minimum for enabling the buttons, not as an exact length; the pattern in
// checkTextField decides on a tap whether the number is valid.
constexpr unsigned long kPhoneLength = 11;
constexpr const char* kLoginTip =
    "已经注册过祖沃？点此<a href=''><font size='15' color='#000000'>登录</font></a>";

// Leaves kCardX free on both sides: a screen 320 wide gives 320 - 2 * 30 = 260.
double cardWidth() {
    return screenSize().width - 2 * kCardX;
}

} // namespace

VLRegisterViewController::VLRegisterViewController() = default;

// The keyboard observers capture a raw this, so they must be gone before the object is.
VLRegisterViewController::~VLRegisterViewController() {
    NSNotificationCenter::defaultCenter().removeObserver(this);
}

// Gives asynchronous callbacks an owning pointer. It works only while a shared_ptr owns the
// screen, so not in the constructor or destructor.
std::shared_ptr<VLRegisterViewController> VLRegisterViewController::self() {
    return std::static_pointer_cast<VLRegisterViewController>(shared_from_this());
}

void VLRegisterViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setNavBarTitle("注册");
    addBackBottomBtn();
    // The subviews come before the observers because both keyboard handlers dereference
    // m_bottomScrollView.
    setupSubviews();
    auto& center = NSNotificationCenter::defaultCenter();
    center.addObserver(this, UIKeyboardWillShowNotification, [this](const NSNotification& note) {
        // A notification without the end frame, or with another type under that key, is ignored;
        // any_cast would throw on a wrong type.
        auto end = note.userInfo.find(UIKeyboardFrameEndUserInfoKey);
        if (end != note.userInfo.end() && end->second.type() == typeid(CGRect))
            keyboardWillShow(std::any_cast<CGRect>(end->second));
    });
    center.addObserver(this, UIKeyboardWillHideNotification,
                       [this](const NSNotification&) { keyboardWillHide(); });
}

// Adds a caption and a field on one line and returns the field for further set-up. On a screen 320
// wide the field starts at x 30 + 80 = 110 and is 260 - 80 - 10 = 170 wide, so it ends at 280, 10
// short of the card's edge. Each field made here reports its edits to textFieldValueChanged.
std::shared_ptr<UITextField> VLRegisterViewController::addRow(const std::string& title, double y,
                                                              const std::string& placeholder) {
    auto label = std::make_shared<UILabel>(CGRectMake(kCardX, y, kLabelWidth, kRegisterRowHeight));
    label->setText(title);
    label->setFont(UIFont::systemFontOfSize(16));
    label->setTextColor(HexColor(0x858585));
    label->setTextAlignment(NSTextAlignment::Center);
    m_bottomScrollView->addSubview(label);
    auto field = std::make_shared<UITextField>(
        CGRectMake(kCardX + kLabelWidth, y, cardWidth() - kLabelWidth - 10, kRegisterRowHeight));
    field->setPlaceholder(placeholder);
    field->setFont(UIFont::systemFontOfSize(13));
    field->addTarget(
        this, [this](UIControl&, UIEvent*) { textFieldValueChanged(); }, UIControlEventEditingChanged);
    m_bottomScrollView->addSubview(field);
    return field;
}

void VLRegisterViewController::setupSubviews() {
    CGSize screen = screenSize();
    double height = screen.height - kNavBarHeight - kBottomBarHeight;
    m_bottomScrollView = std::make_shared<UIScrollView>(CGRectMake(0, kNavBarHeight, screen.width, height));
    m_bottomScrollView->setShowsVerticalScrollIndicator(false);
    m_bottomScrollView->setShowsHorizontalScrollIndicator(false);
    m_bottomScrollView->setBackgroundColor(VLColorConfig::colorWithTableViewBackground());
    view()->addSubview(m_bottomScrollView);
    // Added before everything else in the scroll view so that it lies at the bottom: fields and
    // buttons keep their touches, and a tap on the free area around them closes the keyboard.
    m_backgroundControl = std::make_shared<UIControl>(CGRectMake(0, 0, screen.width, height));
    m_backgroundControl->addTarget(
        this, [this](UIControl&, UIEvent*) { touchBackground(); }, UIControlEventTouchUpInside);
    m_bottomScrollView->addSubview(m_backgroundControl);

    auto card = std::make_shared<UIView>(CGRectMake(kCardX, kCardY, cardWidth(), 3 * kRegisterRowHeight));
    card->setBackgroundColor(VLColorConfig::colorWithCellBackground());
    AccountLook::styleCardBorder(*card);
    m_bottomScrollView->addSubview(card);
    // Two lines part the three rows, at y 20 + 40 = 60 and 20 + 80 = 100.
    for (int line = 1; line < 3; ++line) {
        auto divider =
            std::make_shared<UIView>(CGRectMake(kCardX, kCardY + line * kRegisterRowHeight, cardWidth(), 0.5));
        divider->setBackgroundColor(RGBColor(210, 210, 210));
        m_bottomScrollView->addSubview(divider);
    }
    // Only the two password fields get this delegate, so textFieldShouldReturn handles only those
    // two.
    auto delegate = std::static_pointer_cast<UITextFieldDelegate>(self());
    m_nameField = addRow("手机号", kCardY, "暂时只支持中国大陆");
    m_nameField->setClearButtonMode(UITextFieldViewMode::WhileEditing);
    m_nameField->setKeyboardType(UIKeyboardType::PhonePad);
    m_nameField->setReturnKeyType(UIReturnKeyType::Next);
    m_nameField->setAutocorrectionType(UITextAutocorrectionType::No);
    m_passwordField = addRow("密码", kCardY + kRegisterRowHeight, "6~16位数字或英文");
    m_passwordField->setSecureTextEntry(true);
    m_passwordField->setReturnKeyType(UIReturnKeyType::Next);
    m_passwordField->setDelegate(delegate);
    m_confirmPasswordField = addRow("确认密码", kCardY + 2 * kRegisterRowHeight, "确认密码");
    m_confirmPasswordField->setSecureTextEntry(true);
    m_confirmPasswordField->setReturnKeyType(UIReturnKeyType::Done);
    m_confirmPasswordField->setDelegate(delegate);

    // With a card 260 wide, codeY is 20 + 120 + 10 = 150 and the box is 260 - 80 - 10 = 170 wide.
    // The button then runs from x 210 to 290, level with the card's right edge.
    double codeY = kCardY + 3 * kRegisterRowHeight + 10;
    double buttonWidth = 80;
    double boxWidth = cardWidth() - buttonWidth - 10;
    auto codeBox = std::make_shared<UIView>(CGRectMake(kCardX, codeY, boxWidth, 30));
    codeBox->setBackgroundColor(VLColorConfig::colorWithCellBackground());
    AccountLook::styleCardBorder(*codeBox);
    m_bottomScrollView->addSubview(codeBox);
    m_validateField = std::make_shared<UITextField>(CGRectMake(kCardX + 5, codeY, boxWidth - 10, 30));
    m_validateField->setPlaceholder("请输入验证码");
    m_validateField->setKeyboardType(UIKeyboardType::NamePhonePad);
    m_validateField->setFont(UIFont::systemFontOfSize(13));
    // This field is not made by addRow, so it has to be connected to textFieldValueChanged by
    // itself; without that, typing the code would not enable the register button.
    m_validateField->addTarget(
        this, [this](UIControl&, UIEvent*) { textFieldValueChanged(); }, UIControlEventEditingChanged);
    m_bottomScrollView->addSubview(m_validateField);

    // Both buttons share this handler; btnClick tells them apart by address.
    auto click = [this](UIControl& sender, UIEvent*) { btnClick(sender); };
    m_validateBtn = std::make_shared<UIButton>(CGRectMake(kCardX + boxWidth + 10, codeY, buttonWidth, 30));
    m_validateBtn->setBackgroundImage(AccountLook::stretchedImage("register_validate"), UIControlStateNormal);
    m_validateBtn->setTitle(kValidateTitle, UIControlStateNormal);
    m_validateBtn->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    m_validateBtn->titleLabel()->setFont(UIFont::systemFontOfSize(12));
    // Both buttons start disabled, as the form is empty; textFieldValueChanged enables them.
    m_validateBtn->setEnabled(false);
    m_validateBtn->addTarget(this, click, UIControlEventTouchUpInside);
    m_bottomScrollView->addSubview(m_validateBtn);

    double registerY = codeY + 30 + 30;
    m_registerBtn = std::make_shared<UIButton>(CGRectMake(kCardX, registerY, cardWidth(), kRegisterRowHeight));
    m_registerBtn->setBackgroundImage(AccountLook::stretchedImage("loginBtn"), UIControlStateNormal);
    m_registerBtn->setTitle("注  册", UIControlStateNormal);
    m_registerBtn->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    m_registerBtn->setEnabled(false);
    m_registerBtn->addTarget(this, click, UIControlEventTouchUpInside);
    m_bottomScrollView->addSubview(m_registerBtn);

    m_loginTipLabel =
        std::make_shared<RichTextLabel>(CGRectMake(kCardX, registerY + kRegisterRowHeight + 10, cardWidth(), 20));
    m_loginTipLabel->setFont(UIFont::systemFontOfSize(13));
    m_loginTipLabel->setTextColor(HexColor(0x878787));
    m_loginTipLabel->setText(kLoginTip);
    // The tapped link's target is ignored: a tap simply goes back one screen.
    m_loginTipLabel->onLinkTapped = [this](const std::string&) {
        if (auto navigation = navigationController())
            navigation->popViewControllerAnimated(true);
    };
    // The line is centred: the label is as wide as its text.
    CGSize fitted = m_loginTipLabel->sizeThatFits(CGSizeMake(cardWidth(), 20));
    double width = std::min(fitted.width, cardWidth());
    m_loginTipLabel->setFrame(
        CGRectMake(kCardX + (cardWidth() - width) / 2, registerY + kRegisterRowHeight + 10, width, 20));
    m_bottomScrollView->addSubview(m_loginTipLabel);
}

// Finds the rule to apply by the field's address and returns the message of the first one broken,
// or none when the text passes. A field that is none of the four passes as well.
std::optional<std::string> VLRegisterViewController::checkTextField(const UITextField& field) const {
    const std::string& text = field.text();
    if (&field == m_nameField.get()) {
        if (text.empty())
            return "手机号码不能为空";
        if (!VLPhoneNumberPattern::matches(text))
            return "手机号码格式有误，请重新输入";
    } else if (&field == m_passwordField.get()) {
        if (text.empty())
            return "密码不能为空";
        // Both limits are included: lengths 6 and 16 pass, 5 and 17 are refused.
        auto length = platform::Utf16::length(text);
        if (length < 6 || length > 16)
            return "密码格式有误(密码为6~16位数字或英文)，请重新输入";
    } else if (&field == m_validateField.get()) {
        if (text.empty())
            return "验证码不能为空";
    } else if (&field == m_confirmPasswordField.get()) {
        // An empty repetition equals an empty password, so this test relies on btnClick having
        // checked the password field first.
        if (text != m_passwordField->text())
            return "两次输入密码必须一致";
    }
    return std::nullopt;
}

bool VLRegisterViewController::handleValidateTextField(const UITextField& field) const {
    if (auto error = checkTextField(field)) {
        VLAlertView::showErrorHUD(*error);
        return false;
    }
    return true;
}

void VLRegisterViewController::textFieldValueChanged() {
    bool phoneLongEnough = platform::Utf16::length(m_nameField->text()) >= kPhoneLength;
    if (phoneLongEnough && !m_passwordField->text().empty() && !m_validateField->text().empty() &&
        !m_confirmPasswordField->text().empty()) {
        m_registerBtn->setEnabled(true);
        return;
    }
    m_registerBtn->setEnabled(false);
    // m_isValidateBtnEnable is false during the count-down, so editing a full-length number
    // meanwhile does not enable the code button early.
    m_validateBtn->setEnabled(phoneLongEnough && m_isValidateBtnEnable);
}

void VLRegisterViewController::btnClick(UIControl& sender) {
    if (&sender == m_validateBtn.get()) {
        // Only the phone number has to be right to request a code; the other fields may still be
        // empty.
        if (handleValidateTextField(*m_nameField))
            fetchValidateCodeWithMobile(m_nameField->text());
        return;
    }
    if (&sender != m_registerBtn.get())
        return;
    // The enabled state proves only length and non-empty text, so each field gets its full check
    // here. The loop stops at the first failure, which gives one message at a time, and takes the
    // password before its repetition.
    for (const auto& field : {m_nameField, m_passwordField, m_validateField, m_confirmPasswordField})
        if (!handleValidateTextField(*field))
            return;
    // The phone number is passed twice, the second time as the nick.
    registerWithMobile(m_nameField->text(), m_validateField->text(), m_nameField->text(),
                       m_passwordField->text());
}

void VLRegisterViewController::fetchValidateCodeWithMobile(const std::string& mobile) {
    VLAlertView::showLoadingModelHUD(std::string("正在获取验证码..."));
    auto screen = self();
    VLHTTPLoginModel::defaultModel().fetchValidateCodeWithMobile(
        mobile,
        [screen](const std::optional<nlohmann::json>& reply) { screen->validateCodeSent(reply); },
        [](const NSErrorPtr&) {});
}

void VLRegisterViewController::validateCodeSent(const std::optional<nlohmann::json>& reply) {
    // A success without a record carries no code token: no count-down, and
    // the modal notice must not stay over the form.
    if (!reply || !reply->is_object()) {
        VLAlertView::dismiss();
        return;
    }
    auto msg = reply->find("msg");
    // The token is taken from "msg". The type test matters because get<std::string> throws on a
    // value that is not a string; such a reply, or one without the key, leaves m_tm empty.
    m_tm = msg != reply->end() && msg->is_string() ? msg->get<std::string>() : std::string();
    VLAlertView::showSuccessHUD("验证码发送成功，请查收");
    // A timer still running from an earlier code would count m_timeLeft down as well, making it
    // fall by two each second.
    stopTimer();
    auto screen = self();
    // The block holds the screen and the screen holds the timer. This cycle lasts until stopTimer
    // runs, at the end of the count-down or on the back button.
    m_timer = NSTimer::scheduledTimerWithTimeInterval(1.0, true,
                                                      [screen](NSTimer&) { screen->setValidateBtnTitle(); });
}

// Runs once per timer tick. With m_timeLeft at 2 the ticks show 2, then 1, and the third finds 0
// and restores the button, so n seconds take n + 1 ticks.
void VLRegisterViewController::setValidateBtnTitle() {
    if (m_timeLeft != 0) {
        m_isValidateBtnEnable = false;
        m_validateBtn->setEnabled(false);
        m_validateBtn->setTitle(platform::FormatString("重新获取(%ld)", m_timeLeft), UIControlStateDisabled);
        --m_timeLeft;
        return;
    }
    stopTimer();
    m_timeLeft = kCountDownSeconds;
    // Has to be set before textFieldValueChanged, which reads it to decide on the button.
    m_isValidateBtnEnable = true;
    textFieldValueChanged();
    m_validateBtn->setTitle(kValidateTitle, UIControlStateNormal);
    // The count-down wrote the title for the disabled state, and the button may stay disabled when
    // the number is too short, so that title must be restored too.
    m_validateBtn->setTitle(kValidateTitle, UIControlStateDisabled);
}

void VLRegisterViewController::registerWithMobile(const std::string& mobile, const std::string& code,
                                                  const std::string& nick, const std::string& password) {
    VLAlertView::showLoadingModelHUD(std::string("正在注册..."));
    auto screen = self();
    VLHTTPLoginModel::defaultModel().fetchRegisterWithMobile(
        mobile, m_tm.value_or(""), code, nick, password,
        [screen](const std::optional<nlohmann::json>&) {
            VLAlertView::showLoadingModelHUD(std::string("注册成功，正在登录..."));
            screen->login();
        },
        [](const NSErrorPtr&) {});
}

// Reads number and password from the fields again instead of taking the values that were
// registered. At this point the account exists, so a failed login does not repeat the
// registration: it shows the message and goes back one screen when the alert is closed.
void VLRegisterViewController::login() {
    auto screen = self();
    LoginManager::defaultManager().loginByZuvoAccount(
        m_nameField->text(), m_passwordField->text(),
        [screen](bool success, const std::optional<std::string>& message, const std::optional<std::string>&) {
            if (success) {
                screen->handOver();
            } else {
                VLAlertView::shareAlertView().showTipAlert(message.value_or(""), [screen](long) {
                    if (auto navigation = screen->navigationController())
                        navigation->popViewControllerAnimated(true);
                });
            }
            // Runs after both outcomes, to end the loading notice that registerWithMobile put up.
            VLAlertView::dismiss();
        });
}

// The profile screen returns to what stood below the registration, or below
// the login screen when the registration was opened from it.
void VLRegisterViewController::handOver() {
    auto navigation = navigationController();
    if (!navigation)
        return;
    // The keyboard of a field left behind would cover the next screen's bottom bar.
    touchBackground();
    auto info = std::make_shared<VLChangePersonalInfoViewController>();
    auto stack = navigation->viewControllers();
    auto at = std::find(stack.begin(), stack.end(), shared_from_this());
    // Position 2 or higher guarantees two screens underneath, so stepping down twice stays inside
    // the stack. With home, login, registration the target is home; with home, list, registration
    // it is list. With home, registration no target is set.
    if (at != stack.end() && at - stack.begin() >= 2) {
        auto below = at - 1;
        if (std::dynamic_pointer_cast<VLLoginViewController>(*below))
            --below;
        info->setPopToViewController(*below);
    }
    navigation->pushViewController(info, true);
}

bool VLRegisterViewController::textFieldShouldReturn(UITextField& field) {
    if (&field == m_passwordField.get())
        m_confirmPasswordField->becomeFirstResponder();
    else if (&field == m_confirmPasswordField.get() && m_registerBtn->isEnabled())
        m_registerBtn->sendActionsForControlEvents(UIControlEventTouchUpInside);
    return true;
}

void VLRegisterViewController::touchBackground() {
    for (const auto& field : {m_nameField, m_passwordField, m_confirmPasswordField, m_validateField})
        field->resignFirstResponder();
}

void VLRegisterViewController::keyboardWillShow(CGRect keyboardEnd) {
    CGRect frame = m_bottomScrollView->frame();
    // Computed from the screen and not from the current frame, so repeated notifications, as when
    // the keyboard changes height, do not add up. The bottom bar is not subtracted because the
    // keyboard covers that area.
    frame.size.height = screenSize().height - kNavBarHeight - keyboardEnd.size.height;
    m_bottomScrollView->setFrame(frame);
}

void VLRegisterViewController::keyboardWillHide() {
    CGRect frame = m_bottomScrollView->frame();
    // The same height that setupSubviews gave the scroll view; the two formulas must stay alike.
    frame.size.height = screenSize().height - kNavBarHeight - kBottomBarHeight;
    m_bottomScrollView->setFrame(frame);
}

// May be called with no timer running, and repeatedly.
void VLRegisterViewController::stopTimer() {
    if (m_timer)
        m_timer->invalidate();
    m_timer.reset();
}

void VLRegisterViewController::backBtnItemClick() {
    // Without this the timer's block would keep the closed screen alive and ticking until the
    // count-down ended.
    stopTimer();
    BaseViewController::backBtnItemClick();
}
