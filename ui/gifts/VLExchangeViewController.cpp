/*
 * Shows the wallet's two balances and lets the user turn shells into coins. Loading builds the
 * boxes and the button, then asks the recharge model for the balances; the reply fills the balance
 * box, the entry field and the result label. Typing rewrites the field as a plain number and
 * copies it to the result, and confirming checks it against the balance text on the screen before
 * sending it. A success starts a timer that refreshes the login manager's coins and pops the
 * screen. Replies and the timer hold the screen weakly, so one closed early is left alone.
 */
#include "ui/gifts/VLExchangeViewController.h"

#include "base/Tools/GlobalFunctions.h"
#include "base/VLColorConfig.h"
#include "base/account/LoginManager.h"
#include "base/alert/VLAlertView.h"
#include "base/category/UIImage+Extended.h"
#include "http/recharge/VLHTTPRechargeModel.h"
#include "platform/foundation/FormatString.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSTimer.h"
#include "platform/foundation/Readings.h"
#include "platform/graphics/UIImage.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/KeyboardPresenter.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIControl.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UITextField.h"
#include "ui/gifts/VLWalletBalanceBox.h"

#include <algorithm>
#include <any>

namespace {

constexpr double kSide = 20;
// Holds a 10 point margin, the title row of 30, the entry row of 30 and 10 points below; a taller
// row needs a taller box.
constexpr double kExchangeBoxHeight = 80;
constexpr double kFieldWidth = 100;
constexpr double kRowHeight = 30;
constexpr double kWordWidth = 30;

// On a 4-inch or longer phone the exchange row spreads out by 20 points.
bool isLongPhone() {
    // Takes the longer side, so the answer is the same in portrait and landscape: 320 x 480 gives
    // 480 and fails, 320 x 568 passes.
    const auto& profile = UIScreen::mainScreen().profile();
    return profile.idiom == platform::DeviceIdiom::Phone &&
           std::max(profile.bounds.width, profile.bounds.height) >= 568;
}

} // namespace

VLExchangeViewController::VLExchangeViewController() = default;

VLExchangeViewController::~VLExchangeViewController() {
    if (m_successTimer)
        m_successTimer->invalidate();
    // The keyboard observers capture this unguarded; one left registered would be called on a
    // destroyed screen.
    NSNotificationCenter::defaultCenter().removeObserver(this);
}

void VLExchangeViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setNavBarTitle("金币兑换");
    const CGSize screen = screenSize();
    // Fills the space between the navigation bar and the bottom bar. keyboardWillHide works out
    // the same height again, so the two must change together.
    m_bottomScrollView = std::make_shared<UIScrollView>(CGRectMake(
        0, kNavBarHeight, view()->frame().size.width, screen.height - kNavBarHeight - kBottomBarHeight));
    view()->addSubview(m_bottomScrollView);
    // A tap on the scroll view's background ends the typing; taps on the
    // field and the button stay theirs.
    auto background = std::make_shared<UIControl>(
        CGRectMake(0, 0, m_bottomScrollView->frame().size.width, m_bottomScrollView->frame().size.height));
    background->addTarget(
        this, [this](UIControl&, UIEvent*) { touchBackground(); }, UIControlEventTouchUpInside);
    // Added before the boxes and the button, so that these later siblings lie above it and are
    // offered a touch first.
    m_bottomScrollView->addSubview(background);

    const double width = view()->frame().size.width - 2 * kSide;
    m_balanceBox =
        std::make_shared<VLWalletBalanceBox>(CGRectMake(kSide, kSide, width, VLWalletBalanceBox::kHeight));
    m_bottomScrollView->addSubview(m_balanceBox);
    const double exchangeTop = kSide + VLWalletBalanceBox::kHeight + 20;
    buildExchangeBox(exchangeTop);

    m_confirmButton = UIButton::buttonWithType(UIButtonType::Custom);
    m_confirmButton->setFrame(CGRectMake(kSide, exchangeTop + kExchangeBoxHeight + 20, width, 40));
    m_confirmButton->setTitle("确定", UIControlStateNormal);
    if (auto background = imageFromCacheWithName("loginBtn"))
        m_confirmButton->setBackgroundImage(background->stretchableImageWithLeftCapWidth(2, 20),
                                            UIControlStateNormal);
    m_confirmButton->addTarget(
        this, [this](UIControl&, UIEvent*) { confirmBtnClick(); }, UIControlEventTouchUpInside);
    m_bottomScrollView->addSubview(m_confirmButton);
    const CGRect button = m_confirmButton->frame();
    // The content ends 20 points below the button, so the button can still be scrolled into sight
    // while the keyboard shortens the scroll view.
    m_bottomScrollView->setContentSize(
        CGSizeMake(view()->frame().size.width, button.origin.y + button.size.height + 20));

    addBackBottomBtn();
    observeKeyboard();
    // Comes last because the reply writes to the balance box, the field and the result label,
    // which must exist by then.
    fetchUserRemainAsset();
}

