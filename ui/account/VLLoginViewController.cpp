/*
 * Shows the login form and turns its three ways in, account and password, QQ and Weibo, into one
 * ending. The layout is picked at load: the full one has the third-party and register buttons, the
 * short one only the account fields, so some button members may stay null. A login shows a loading
 * notice, calls LoginManager and, on its reply, either opens the profile screen for a first login
 * or leaves the screen and announces the new state. The scroll view and its control must be made
 * first, because the other building helpers add their views to that control.
 */
#include "ui/account/VLLoginViewController.h"

#include "app/Web/VLWebViewController.h"

#include "base/Tools/GlobalFunctions.h"
#include "base/Tools/VLLog.h"
#include "base/VLColorConfig.h"
#include "base/VLConfig.h"
#include "base/account/LoginManager.h"
#include "base/alert/VLAlertView.h"
#include "base/category/UIImage+Extended.h"
#include "http/VLHTTPManager.h"
#include "http/urlutil/VLLoginUrlUtil.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSNumber.h"
#include "platform/graphics/UIImage.h"
#include "platform/graphics/UIScreen.h"
#include "platform/graphics/Utf16.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScrollView.h"
#include "ui/account/VLChangePersonalInfoViewController.h"
#include "ui/account/VLRegisterViewController.h"

#include <algorithm>

namespace {

// The scrollable height of the content. On a screen whose space between the bars is smaller than
// this, the form can be dragged.
constexpr double kContentHeight = 504;
// The sum of the parts laid out in addAgreementRow: 18 + 5 + 100 + 5 + 140. Change it together
// with them, or the row in the full layout is no longer centred.
constexpr double kAgreementRowWidth = 268;
constexpr double kBoxBorder = 0.5;

UIColor boxBorderColor() {
    return RGBColor(192, 187, 167);
}

// The screen's height as the editing offsets know it: the current mode's pixels at two pixels a point.
int legacyScreenHeight() {
    // A mode 1136 pixels high gives 568 and one of 960 gives 480, the two heights
    // textFieldDidBeginEditing looks for. A mode of 1334 gives 667, which matches neither, so
    // nothing is scrolled there.
    return static_cast<int>(UIScreen::mainScreen().currentMode().size.height * 0.5);
}

bool hasBlank(const std::string& text) {
    // Finds only the plain space character; tabs and full-width spaces are not counted as blanks.
    return text.find(' ') != std::string::npos;
}

} // namespace

VLLoginViewController::VLLoginViewController() = default;

std::shared_ptr<VLLoginViewController> VLLoginViewController::self() {
    return std::static_pointer_cast<VLLoginViewController>(shared_from_this());
}

// Builds the address of the terms from the login address: a trailing "/US/2014/belto" is cut off
// before kProtocolPath is added. A base without that ending is kept whole.
std::string VLLoginViewController::protocolURLString() {
    std::string base = VLLoginUrlUtil::defaultManager().getBeltoLoginURL();
    std::string_view suffix = "/US/2014/belto";
    // The size test has to come first. For a base shorter than the suffix the unsigned subtraction
    // would wrap round, and compare would throw for a position past the end.
    if (base.size() >= suffix.size() && base.compare(base.size() - suffix.size(), suffix.size(), suffix) == 0)
        base.resize(base.size() - suffix.size());
    return base + kProtocolPath;
}

void VLLoginViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setNavBarTitle("登录");
    // Both branches create the two text fields and the login button, which the rest of this method
    // relies on. Only the first creates the QQ, Weibo and register buttons.
    if (VLConfig::isQudaoIPA() || VLConfig::isShareEnabled())
        initLoginView();
    else
        initLoginViewForReview();
    addBackBottomBtn();
    const auto& info = LoginManager::defaultManager().loginDataInfo();
    m_zukUserNameTxt->setText(info.userName.value_or(""));
    m_passWordTxt->setText(info.password.value_or(""));
    // The fields were just filled by code and not by typing, so the button's state is worked out
    // here once; later changes come through textFieldValueChanged.
    checkLoginBtnValid();
}

