#include "SettingScenes.h"

#include "SceneRenderer.h"

#include "app/Root/VLBaseNavigationController.h"
#include "app/Setting/VLAboutViewController.h"
#include "app/Setting/VLBlackViewController.h"
#include "app/Setting/VLFeedBackViewController.h"
#include "app/Setting/VLSettingViewController.h"
#include "app/neighbours/VLNeighbours.h"
#include "base/ServiceProfile.h"
#include "base/account/LoginManager.h"
#include "base/db/ConfigDBManager.h"
#include "devservice/server/LocalStandIn.h"
#include "http/VLHTTPManager.h"
#include "http/urlutil/VLBaseUrlUtil.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/HttpClient.h"
#include "platform/net/UIWebView.h"
#include "platform/net/WebImageCache.h"
#include "platform/ui/UIWindow.h"
#include "ui/Common/Category/UINavigationBar+CustomImage.h"
#include "ui/Common/HUD/VLAlertViewPresenter.h"
#include "ui/Common/Views/VLErrorView.h"

#include <filesystem>
#include <fstream>

namespace {

// The stand-in that answers the permission and the blacklists.
devservice::LocalStandIn& settingStandIn() {
    // Allocated once and not deleted, so it outlives the static objects torn down at exit. The
    // scenes share this one service and the sessions opened on it.
    static auto* local = new devservice::LocalStandIn();
    return *local;
}

bool prepareSettingService() {
    auto& local = settingStandIn();
    if (!local.started())
        return false;
    // The profile becomes current first, because the resolve map and the CA bundle below are read
    // back from current().
    ServiceProfile::setCurrent(ServiceProfile::fromFile(local.service().effectiveProfilePath()));
    VLHTTPManager::defaultManager().resetForTesting();
    platform::HttpClient::shared().setResolveMap(ServiceProfile::current()->resolveMap());
    platform::HttpClient::shared().setCaBundle(ServiceProfile::current()->caBundle());
    return true;
}

void logIn(const char* uid, const char* nickName, const char* loginName) {
    auto& info = LoginManager::defaultManager().loginDataInfo();
    info.uid = uid;
    info.sid = settingStandIn().service().state().openSession(uid);
    info.nickName = nickName;
    info.name = loginName;
}

// The picture cache holding 3.5 MiB, so the cache row has a figure to show.
void fillPictureCache() {
    auto& cache = platform::WebImageCache::sharedImageCache();
    cache.clearDisk();
    std::filesystem::create_directories(cache.diskCachePath());
    // 3670016 is 3.5 * 1024 * 1024, the 3.50M of the scene's description. The stream is a
    // temporary, so the file is flushed and closed at the end of this statement, before a screen
    // measures the cache.
    std::ofstream(cache.diskCachePath() + "/scene-picture", std::ios::binary) << std::string(3670016, 'p');
}

// A plain screen under the screen, as the side menu's stack has it; the
// network answers and the screen's animations are in before the shot.
void stackSettingScreen(
    UIWindow& window, const std::shared_ptr<UIViewController>& screen,
    const std::function<bool()>& ready = [] { return true; }) {
    VLAlertViewPresenter::install();
    installNavigationBarCustomImage();
    VLNeighbours::shared().resetForTesting();
    auto nav = std::make_shared<VLBaseNavigationController>(std::make_shared<BaseViewController>());
    nav->setNavigationBarHidden(true);
    window.setRootViewController(nav);
    // Shown now, so that the screen appears and starts its work before the shot.
    window.makeKeyAndVisible();
    // Pushed on top of the bare base screen, so the stack holds two and the screen has one to go
    // back to.
    nav->pushViewController(screen, false);
    // Each check also renders 0.05 s, so animations go on while the answers are awaited. Reaching
    // the limit of 20 is no error: the scene goes on with whatever is on screen.
    platform::RunLoop::main().runUntil(
        [&] {
            SceneRenderer::runFor(0.05);
            return ready();
        },
        20);
    SceneRenderer::runFor(0.5);
}

// A null uid skips logIn and leaves the login record as it stands. Stored settings are cleared and
// test mode is switched off before the screen exists, so it starts from the same state on each
// run.
void buildSettings(UIWindow& window, const char* uid, const char* nickName, const char* loginName) {
    if (!prepareSettingService())
        return;
    ConfigDBManager::sharedManager()->clearTables();
    VLBaseUrlUtil::setInTestMode(false);
    if (uid)
        logIn(uid, nickName, loginName);
    fillPictureCache();
    auto screen = std::make_shared<VLSettingViewController>();
    // The size turns positive once the screen has counted the file fillPictureCache wrote.
    stackSettingScreen(window, screen, [screen] { return screen->cacheSize() > 0; });
}

// The result is ignored on purpose of the flow: this screen is drawn without the service too, and
// the default ready check passes the first time.
void buildFeedBack(UIWindow& window) {
    prepareSettingService();
    stackSettingScreen(window, std::make_shared<VLFeedBackViewController>());
}

// The page comes from the bundle, so no service is prepared. The web view has to exist before it
// can be asked whether it is loading.
void buildAbout(UIWindow& window) {
    auto screen = std::make_shared<VLAboutViewController>();
    stackSettingScreen(window, screen,
                       [screen] { return screen->webView() && !screen->webView()->isLoading(); });
}

void buildBlackList(UIWindow& window, const char* uid) {
    if (!prepareSettingService())
        return;
    logIn(uid, "", "");
    platform::WebImageCache::sharedImageCache().clearMemory();
    auto screen = std::make_shared<VLBlackViewController>();
    // Either outcome ends the wait: the table for a list with rows, the error view for an empty
    // one. Waiting for the table alone would keep the empty scene here until the limit.
    stackSettingScreen(window, screen, [screen] {
        return !screen->tableView()->isHidden() || !screen->errorView()->isHidden();
    });
    // The avatars come over the network after the rows.
    platform::RunLoop::main().runUntil([] { return false; }, 1.0);
    SceneRenderer::runFor(0.3);
}

} // namespace

std::vector<ScreenshotScenes::Scene> settingScenes() {
    return {
        {"settings-logged-out", "the settings logged out: no sign-out footer, the cache row at 3.50M",
         [](UIWindow& window) { buildSettings(window, nullptr, "", ""); }},
        {"settings-logged-in",
         "the settings of Lyra: nickname, message permission, blacklist, the sign-out footer",
         [](UIWindow& window) { buildSettings(window, "10001", "Lyra", "lyra"); }},
        {"settings-staff", "the settings of a staff account: the test-environment switch in the bottom bar",
         [](UIWindow& window) { buildSettings(window, "10009", "Lin", "ops_lin"); }},
        {"feedback",
         "the feedback screen: the hint over the empty comment, contact field, group, the red button",
         buildFeedBack},
        {"about", "the about page from the bundle in the web view", buildAbout},
        {"blacklist", "Lyra's blacklist: three rows with decoded names and avatars from the stand-in",
         [](UIWindow& window) { buildBlackList(window, "10001"); }},
        {"blacklist-empty", "a blacklist with nobody on it: the empty page",
         [](UIWindow& window) { buildBlackList(window, "10002"); }},
    };
}