// Gives the label the box's common font and colour; callers change colour or alignment afterwards.
// The box keeps the label, so the result may be dropped.
std::shared_ptr<UILabel> VLExchangeViewController::addBoxLabel(UIView& box, CGRect frame,
                                                               const std::string& text) {
    auto label = std::make_shared<UILabel>(frame);
    label->setFont(UIFont::systemFontOfSize(14));
    label->setTextColor(VLColorConfig::colorWithFamilyName());
    label->setText(text);
    box.addSubview(label);
    return label;
}

void VLExchangeViewController::buildExchangeBox(double top) {
    const double width = view()->frame().size.width - 2 * kSide;
    auto box = std::make_shared<UIView>(CGRectMake(kSide, top, width, kExchangeBoxHeight));
    VLWalletBalanceBox::applyBoxLook(*box);
    m_bottomScrollView->addSubview(box);

    auto title = addBoxLabel(*box, CGRectMake(10, 10, 100, kRowHeight), "贝壳兑换金币");
    title->setTextColor(VLColorConfig::colorWithFont());

    const double rowTop = 10 + kRowHeight;
    m_shellField = std::make_shared<UITextField>(CGRectMake(10, rowTop, kFieldWidth, kRowHeight));
    m_shellField->setBorderStyle(UITextBorderStyle::RoundedRect);
    m_shellField->setTextAlignment(NSTextAlignment::Center);
    m_shellField->setFont(UIFont::systemFontOfSize(14));
    m_shellField->setPlaceholder("请输入贝壳数");
    m_shellField->setKeyboardType(UIKeyboardType::NumberPad);
    m_shellField->addTarget(
        this, [this](UIControl&, UIEvent*) { shellFieldValuedChange(); }, UIControlEventEditingChanged);
    box->addSubview(m_shellField);

    const double shellWordX = 10 + kFieldWidth + 5;
    addBoxLabel(*box, CGRectMake(shellWordX, rowTop, kWordWidth, kRowHeight), "贝壳");
    const double exchangeX = shellWordX + kWordWidth + (isLongPhone() ? 20 : 0);
    m_exchangeWordLabel = addBoxLabel(*box, CGRectMake(exchangeX, rowTop, kWordWidth, kRowHeight), "兑换");
    m_exchangeWordLabel->setTextColor(VLColorConfig::colorWithFont());
    const double resultX = exchangeX + kWordWidth + 5;
    // The result takes what the fixed parts leave. In a box 280 wide on a long phone the word
    // before it ends at 195, so the result runs from 200 for 35 points and the coin word from 235
    // to 265. The spread of 20 comes out of this width, so the coin word stays 15 points from the
    // right edge on shorter phones too.
    const double resultWidth = width - 50 - (exchangeX + kWordWidth);
    m_exchangeQcLabel = addBoxLabel(*box, CGRectMake(resultX, rowTop, resultWidth, kRowHeight), "0");
    m_exchangeQcLabel->setTextAlignment(NSTextAlignment::Right);
    auto coinWord =
        addBoxLabel(*box, CGRectMake(resultX + resultWidth, rowTop, kWordWidth, kRowHeight), "金币");
    coinWord->setTextAlignment(NSTextAlignment::Right);
}

void VLExchangeViewController::observeKeyboard() {
    auto& center = NSNotificationCenter::defaultCenter();
    center.addObserver(this, UIKeyboardWillShowNotification, [this](const NSNotification& note) {
        auto end = note.userInfo.find(UIKeyboardFrameEndUserInfoKey);
        // The type is checked first because any_cast throws on a mismatch; a note without a usable
        // frame leaves the layout as it is.
        if (end != note.userInfo.end() && end->second.type() == typeid(CGRect))
            keyboardWillShow(std::any_cast<CGRect>(end->second).size.height);
    });
    center.addObserver(this, UIKeyboardWillHideNotification,
                       [this](const NSNotification&) { keyboardWillHide(); });
}