// Must run before the other building helpers: addBox, addLine, the label helpers, makeFields,
// makeLoginButton and addAgreementRow all add to m_bottomControl, which is created here.
void VLLoginViewController::makeScrollView() {
    CGSize screen = screenSize();
    double height = screen.height - kNavBarHeight - kBottomBarHeight;
    m_bottomScrollView = std::make_shared<UIScrollView>(CGRectMake(0, kNavBarHeight, screen.width, height));
    m_bottomScrollView->setShowsVerticalScrollIndicator(false);
    m_bottomScrollView->setShowsHorizontalScrollIndicator(false);
    m_bottomScrollView->setBackgroundColor(VLColorConfig::colorWithTableViewBackground());
    m_bottomScrollView->setContentSize(CGSizeMake(screen.width, kContentHeight));
    view()->addSubview(m_bottomScrollView);
    // The control is the parent of the whole form, so a tap on an empty part of it reaches
    // backClicked and closes the keyboard. It is as high as the visible area, not as the
    // scrollable content.
    m_bottomControl = std::make_shared<UIControl>(CGRectMake(0, 0, screen.width, height));
    m_bottomControl->addTarget(
        this, [this](UIControl&, UIEvent*) { backClicked(); }, UIControlEventTouchUpInside);
    m_bottomScrollView->addSubview(m_bottomControl);
}

void VLLoginViewController::addBox(CGRect frame) {
    auto box = std::make_shared<UIView>(frame);
    box->setBackgroundColor(VLColorConfig::colorWithCellBackground());
    box->layer()->setBorderWidth(kBoxBorder);
    box->layer()->setBorderColor(boxBorderColor());
    m_bottomControl->addSubview(box);
}

void VLLoginViewController::addLine(CGRect frame, const UIColor& color) {
    auto line = std::make_shared<UIView>(frame);
    line->setBackgroundColor(color);
    m_bottomControl->addSubview(line);
}

void VLLoginViewController::addSectionLabel(const std::string& text, CGRect frame) {
    auto label = std::make_shared<UILabel>(frame);
    label->setText(text);
    label->setFont(UIFont::systemFontOfSize(11));
    label->setTextColor(RGBColor(124, 120, 109));
    label->setTextAlignment(NSTextAlignment::Center);
    m_bottomControl->addSubview(label);
}

void VLLoginViewController::addFieldLabel(const std::string& text, CGRect frame, NSTextAlignment alignment) {
    auto label = std::make_shared<UILabel>(frame);
    label->setText(text);
    label->setFont(UIFont::systemFontOfSize(16));
    label->setTextColor(RGBColor(133, 133, 133));
    label->setTextAlignment(alignment);
    m_bottomControl->addSubview(label);
}

// Creates both fields for either layout, so that placeholders, keyboard and events are the same in
// the two. The frames are in m_bottomControl's coordinates, which textFieldDidBeginEditing relies
// on when it compares their tops.
void VLLoginViewController::makeFields(CGRect nameFrame, CGRect passwordFrame) {
    m_zukUserNameTxt = std::make_shared<UITextField>(nameFrame);
    m_zukUserNameTxt->setPlaceholder("邮箱/手机号/用户名");
    m_zukUserNameTxt->setClearButtonMode(UITextFieldViewMode::WhileEditing);
    m_zukUserNameTxt->setKeyboardType(UIKeyboardType::EmailAddress);
    m_zukUserNameTxt->setReturnKeyType(UIReturnKeyType::Next);
    m_zukUserNameTxt->setAutocorrectionType(UITextAutocorrectionType::No);
    m_passWordTxt = std::make_shared<UITextField>(passwordFrame);
    m_passWordTxt->setPlaceholder("6-16位密码");
    m_passWordTxt->setSecureTextEntry(true);
    for (const auto& field : {m_zukUserNameTxt, m_passWordTxt}) {
        field->setFont(UIFont::systemFontOfSize(13));
        // self() needs a shared_ptr to own the screen, so the fields can be built from viewDidLoad
        // but not from the constructor.
        field->setDelegate(std::static_pointer_cast<UITextFieldDelegate>(self()));
        field->addTarget(
            this, [this](UIControl&, UIEvent*) { textFieldValueChanged(); }, UIControlEventEditingChanged);
        m_bottomControl->addSubview(field);
    }
}

