#include "WebScenes.h"

#include "SceneRenderer.h"
#include "app/Root/VLBaseNavigationController.h"
#include "app/Web/VLGameListWebViewController.h"
#include "app/Web/VLWebViewController.h"
#include "app/neighbours/VLNeighbours.h"
#include "base/ServiceProfile.h"
#include "base/account/LoginManager.h"
#include "base/model/ListInfo.h"
#include "devservice/server/LocalStandIn.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/HttpClient.h"
#include "platform/net/UIWebView.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UIWindow.h"
#include "ui/Common/Category/UINavigationBar+CustomImage.h"
#include "ui/Common/HUD/VLAlertViewPresenter.h"

#include <nlohmann/json.hpp>

#include <map>

namespace {

// The stand-in lives as long as the program, so every scene reaches the same pages.
devservice::LocalStandIn& webStandIn() {
    static devservice::LocalStandIn service;
    // A static initialiser runs once, so the host names are mapped on the first call and later
    // calls just return the service.
    static bool routed = [] {
        std::map<std::string, std::string> resolve;
        for (const auto& [host, address] : service.service().effectiveProfile().json()["resolve"].items())
            resolve[host] = address;
        platform::HttpClient::shared().setResolveMap(resolve);
        return true;
    }();
    (void)routed;
    return service;
}

// A web screen pushed on a fresh navigation, logged in as the seeded singer,
// once the page and its pictures are in.
template <typename Screen>
std::shared_ptr<Screen> showWebScreen(UIWindow& window, std::shared_ptr<Screen> screen) {
    // The caller sets the login before this, as the page starts to load with the push.
    auto nav = std::make_shared<VLBaseNavigationController>(std::make_shared<BaseViewController>());
    nav->setNavigationBarHidden(true);
    window.setRootViewController(nav);
    nav->pushViewController(screen, false);
    // Waits for the page to stop loading, for 20 seconds at most. A failed load ends the wait as
    // well, so the error scene can use the same path.
    platform::RunLoop::main().runUntil([&] { return !screen->webView()->pWebView()->isLoading(); }, 20);
    // Pictures can come in after the page itself, so the loop runs on for a full 1.5 seconds.
    platform::RunLoop::main().runUntil([] { return false; }, 1.5);
    return screen;
}

void prepare() {
    VLAlertViewPresenter::install();
    installNavigationBarCustomImage();
    VLNeighbours::shared().resetForTesting();
}

// The web screen on an address, with a session the pages never check.
std::shared_ptr<VLWebViewController> openWebScreen(UIWindow& window, const std::string& url) {
    prepare();
    auto& info = LoginManager::defaultManager().loginDataInfo();
    info.uid = "10001";
    info.sid = "session-10001";
    info.nickName = "Lyra";
    return showWebScreen(window, VLWebViewController::initWithUrl(url, std::string("比赛")));
}

// The match page of a singer who has not signed up, after the page's join
// link: the sign-up form over the dimmed screen, the keyboard up.
std::shared_ptr<VLGameListWebViewController> openSignUpForm(UIWindow& window) {
    prepare();
    window.makeKeyAndVisible();
    auto& service = webStandIn().service();
    ServiceProfile::setCurrent(ServiceProfile::fromFile(service.effectiveProfilePath()));
    auto& info = LoginManager::defaultManager().loginDataInfo();
    info.uid = "10001";
    // Opened in the service's own state, unlike the made-up session of openWebScreen, because the
    // join request is answered by the service and not just by a page.
    info.sid = service.state().openSession("10001");
    info.nickName = "Lyra";
    // An empty object gives a blank match; the screen is then told its page and title through the
    // two fields below.
    auto match = ListInfo::gameListInfoWithDic(nlohmann::json::object());
    match->detail = webStandIn().baseUrl("share") + "/match/1";
    match->name = "Spring Voices";
    auto screen = showWebScreen(window, VLGameListWebViewController::initWithGameListInfo(match));
    // Counted before the script runs, so the request it sets off cannot slip in ahead of the
    // count.
    size_t before = service.requests().count();
    // The link has the app's own scheme, which the screen catches instead of loading a page. The
    // closing 0 makes the script's result a plain number.
    screen->webView()->pWebView()->stringByEvaluatingJavaScriptFromString(
        "location.href = 'lyrano://joinMatch?id=1'; 0");
    // The first wait ends when the join request has reached the service, the next gives its answer
    // time to be handled, and the last lets the form and the keyboard come in.
    platform::RunLoop::main().runUntil([&] { return service.requests().count() > before; }, 10);
    platform::RunLoop::main().runUntil([] { return false; }, 0.3);
    SceneRenderer::runFor(0.5);
    return screen;
}

void buildPage(UIWindow& window) {
    openWebScreen(window, webStandIn().baseUrl("share") + "/match/1");
}

void buildErrorPage(UIWindow& window) {
    openWebScreen(window, "http://127.0.0.1:1/");
}

void buildShareSheet(UIWindow& window) {
    auto screen = openWebScreen(window, webStandIn().baseUrl("share") + "/match/2");
    // Calls the page's own function, which passes its share data to the app and so opens the
    // sheet.
    screen->webView()->pWebView()->stringByEvaluatingJavaScriptFromString("shareEvent(); 0");
}

void buildSignUpForm(UIWindow& window) {
    auto screen = openSignUpForm(window);
    // Without the form there is no field to fill, and the scene shows the page as it is.
    if (!screen->nameField())
        return;
    screen->nameField()->setText("林小雨");
    screen->phoneField()->becomeFirstResponder();
    // Seven digits stand for a number still being typed, with the focus left in this field.
    screen->phoneField()->setText("1380013");
    SceneRenderer::runFor(0.5);
}

void buildSignUpTips(UIWindow& window) {
    auto screen = openSignUpForm(window);
    if (!screen->nameField())
        return;
    // The name stays empty and the number has 12 digits, so both checks below have something to
    // report.
    screen->phoneField()->setText("138001380001");
    // As leaving each field checks it.
    screen->checkNameField();
    // Setting the text in code does not leave a field, so the checks are called directly, and the
    // wait after them lets both tips appear.
    screen->checkPhoneField();
    SceneRenderer::runFor(0.5);
}

} // namespace

std::vector<ScreenshotScenes::Scene> webScenes() {
    return {
        {"web", "the web screen on the stand-in's match page: title from the page, pictures, bar below",
         buildPage},
        {"web-error", "the web screen whose page failed to load: the error picture, back and forward off",
         buildErrorPage},
        {"web-share", "the share sheet a match page opens with its share data", buildShareSheet},
        {"web-signup", "the match sign-up form above the keyboard, a name typed, the number being typed",
         buildSignUpForm},
        {"web-signup-tips", "the match sign-up form after leaving an empty name and 12 digits: both tips",
         buildSignUpTips},
    };
}
