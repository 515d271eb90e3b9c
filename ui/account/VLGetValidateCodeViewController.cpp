/*
 * Runs the code-entry step of binding a phone: it lays out the field and buttons, counts down to
 * the next allowed resend, and sends the typed code to be bound. The first token comes in through
 * the constructor, so loading the screen starts the count-down without asking for a code. A resend
 * replaces m_tm and restarts the count-down; binding sends the number, the code and the current
 * m_tm together. After a successful bind the screen waits briefly, then pushes the already-bound
 * screen. The views must exist before the count-down starts, because each tick writes to the
 * resend button.
 */
#include "ui/account/VLGetValidateCodeViewController.h"

#include "base/Tools/GlobalFunctions.h"
#include "base/alert/VLAlertView.h"
#include "http/user/VLHTTPUserModel.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/FormatString.h"
#include "platform/foundation/NSTimer.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UITextField.h"
#include "ui/account/AccountLook.h"
#include "ui/account/VLAlreadyBingPhoneViewController.h"
#include "ui/account/VLBindPhoneViewController.h"

namespace {

constexpr double kCodeCardHeight = 40;
constexpr double kCodeGap = 10;
constexpr double kCodeHintHeight = 50;
constexpr double kButtonGap = 5;
// Seconds the success notice stays up before bindSuccess pushes the next screen.
constexpr double kBoundHandOverDelay = 1.0;

// Failures the request layer did not report itself end the modal notice here.
void reportUnstatusedFailure(const NSErrorPtr& error) {
    if (!VLHTTPBaseModel::carriesServerStatus(error))
        VLAlertView::showFetchError();
}

} // namespace

VLGetValidateCodeViewController::VLGetValidateCodeViewController(std::string phoneNum, std::string tm)
    : m_phoneNum(std::move(phoneNum)), m_tm(std::move(tm)) {}

// The timer's block holds the screen only weakly, so without this the timer would stay scheduled
// until its next tick found the screen gone.
VLGetValidateCodeViewController::~VLGetValidateCodeViewController() {
    stopTimer();
}

// Needs a shared_ptr to own the screen already; in the constructor shared_from_this() would throw.
std::shared_ptr<VLGetValidateCodeViewController> VLGetValidateCodeViewController::self() {
    return std::static_pointer_cast<VLGetValidateCodeViewController>(shared_from_this());
}

void VLGetValidateCodeViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setNavBarTitle(VLBindPhoneViewController::kTitle);
    addBackBottomBtn();
    initSubViews();
    beginCountDown();
}

void VLGetValidateCodeViewController::initSubViews() {
    double margin = VLBindPhoneViewController::kSideMargin;
    double top = VLBindPhoneViewController::kContentTop;
    double width = UIScreen::mainScreen().bounds().size.width - 2 * margin;
    m_backgroundControl = std::make_shared<UIControl>(view()->bounds());
    m_backgroundControl->addTarget(
        this, [this](UIControl&, UIEvent*) { touchBackground(); }, UIControlEventTouchUpInside);
    // Index 0 puts the control behind the other views, so it gets only the touches that miss the
    // field and the buttons, and those close the keyboard.
    view()->insertSubview(m_backgroundControl, 0);

    m_validateCodeField = AccountLook::addFieldCard(*view(), CGRectMake(margin, top, width, kCodeCardHeight),
                                                    "请输入收到的验证码", UIKeyboardType::NumberPad);
    m_validateCodeField->addTarget(
        this, [this](UIControl&, UIEvent*) { textFieldDidChange(); }, UIControlEventEditingChanged);

    double hintY = top + kCodeCardHeight + kCodeGap;
    m_hintLabel = std::make_shared<UILabel>(CGRectMake(margin, hintY, width, kCodeHintHeight));
    m_hintLabel->setFont(UIFont::systemFontOfSize(13));
    m_hintLabel->setTextColor(HexColor(AccountLook::kHintColor));
    m_hintLabel->setNumberOfLines(0);
    m_hintLabel->setText(
        platform::FormatString("验证码短信已发送到手机%s上，请输入短信中的验证码数字", m_phoneNum.c_str()));
    view()->addSubview(m_hintLabel);

    double buttonY = hintY + kCodeHintHeight + kCodeGap;
    // Half the width less half of kButtonGap. For a width of 300 that is 147.5 + 5 + 147.5, which
    // fills the row exactly; a change to kButtonGap needs the 2.5 changed too.
    double buttonWidth = width / 2 - 2.5;
    m_nextStepBtn = AccountLook::makePictureButton(CGRectMake(margin, buttonY, buttonWidth, kCodeCardHeight),
                                                   "下一步", "loginBtn");
    m_nextStepBtn->setEnabled(false);
    m_nextStepBtn->addTarget(
        this, [this](UIControl&, UIEvent*) { nextStepBtnClick(); }, UIControlEventTouchUpInside);
    view()->addSubview(m_nextStepBtn);

    m_reSendBtn = AccountLook::makePictureButton(
        CGRectMake(margin + buttonWidth + kButtonGap, buttonY, buttonWidth, kCodeCardHeight), kReSendTitle,
        "register_validate");
    // The count-down writes only the disabled title. The normal title stays kReSendTitle, so
    // enabling the button is enough to bring the plain text back.
    m_reSendBtn->setTitle(kReSendTitle, UIControlStateDisabled);
    m_reSendBtn->setEnabled(false);
    m_reSendBtn->addTarget(
        this, [this](UIControl&, UIEvent*) { reSendBtnClick(); }, UIControlEventTouchUpInside);
    view()->addSubview(m_reSendBtn);
}