std::shared_ptr<UIButton> VLLoginViewController::makeLoginButton(CGRect frame) {
    auto button = std::make_shared<UIButton>(frame);
    button->setTitle("登录", UIControlStateNormal);
    // Only the part inside the caps, 2 points from the left and 20 from the top, is stretched, so
    // one picture fits both button widths. Without the picture the button still works and shows
    // its title.
    if (auto image = imageFromCacheWithName("loginBtn"))
        button->setBackgroundImage(image->stretchableImageWithLeftCapWidth(2, 20), UIControlStateNormal);
    button->layer()->setCornerRadius(3);
    // Clips the background picture to the rounded corners; the radius alone would not cut the
    // picture.
    button->layer()->setMasksToBounds(true);
    button->addTarget(
        this, [this](UIControl&, UIEvent*) { loginBtnClicked(); }, UIControlEventTouchUpInside);
    m_bottomControl->addSubview(button);
    return button;
}

// Lays the row out from x: the tick box at x, the label at x + 23 and the link at x + 128, ending
// at x + 268. That total is kAgreementRowWidth.
void VLLoginViewController::addAgreementRow(double x, double y) {
    m_agreeBtn = std::make_shared<UIButton>(CGRectMake(x, y, 18, 18));
    m_agreeBtn->setImage(imageFromCacheWithName("DatePicker-Icon-Check"), UIControlStateNormal);
    m_agreeBtn->setImage(imageFromCacheWithName("DatePicker-Icon-Check_Select"), UIControlStateSelected);
    // The box starts ticked, so the first tap takes the agreement back and agreeProtocolButton
    // then disables the login buttons.
    m_agreeBtn->setSelected(true);
    m_agreeBtn->addTarget(
        this, [this](UIControl& sender, UIEvent*) { agreeProtocolButton(static_cast<UIButton&>(sender)); },
        UIControlEventTouchUpInside);
    m_bottomControl->addSubview(m_agreeBtn);
    auto label = std::make_shared<UILabel>(CGRectMake(x + 18 + 5, y, 100, 18));
    label->setText("我已阅读并同意");
    label->setFont(UIFont::systemFontOfSize(13));
    m_bottomControl->addSubview(label);
    m_protocolBtn = std::make_shared<UIButton>(CGRectMake(x + 18 + 5 + 100 + 5, y, 140, 18));
    m_protocolBtn->setTitle("使用条款和隐私政策", UIControlStateNormal);
    m_protocolBtn->setTitleColor(VLColorConfig::colorWithSystemBlue(), UIControlStateNormal);
    m_protocolBtn->titleLabel()->setFont(UIFont::systemFontOfSize(13));
    m_protocolBtn->setContentHorizontalAlignment(UIControlContentHorizontalAlignment::Left);
    m_protocolBtn->addTarget(
        this, [this](UIControl&, UIEvent*) { protocolButtonClick(); }, UIControlEventTouchUpInside);
    m_bottomControl->addSubview(m_protocolBtn);
}