// The keyboard's height counts from the bottom of the screen and so covers the bottom bar's strip,
// which is therefore not subtracted as well.
void VLExchangeViewController::keyboardWillShow(double keyboardHeight) {
    CGRect frame = m_bottomScrollView->frame();
    frame.size.height = screenSize().height - kNavBarHeight - keyboardHeight;
    m_bottomScrollView->setFrame(frame);
}

void VLExchangeViewController::keyboardWillHide() {
    CGRect frame = m_bottomScrollView->frame();
    frame.size.height = screenSize().height - kNavBarHeight - kBottomBarHeight;
    m_bottomScrollView->setFrame(frame);
}

void VLExchangeViewController::touchBackground() {
    view()->endEditing(true);
}

// The notice belongs to the app and not to this screen, so a loading or success notice still
// showing is taken down here.
void VLExchangeViewController::viewWillDisappear(bool animated) {
    BaseViewController::viewWillDisappear(animated);
    VLAlertView::dismiss();
}

void VLExchangeViewController::fetchUserRemainAsset() {
    VLAlertView::showLoadingHUD(std::string("正在加载账户信息..."));
    // shared_from_this needs a shared owner, so the screen must be held by a shared_ptr before its
    // view loads.
    std::weak_ptr<VLExchangeViewController> weak =
        std::static_pointer_cast<VLExchangeViewController>(shared_from_this());
    VLHTTPRechargeModel::defaultModel().fetchRemainAsset(
        [weak](const nlohmann::json& msg) {
            // Comes before the check on the screen, so that the loading notice goes away even when
            // the screen is gone or the reply is no object.
            VLAlertView::dismiss();
            auto self = weak.lock();
            if (!self || !msg.is_object())
                return;
            // Gives a value as text whatever its JSON type; a missing key reads as "0", and with
            // no shells any positive entry is then refused.
            auto text = [&](const char* key) {
                const nlohmann::json* found = platform::Json::find(msg, key);
                return found ? platform::Json::description(*found) : std::string("0");
            };
            const std::string shells = text("cubk");
            self->m_balanceBox->setShells(shells);
            self->m_balanceBox->setCoins(text("cuse"));
            // The whole balance is offered at first, and the result shows the same number because
            // the rate is one to one.
            self->m_shellField->setText(shells);
            self->m_exchangeQcLabel->setText(shells);
        },
        nullptr);
}

// An emptied field is left alone, otherwise a 0 would be written back as soon as the user cleared
// it. Other text is replaced by its number, so "007" becomes "7" in both places.
void VLExchangeViewController::shellFieldValuedChange() {
    if (m_shellField->text().empty())
        return;
    const std::string normal = platform::FormatString(
        "%ld", static_cast<long>(platform::Readings::integerValue(m_shellField->text())));
    m_exchangeQcLabel->setText(normal);
    m_shellField->setText(normal);
}

// The balance is read back from the text in the balance box, so the check follows what the user
// sees. With 50 shells, 50 is sent and 51 refused; an empty field counts as 0 and gets the first
// notice.
void VLExchangeViewController::confirmBtnClick() {
    const int64_t shells = platform::Readings::integerValue(m_shellField->text());
    const int64_t balance = platform::Readings::integerValue(m_balanceBox->shellText());
    if (shells <= 0)
        VLAlertView::showSuccessHUD("输入的贝壳数必须大于0");
    else if (shells > balance)
        VLAlertView::showSuccessHUD("贝壳余额不足");
    else
        exchangeBkToQc(m_shellField->text());
}

void VLExchangeViewController::exchangeBkToQc(const std::string& shells) {
    VLAlertView::showLoadingHUD(std::string("正在处理..."));
    std::weak_ptr<VLExchangeViewController> weak =
        std::static_pointer_cast<VLExchangeViewController>(shared_from_this());
    VLHTTPRechargeModel::defaultModel().fetchExchangeQC(
        shells,
        [weak](const std::optional<nlohmann::json>&) {
            VLAlertView::showSuccessHUD("操作成功");
            auto self = weak.lock();
            if (!self)
                return;
            // The timer holds the screen weakly: a screen that went first is not popped.
            self->m_successTimer =
                NSTimer::scheduledTimerWithTimeInterval(kSuccessDelay, false, [weak](NSTimer&) {
                    if (auto screen = weak.lock())
                        screen->exChangeSuccess();
                });
        },
        nullptr);
}

// The refresh does not depend on the pop: without a navigation controller it still runs and the
// screen stays.
void VLExchangeViewController::exChangeSuccess() {
    LoginManager::defaultManager().fetchRemainQCValue();
    if (auto navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}