void VLGetValidateCodeViewController::beginCountDown() {
    // Ends a count-down still running; two timers would lower m_countDown twice a second.
    stopTimer();
    m_countDown = kCountDownSeconds;
    m_reSendBtn->setEnabled(false);
    // The timer holds the screen weakly: leaving the screen ends the count-down.
    std::weak_ptr<VLGetValidateCodeViewController> weak = self();
    m_timer = NSTimer::scheduledTimerWithTimeInterval(1.0, true, [weak](NSTimer& timer) {
        if (auto screen = weak.lock())
            screen->countDown();
        else
            timer.invalidate();
    });
}

void VLGetValidateCodeViewController::countDown() {
    // From 60, the first tick shows 59 and the 59th shows 1. The 60th finds 1, takes the path
    // below and enables the button, so the wait is the full 60 seconds.
    if (m_countDown > 1) {
        --m_countDown;
        m_reSendBtn->setEnabled(false);
        m_reSendBtn->setTitle(platform::FormatString("重新获取（%ld）", m_countDown), UIControlStateDisabled);
        return;
    }
    m_reSendBtn->setTitle(kReSendTitle, UIControlStateDisabled);
    m_reSendBtn->setEnabled(true);
    stopTimer();
}

void VLGetValidateCodeViewController::textFieldDidChange() {
    m_nextStepBtn->setEnabled(!m_validateCodeField->text().empty());
}

void VLGetValidateCodeViewController::nextStepBtnClick() {
    touchBackground();
    bindPhone();
}

void VLGetValidateCodeViewController::reSendBtnClick() {
    getValidateWithMobile(m_phoneNum);
}

void VLGetValidateCodeViewController::getValidateWithMobile(const std::string& mobile) {
    VLAlertView::showLoadingModelHUD(std::string("正在获取验证码"));
    // The callback's strong reference keeps the screen alive until the reply arrives. On failure
    // codeSent does not run, so the old token stays and the button remains enabled for another
    // try.
    auto screen = self();
    VLHTTPUserModel::defaultModel().fetchSendBindSmsWithMobile(
        mobile,
        [screen](const std::optional<nlohmann::json>& reply) { screen->codeSent(reply); }, reportUnstatusedFailure);
}

void VLGetValidateCodeViewController::codeSent(const std::optional<nlohmann::json>& reply) {
    // The new token must replace the old one, as bindPhone sends whatever m_tm holds. A missing
    // reply leaves it empty.
    m_tm = reply ? VLHTTPBaseModel::stringOf(*reply, "msg") : std::string();
    VLAlertView::showSuccessHUD("验证码已发送，请注意查收");
    beginCountDown();
}

void VLGetValidateCodeViewController::bindPhone() {
    VLAlertView::showLoadingModelHUD(std::string("正在处理..."));
    auto screen = self();
    VLHTTPUserModel::defaultModel().fetchUserBindWithPhone(
        m_phoneNum, m_validateCodeField->text(), m_tm,
        [screen](const std::optional<nlohmann::json>&) {
            VLAlertView::showSuccessHUD("绑定成功");
            DispatchQueue::main()->after(kBoundHandOverDelay, [screen] { screen->bindSuccess(); });
        },
        reportUnstatusedFailure);
}

void VLGetValidateCodeViewController::bindSuccess() {
    // This screen stays in the stack beneath the pushed one, so its timer would go on ticking if
    // it were not stopped here.
    stopTimer();
    auto navigation = navigationController();
    if (!navigation)
        return;
    auto bound = std::make_shared<VLAlreadyBingPhoneViewController>(m_phoneNum);
    bound->setIsPopToRoot(true);
    navigation->pushViewController(bound, true);
}

void VLGetValidateCodeViewController::touchBackground() {
    m_validateCodeField->resignFirstResponder();
}

void VLGetValidateCodeViewController::backBtnItemClick() {
    BaseViewController::backBtnItemClick();
    // A request still running holds the screen alive after it is left, so the timer is stopped
    // here and not left to the destructor.
    stopTimer();
}

void VLGetValidateCodeViewController::stopTimer() {
    if (m_timer)
        m_timer->invalidate();
    // Clearing the pointer makes isCountingDown() false and lets this method be called again
    // without effect.
    m_timer.reset();
}