void VLLoginViewController::initLoginView() {
    makeScrollView();
    double w = screenSize().width;
    addSectionLabel("使用第三方账号登录", CGRectMake(0, 20, w, 15));
    addBox(CGRectMake(30, 40, w - 60, 90));
    auto qqImage = imageFromCacheWithName("qqBtn.png");
    auto sinaImage = imageFromCacheWithName("sinaBtn.png");
    // Centres a 55-point button in the left half of the box. For a width of 320 the half is 130
    // wide, so x is (130 - 55) / 2 + 30 = 67.5 and the button's middle lies at 95, halfway between
    // 30 and 160.
    double qqX = ((w - 60) / 2 - 55) / 2 + 30;
    m_qqLoginBtn = std::make_shared<UIButton>(CGRectMake(qqX, 50, 55, 71));
    m_qqLoginBtn->setImage(qqImage, UIControlStateNormal);
    m_qqLoginBtn->addTarget(
        this, [this](UIControl&, UIEvent*) { qqLoginBtnClicked(); }, UIControlEventTouchUpInside);
    m_bottomControl->addSubview(m_qqLoginBtn);
    auto divider = std::make_shared<UIImageView>(imageFromCacheWithName("lineshu"));
    divider->setFrame(CGRectMake(w / 2 - 1, 50, 2, 69));
    m_bottomControl->addSubview(divider);
    // Mirrors the QQ button from the right edge. With a width of 320 and a picture 55 wide, x is
    // 320 - 67.5 - 55 = 197.5. The fallback of 55 gives the same place when the picture can't be
    // loaded.
    double sinaWidth = sinaImage ? sinaImage->size().width : 55;
    m_sinaLoginBtn = std::make_shared<UIButton>(CGRectMake(w - qqX - sinaWidth, 50, 55, 71));
    m_sinaLoginBtn->setImage(sinaImage, UIControlStateNormal);
    m_sinaLoginBtn->addTarget(
        this, [this](UIControl&, UIEvent*) { sinaLoginBtnClicked(); }, UIControlEventTouchUpInside);
    m_bottomControl->addSubview(m_sinaLoginBtn);
    addLine(CGRectMake(0, 144, w, 2), VLColorConfig::colorWithCellBackground());

    addSectionLabel("使用祖沃账号登录", CGRectMake(0, 165, w, 15));
    addBox(CGRectMake(30, 186, w - 60, 80));
    addLine(CGRectMake(31, 225, w - 62, 0.5), boxBorderColor());
    addFieldLabel("祖沃账号", CGRectMake(31, 198, 100, 17));
    addFieldLabel("密       码", CGRectMake(31, 238, 100, 17));
    // Starting at 130 with a width of w - 160, the fields end at w - 30, which is the right edge
    // of the box.
    makeFields(CGRectMake(130, 198, w - 160, 17), CGRectMake(130, 238, w - 160, 16));

    // The 70 is the two side margins of 30 and the gap of 10. For a width of 320 each button is
    // 125 wide: one covers 30 to 155, the other 165 to 290.
    double buttonWidth = (w - 70) / 2;
    m_registerBtn = std::make_shared<UIButton>(CGRectMake(30, 295, buttonWidth, 40));
    m_registerBtn->setTitle("注册", UIControlStateNormal);
    m_registerBtn->setTitleColor(RGBColor(7, 211, 127), UIControlStateNormal);
    m_registerBtn->layer()->setBorderWidth(1);
    m_registerBtn->layer()->setBorderColor(RGBColor(7, 211, 127));
    m_registerBtn->layer()->setCornerRadius(3);
    m_registerBtn->addTarget(
        this, [this](UIControl&, UIEvent*) { registerBtnClick(); }, UIControlEventTouchUpInside);
    m_bottomControl->addSubview(m_registerBtn);
    m_loginBtn = makeLoginButton(CGRectMake(30 + buttonWidth + 10, 295, buttonWidth, 40));
    addAgreementRow((w - kAgreementRowWidth) / 2, 295 + 40 + 10);
}

void VLLoginViewController::initLoginViewForReview() {
    makeScrollView();
    // Stops dragging by hand; the content can still be moved by setContentOffset.
    m_bottomScrollView->setScrollEnabled(false);
    double w = screenSize().width;
    addBox(CGRectMake(15, 30, w - 30, 80));
    addLine(CGRectMake(16, 69, w - 32, 1), RGBColor(210, 210, 210));
    // These labels reach past the fields' left edge: centred, they ran into
    // what is typed; from the left they end well before it.
    addFieldLabel("祖沃账号", CGRectMake(40, 42, w - 220, 17), NSTextAlignment::Left);
    addFieldLabel("密       码", CGRectMake(40, 82, w - 220, 17), NSTextAlignment::Left);
    makeFields(CGRectMake(130, 42, w - 170, 17), CGRectMake(130, 82, w - 170, 16));
    m_loginBtn = makeLoginButton(CGRectMake(12, 139, w - 26, 40));
    addAgreementRow(12, 139 + 40 + 10);
}

void VLLoginViewController::checkLoginBtnValid() {
    // Lengths are counted in UTF-16 units, not bytes: a Chinese character counts as 1 although it
    // takes three bytes in UTF-8, and an emoji outside the basic plane counts as 2. The name only
    // has to be non-empty here; loginBtnClicked applies its stricter limits.
    auto password = platform::Utf16::length(m_passWordTxt->text());
    m_loginBtn->setEnabled(!m_zukUserNameTxt->text().empty() && password >= 6 && password <= 16);
}

