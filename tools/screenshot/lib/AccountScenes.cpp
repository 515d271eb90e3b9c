/*
 * Puts the account screens into a window, each in the state its picture needs, and hands the
 * builders out as a list of named scenes. A builder writes the login data its screen reads, pushes
 * the screen through stackAccountScreen, then fills fields and calls the handlers a user's touch
 * or a timer would call. The login data, the bundle's info dictionary and VLConfig are shared by
 * the whole process, so they are written before the screen that shows them is made. The builders
 * set single fields of the login data and do not clear the others.
 */
#include "AccountScenes.h"

#include "SceneRenderer.h"

#include "app/Root/VLBaseNavigationController.h"
#include "app/neighbours/VLNeighbours.h"
#include "base/VLConfig.h"
#include "base/account/LoginManager.h"
#include "base/model/MyOpusInfo.h"
#include "platform/system/NSBundle.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UIWindow.h"
#include "ui/Common/Category/UINavigationBar+CustomImage.h"
#include "ui/Common/HUD/VLAlertViewPresenter.h"
#include "ui/account/AccountNeighbours.h"
#include "ui/account/VLAccountSettingViewController.h"
#include "ui/account/VLAlreadyBingPhoneViewController.h"
#include "ui/account/VLBindPhoneViewController.h"
#include "ui/account/VLChangePersonalInfoViewController.h"
#include "ui/account/VLGetValidateCodeViewController.h"
#include "ui/account/VLLoginViewController.h"
#include "ui/account/VLPasswordViewController.h"
#include "ui/account/VLRegisterViewController.h"
#include "ui/account/share/VLShareOpusBarView.h"
#include "ui/square/SquareNeighbours.h"
#include "ui/square/VLLocationViewController.h"

namespace {

// A plain screen under the account screen, as the screens that open it are.
std::shared_ptr<VLBaseNavigationController>
stackAccountScreen(UIWindow& window, const std::shared_ptr<UIViewController>& screen) {
    VLAlertViewPresenter::install();
    installNavigationBarCustomImage();
    // The neighbours are reset before the account ones are installed. In the other order the reset
    // would undo the install.
    VLNeighbours::shared().resetForTesting();
    AccountNeighbours::install();
    auto nav = std::make_shared<VLBaseNavigationController>(std::make_shared<BaseViewController>());
    nav->setNavigationBarHidden(true);
    window.setRootViewController(nav);
    // Pushed without animation, so the screen is in place when this returns; the builders touch
    // its fields right after.
    nav->pushViewController(screen, false);
    return nav;
}

// Makes the app believe it was built for the given channel. The dictionary is replaced first and
// VLConfig reset second, so that whatever the config reads next comes from the new channel and not
// from the one before.
void useAccountChannel(const char* channel) {
    NSBundle::setInfoDictionaryForTesting(nlohmann::json{{"Channel Name", channel}});
    VLConfig::resetForTesting();
}

// The channel decides which login layout appears, so it is set before the screen is constructed.
// The name and password go into the shared login data, from which the screen fills its own form,
// rather than into its text fields.
void buildLogin(UIWindow& window, const char* channel) {
    useAccountChannel(channel);
    auto& info = LoginManager::defaultManager().loginDataInfo();
    info.userName = "lyra";
    info.password = "lyrano123";
    stackAccountScreen(window, std::make_shared<VLLoginViewController>());
}

// Fills the form after the push and moves the code button by calling its tick handler directly, so
// the scene shows a running count-down without waiting for real seconds.
void buildRegistration(UIWindow& window) {
    auto screen = std::make_shared<VLRegisterViewController>();
    stackAccountScreen(window, screen);
    screen->nameField()->setText("13912345678");
    screen->passwordField()->setText("abc123");
    screen->confirmPasswordField()->setText("abc123");
    // Two ticks of a count-down that began after a code was sent.
    screen->setValidateBtnTitle();
    screen->setValidateBtnTitle();
}

// The data has to be in the login info before the screen is made. The picker is opened last, by
// the handler of the birthday button, with the screen already in its window.
void buildPersonalInfo(UIWindow& window) {
    auto& info = LoginManager::defaultManager().loginDataInfo();
    info.nickName = "澜韵歌手";
    info.gender = "女";
    info.birthday = "1992-08-16 00:00:00";
    info.signature = "唱歌是我最大的快乐，每天都要唱一首！";
    auto screen = std::make_shared<VLChangePersonalInfoViewController>();
    stackAccountScreen(window, screen);
    screen->birthdayBtnClicked();
}

void buildRegionChooser(UIWindow& window) {
    SquareNeighbours::install();
    stackAccountScreen(window, std::make_shared<VLLocationViewController>(false));
}

void buildBindPhone(UIWindow& window) {
    auto screen = std::make_shared<VLBindPhoneViewController>();
    stackAccountScreen(window, screen);
    screen->phoneNumField()->setText("13912345678");
    // Setting text from code does not count as typing, so the change handler is called by hand. It
    // is what enables the next button for the valid number.
    screen->textFieldDidChange();
}

void buildValidateCode(UIWindow& window) {
    auto screen = std::make_shared<VLGetValidateCodeViewController>("13912345678", "");
    stackAccountScreen(window, screen);
    screen->validateCodeField()->setText("246810");
    // Called by hand for the same reason as in buildBindPhone: the field was filled from code.
    screen->textFieldDidChange();
    // Three ticks of the count-down.
    for (int tick = 0; tick < 3; ++tick)
        screen->countDown();
}

void buildBoundPhone(UIWindow& window) {
    stackAccountScreen(window, std::make_shared<VLAlreadyBingPhoneViewController>("13912345678"));
}

// Brings up the mismatch message. The second and third fields differ in their last letter alone
// (abcdef, abcdeg), so the handler of the right button stops at the comparison and shows its
// message.
void buildPassword(UIWindow& window) {
    LoginManager::defaultManager().loginDataInfo().name = "lyra";
    auto screen = std::make_shared<VLPasswordViewController>();
    stackAccountScreen(window, screen);
    screen->textField1()->setText("abc123");
    screen->textField2()->setText("abcdef");
    screen->textField3()->setText("abcdeg");
    screen->textField1()->resignFirstResponder();
    // The handler wants the button that was pressed, and a throwaway one will do. It lives until
    // this call ends, so the handler must not keep the reference.
    screen->rightBtnClick(*std::make_shared<UIButton>());
}

// A QQ account with Weibo bound: the type and the QQ token stand for the login, the Weibo token
// and nickname for the binding. The tokens are mere filler.
void buildAccountSetting(UIWindow& window) {
    auto& info = LoginManager::defaultManager().loginDataInfo();
    info.name = "lyra";
    info.nickName = "澜韵歌手";
    info.accountType = 1;
    info.QQToken = "token";
    info.WeiBoToken = "token";
    info.WeiBoNickName = "微博昵称";
    stackAccountScreen(window, std::make_shared<VLAccountSettingViewController>());
}

void buildShareBar(UIWindow& window) {
    auto screen = std::make_shared<BaseViewController>();
    stackAccountScreen(window, screen);
    screen->setNavBarTitle("澜韵");
    dropShareBar(*screen->view(), "月亮代表我的心");
}

} // namespace

