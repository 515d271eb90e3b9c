#include "WebScenes.h"

#include "app/Root/VLBaseNavigationController.h"
#include "app/Web/VLWebViewController.h"
#include "app/neighbours/VLNeighbours.h"
#include "base/account/LoginManager.h"
#include "devservice/server/LocalStandIn.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/HttpClient.h"
#include "platform/net/UIWebView.h"
#include "platform/ui/UIWindow.h"
#include "ui/Common/Category/UINavigationBar+CustomImage.h"
#include "ui/Common/HUD/VLAlertViewPresenter.h"

#include <map>

namespace {

// The stand-in lives as long as the program, so every scene reaches the same pages.
devservice::LocalStandIn& standIn() {
    static devservice::LocalStandIn service;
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

// The web screen on an address, logged in as the seeded singer, once the page and its pictures are in.
std::shared_ptr<VLWebViewController> openWebScreen(UIWindow& window, const std::string& url) {
    VLAlertViewPresenter::install();
    installNavigationBarCustomImage();
    VLNeighbours::shared().resetForTesting();
    auto& info = LoginManager::defaultManager().loginDataInfo();
    info.uid = "10001";
    info.sid = "session-10001";
    info.nickName = "Lyra";
    auto nav = std::make_shared<VLBaseNavigationController>(std::make_shared<BaseViewController>());
    nav->setNavigationBarHidden(true);
    window.setRootViewController(nav);
    auto screen = VLWebViewController::initWithUrl(url, std::string("比赛"));
    nav->pushViewController(screen, false);
    platform::RunLoop::main().runUntil([&] { return !screen->webView()->pWebView()->isLoading(); }, 20);
    platform::RunLoop::main().runUntil([] { return false; }, 1.5);
    return screen;
}

void buildPage(UIWindow& window) {
    openWebScreen(window, standIn().baseUrl("share") + "/match/1");
}

void buildErrorPage(UIWindow& window) {
    openWebScreen(window, "http://127.0.0.1:1/");
}

void buildShareSheet(UIWindow& window) {
    auto screen = openWebScreen(window, standIn().baseUrl("share") + "/match/2");
    screen->webView()->pWebView()->stringByEvaluatingJavaScriptFromString("shareEvent(); 0");
}

} // namespace

std::vector<ScreenshotScenes::Scene> webScenes() {
    return {
        {"web", "the web screen on the stand-in's match page: title from the page, pictures, bar below",
         buildPage},
        {"web-error", "the web screen whose page failed to load: the error picture, back and forward off",
         buildErrorPage},
        {"web-share", "the share sheet a match page opens with its share data", buildShareSheet},
    };
}