void VLLoginViewController::textFieldValueChanged() {
    checkLoginBtnValid();
}

void VLLoginViewController::agreeProtocolButton(UIButton& sender) {
    sender.setSelected(!sender.isSelected());
    // The QQ and Weibo buttons are null in the short layout, hence the test before each use.
    for (const auto& button : {m_loginBtn, m_qqLoginBtn, m_sinaLoginBtn})
        if (button)
            button->setEnabled(sender.isSelected());
}

void VLLoginViewController::backClicked() {
    // Either field may hold the keyboard, so both are told to give it up.
    m_zukUserNameTxt->resignFirstResponder();
    m_passWordTxt->resignFirstResponder();
}

// Each login method calls this before its request, and the reply's callback has to end the notice
// with dismiss().
void VLLoginViewController::showLoggingIn() {
    VLAlertView::showLoadingModelHUD(std::string(kLoggingIn));
}

// Checks the name, then the password, then the network, and stops at the first failure, so one
// message is shown at a time. The length checks are needed here as well, because the keyboard's
// return key calls this method directly, whatever the state of the button.
void VLLoginViewController::loginBtnClicked() {
    const std::string name = m_zukUserNameTxt->text();
    const std::string password = m_passWordTxt->text();
    auto nameLength = platform::Utf16::length(name);
    // A name of 2 to 20 UTF-16 units without a space passes: "ab" does, while "a" and "a b" are
    // refused. The bad field gets the focus so that it can be corrected at once.
    if (nameLength < 2 || nameLength > 20 || hasBlank(name)) {
        m_zukUserNameTxt->becomeFirstResponder();
        VLAlertView::shareAlertView().showTipAlert(kBadName);
        return;
    }
    auto passwordLength = platform::Utf16::length(password);
    if (passwordLength < 6 || passwordLength > 16) {
        m_passWordTxt->becomeFirstResponder();
        VLAlertView::shareAlertView().showTipAlert(kBadPassword);
        return;
    }
    // Comes after the checks, since a refused entry needs the keyboard to stay open for the field
    // in question.
    backClicked();
    // Status 0 is taken as no network; the login is then not tried and the typed text stays in the
    // fields.
    if (VLHTTPManager::defaultManager().getCurrentReachabilityStatus() == 0) {
        VLAlertView::showErrorHUD(kNoNetwork);
        return;
    }
    showLoggingIn();
    // The callback's strong reference keeps this screen alive until LoginManager answers, even if
    // the user has left it by then.
    auto screen = self();
    LoginManager::defaultManager().loginByZuvoAccount(
        name, password,
        [screen](bool success, const std::optional<std::string>& message,
                 const std::optional<std::string>& first) {
            // An empty first compares unequal to "1" and so counts as an ordinary login. A failure
            // without a message shows an empty tip.
            if (!success)
                VLAlertView::shareAlertView().showTipAlert(message.value_or(""));
            else if (first == "1")
                screen->isFirstLogin(first);
            else
                screen->loginFinished();
            // Reached on each of the three paths, so the loading notice ends whether the login
            // worked or not.
            VLAlertView::dismiss();
        });
}

void VLLoginViewController::qqLoginBtnClicked() {
    backClicked();
    showLoggingIn();
    auto screen = self();
    LoginManager::defaultManager().loginQQWithCompletion(
        [screen](bool success, const std::optional<std::string>& value) {
            // On success value carries the first-login mark: "1" opens the profile screen,
            // anything else, an empty value included, finishes the login. A failure shows no
            // message and only ends the notice.
            if (success && value == "1")
                screen->isFirstLogin(value);
            else if (success)
                screen->loginFinished();
            VLAlertView::dismiss();
        });
}

void VLLoginViewController::sinaLoginBtnClicked() {
    showLoggingIn();
    auto screen = self();
    LoginManager::defaultManager().loginWeiBoWithCompletion(
        [screen](bool success, const std::optional<std::string>& value) {
            // The mark is read as in the QQ login: "1" leads to the profile screen, other
            // successes to loginFinished, and a failure just closes the notice.
            if (success && value == "1")
                screen->isFirstLogin(value);
            else if (success)
                screen->loginFinished();
            VLAlertView::dismiss();
        });
}

