#include "AccountScenes.h"

#include "app/Root/VLBaseNavigationController.h"
#include "app/neighbours/VLNeighbours.h"
#include "base/VLConfig.h"
#include "base/account/LoginManager.h"
#include "platform/system/NSBundle.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UIWindow.h"
#include "ui/Common/Category/UINavigationBar+CustomImage.h"
#include "ui/Common/HUD/VLAlertViewPresenter.h"
#include "ui/account/AccountNeighbours.h"
#include "ui/account/VLChangePersonalInfoViewController.h"
#include "ui/account/VLLoginViewController.h"
#include "ui/account/VLRegisterViewController.h"
#include "ui/square/SquareNeighbours.h"
#include "ui/square/VLLocationViewController.h"

namespace {

// A plain screen under the account screen, as the screens that open it are.
std::shared_ptr<VLBaseNavigationController> stackIn(UIWindow& window,
                                                    const std::shared_ptr<UIViewController>& screen) {
    VLAlertViewPresenter::install();
    installNavigationBarCustomImage();
    VLNeighbours::shared().resetForTesting();
    AccountNeighbours::install();
    auto nav = std::make_shared<VLBaseNavigationController>(std::make_shared<BaseViewController>());
    nav->setNavigationBarHidden(true);
    window.setRootViewController(nav);
    nav->pushViewController(screen, false);
    return nav;
}

void useChannel(const char* channel) {
    NSBundle::setInfoDictionaryForTesting(nlohmann::json{{"Channel Name", channel}});
    VLConfig::resetForTesting();
}

void buildLogin(UIWindow& window, const char* channel) {
    useChannel(channel);
    auto& info = LoginManager::defaultManager().loginDataInfo();
    info.userName = "lyra";
    info.password = "lyrano123";
    stackIn(window, std::make_shared<VLLoginViewController>());
}

void buildRegistration(UIWindow& window) {
    auto screen = std::make_shared<VLRegisterViewController>();
    stackIn(window, screen);
    screen->nameField()->setText("13912345678");
    screen->passwordField()->setText("abc123");
    screen->confirmPasswordField()->setText("abc123");
    // Two ticks of a count-down that began after a code was sent.
    screen->setValidateBtnTitle();
    screen->setValidateBtnTitle();
}

void buildPersonalInfo(UIWindow& window) {
    auto& info = LoginManager::defaultManager().loginDataInfo();
    info.nickName = "澜韵歌手";
    info.gender = "女";
    info.birthday = "1992-08-16 00:00:00";
    info.signature = "唱歌是我最大的快乐，每天都要唱一首！";
    auto screen = std::make_shared<VLChangePersonalInfoViewController>();
    stackIn(window, screen);
    screen->birthdayBtnClicked();
}

void buildRegionChooser(UIWindow& window) {
    SquareNeighbours::install();
    stackIn(window, std::make_shared<VLLocationViewController>(false));
}

} // namespace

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
        {"region-chooser", "the region chooser the profile opens: the areas with their regions, three a row",
         buildRegionChooser},
    };
}