void dropShareBar(UIView& screen, const std::string& workName) {
    auto bar = VLShareOpusBarView::make();
    // Hidden while it is added, so the bar does not appear in its resting place before
    // showWithOpusInfo brings it in.
    bar->setHidden(true);
    screen.addSubview(bar);
    auto work = std::make_shared<MyOpusInfo>();
    work->name = workName;
    work->kid = 6001;
    bar->showWithOpusInfo(work);
    // The bar drops in on the scene's own clock.
    SceneRenderer::drawAndRunFor(0.5);
}

// The two login scenes are wrapped in lambdas because buildLogin takes a channel as well as the
// window; the other builders already have the signature of a scene. Nothing is built here: a
// builder runs when its scene is asked for.
std::vector<ScreenshotScenes::Scene> accountScenes() {
    return {
        {"login",
         "the login screen of a channel build: QQ and Weibo, the own account typed in, register and "
         "login, the agreement row",
         [](UIWindow& window) { buildLogin(window, "huawei"); }},
        {"login-form", "the login screen of the store build with sharing off: the form alone",
         [](UIWindow& window) { buildLogin(window, VLConfig::kStoreChannelName); }},
        {"registration", "the registration form filled in, the code button counting down", buildRegistration},
        {"personal-info", "the personal information screen with the birthday's date picker open",
         buildPersonalInfo},
        {"bind-phone", "phone binding: a valid number typed, 下一步 enabled", buildBindPhone},
        {"validate-code", "phone binding: the code typed, the resend button counting down",
         buildValidateCode},
        {"bound-phone", "phone binding: the bound number and the button to change it", buildBoundPhone},
        {"password", "the password change with the mismatch message under the table", buildPassword},
        {"account-setting", "account settings of a QQ user with Weibo bound under a platform nickname",
         buildAccountSetting},
        {"share-bar", "the share bar dropped in after an upload: the reward line and the five targets",
         buildShareBar},
        {"region-chooser", "the region chooser the profile opens: the areas with their regions, three a row",
         buildRegionChooser},
    };
}