// Opens the profile screen and tells it where to go back to, so that leaving it skips this login
// screen. Without a navigation controller nothing happens.
void VLLoginViewController::pushPersonalInfo() {
    auto navigation = navigationController();
    if (!navigation)
        return;
    auto info = std::make_shared<VLChangePersonalInfoViewController>();
    auto stack = navigation->viewControllers();
    auto at = std::find(stack.begin(), stack.end(), shared_from_this());
    // In a stack of root, A and login, login is at index 2 and the target becomes A. With login at
    // index 1 the screen below is the root, so no target is set and the profile screen falls back
    // to the root itself. The end test comes first, as the distance means nothing for a screen not
    // in the stack.
    if (at != stack.end() && at - stack.begin() >= 2)
        info->setPopToViewController(*(at - 1));
    navigation->pushViewController(info, true);
}

// Ends a login without the server's mark. LoginManager's own first-time flag still sends the user
// to the profile screen; otherwise this screen is popped. The state changes below run in both
// cases, even without a navigation controller. After a pop, the login callbacks' captured pointer
// is what keeps this object alive to the end of the method.
void VLLoginViewController::loginFinished() {
    auto& manager = LoginManager::defaultManager();
    if (manager.isFirstTimeLogin())
        pushPersonalInfo();
    else if (auto navigation = navigationController())
        navigation->popViewControllerAnimated(true);
    // The anonymous user's marks are cleared before the notification is posted, so an observer
    // that reads LoginManager in reply finds the logged-in state.
    manager.setIsAnonyUser(false);
    manager.setAnonyUserUID(std::nullopt);
    manager.setAnonyUserSID(std::nullopt);
    NSNotificationCenter::defaultCenter().postNotificationName(kLoginStateChanged,
                                                               NSNumber::numberWithBool(true));
}

// The server's own first-login mark: only the profile screen, no announcement.
void VLLoginViewController::isFirstLogin(const std::optional<std::string>& flag) {
    // An empty flag or any other value does nothing, so a caller that passes one must see to
    // leaving the screen itself.
    if (flag == "1")
        pushPersonalInfo();
}

void VLLoginViewController::registerBtnClick() {
    if (auto navigation = navigationController())
        navigation->pushViewController(std::make_shared<VLRegisterViewController>(), true);
}

void VLLoginViewController::protocolButtonClick() {
    auto terms = VLWebViewController::initWithUrl(protocolURLString(), std::string("使用协议"));
    // Set before the push, so the page is already configured when it appears.
    terms->hideBottomView(true);
    if (auto navigation = navigationController())
        navigation->pushViewController(terms, true);
}

// Return in the name field moves on to the password, and in the password field it starts the
// login. False tells the field that the key has been dealt with; a field that is neither of the
// two gets the default handling.
bool VLLoginViewController::textFieldShouldReturn(UITextField& field) {
    if (&field == m_zukUserNameTxt.get()) {
        m_passWordTxt->becomeFirstResponder();
        return false;
    }
    if (&field == m_passWordTxt.get()) {
        loginBtnClicked();
        return false;
    }
    return true;
}

void VLLoginViewController::textFieldDidBeginEditing(UITextField& field) {
    int height = legacyScreenHeight();
    double top = field.frame().origin.y;
    // Lifts the form clear of the keyboard on two screen heights. At 568 the full layout's
    // password field (top 238) scrolls by 48, while its name field (198) stays. At 480 both lie
    // below 120 and scroll by 120. The short layout's fields, at 42 and 82, pass neither limit and
    // never move. Moving a field in either layout means checking these limits again.
    if (height == 568 && top > 218)
        m_bottomScrollView->setContentOffset(CGPointMake(0, 48), true);
    else if (height == 480 && top > 120)
        m_bottomScrollView->setContentOffset(CGPointMake(0, 120), true);
}

void VLLoginViewController::textFieldDidEndEditing(UITextField&) {
    // Returns to the top whichever field ends editing and whichever offset was applied.
    m_bottomScrollView->setContentOffset(CGPointMake(0, 0), true);
}
