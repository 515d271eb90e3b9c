#include "GiftsScenes.h"

#include "app/Root/VLBaseNavigationController.h"
#include "app/neighbours/VLNeighbours.h"
#include "base/ServiceProfile.h"
#include "base/VLConfig.h"
#include "base/account/LoginManager.h"
#include "devservice/server/LocalStandIn.h"
#include "http/VLHTTPOtherModel.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/HttpClient.h"
#include "platform/system/NSBundle.h"
#include "platform/ui/KeyboardPresenter.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UIWindow.h"
#include "ui/Common/Category/UINavigationBar+CustomImage.h"
#include "ui/Common/HUD/VLAlertViewPresenter.h"
#include "ui/gifts/GiftsNeighbours.h"
#include "ui/gifts/VLExchangeViewController.h"
#include "ui/gifts/VLGiftMoneyView.h"
#include "ui/gifts/VLQudaoRechargeViewController.h"
#include "ui/gifts/VLRechargeHomeViewController.h"
#include "ui/gifts/VLRechargeViewController.h"

#include <sqlite3.h>

namespace {

// The stand-in for the scenes that read balances, with the seeded singer
// logged in and holding coins and shells.
devservice::LocalStandIn& standIn() {
    static devservice::LocalStandIn service;
    static bool ready = [] {
        ServiceProfile::setCurrent(ServiceProfile::fromFile(service.service().effectiveProfilePath()));
        platform::HttpClient::shared().setResolveMap(ServiceProfile::current()->resolveMap());
        platform::HttpClient::shared().setCaBundle(ServiceProfile::current()->caBundle());
        auto& info = LoginManager::defaultManager().loginDataInfo();
        info.uid = "10001";
        info.sid = service.service().state().openSession("10001");
        service.service().state().withDatabase([](sqlite3* db) {
            sqlite3_exec(db,
                         "INSERT OR IGNORE INTO wallets (uid) VALUES ('10001');"
                         "UPDATE wallets SET coins = 1280, shells = 365 WHERE uid = '10001';",
                         nullptr, nullptr, nullptr);
        });
        return true;
    }();
    (void)ready;
    return service;
}

void useChannel(const char* channel) {
    NSBundle::setInfoDictionaryForTesting(nlohmann::json{{"Channel Name", channel}});
    VLConfig::resetForTesting();
}

// A plain screen under the wallet's screen, the way the side menu's stack has it.
void stackIn(UIWindow& window, const std::shared_ptr<UIViewController>& screen) {
    VLAlertViewPresenter::install();
    installNavigationBarCustomImage();
    VLNeighbours::shared().resetForTesting();
    GiftsNeighbours::install();
    auto& info = LoginManager::defaultManager().loginDataInfo();
    info.nickName = "澜韵歌手";
    info.qcValueNumber = 1280;
    info.shellValueNumber = 365;
    auto nav = std::make_shared<VLBaseNavigationController>(std::make_shared<BaseViewController>());
    nav->setNavigationBarHidden(true);
    window.setRootViewController(nav);
    nav->pushViewController(screen, false);
}

void buildRecharge(UIWindow& window, const char* channel) {
    useChannel(channel);
    stackIn(window, std::make_shared<VLRechargeHomeViewController>());
}

void buildExchange(UIWindow& window) {
    useChannel(VLConfig::kStoreChannelName);
    standIn();
    LoginManager::setRemainAssetFetcher(VLHTTPOtherModel::remainAssetFetcher());
    auto screen = std::make_shared<VLExchangeViewController>();
    stackIn(window, screen);
    platform::RunLoop::main().runUntil([&] { return !screen->shellField()->text().empty(); }, 10);
    screen->shellField()->becomeFirstResponder();
    platform::RunLoop::main().runUntil([] { return false; }, 0.5);
    if (UIView* panel = platform::KeyboardPresenter::shared().panel())
        panel->layer()->removeAllAnimations();
}

void buildMethods(UIWindow& window) {
    useChannel("qudao");
    auto screen = std::make_shared<VLQudaoRechargeViewController>();
    screen->setRechargeRMBNumber(30);
    stackIn(window, screen);
}

// The day's envelope popped in over a screen.
void buildRedEnvelope(UIWindow& window, int amount) {
    auto& service = standIn().service();
    service.state().withDatabase([amount](sqlite3* db) {
        // The pay routes make their tables on first use; the script may come first.
        const std::string script =
            "CREATE TABLE IF NOT EXISTS red_envelope_takes (uid TEXT, day TEXT, amount "
            "INTEGER, PRIMARY KEY (uid, day)); CREATE TABLE IF NOT EXISTS red_envelope_days "
            "(day TEXT PRIMARY KEY, amount INTEGER); "
            "DELETE FROM red_envelope_takes; INSERT OR REPLACE INTO red_envelope_days "
            "VALUES (date('now'), " +
            std::to_string(amount) + ");";
        sqlite3_exec(db, script.c_str(), nullptr, nullptr, nullptr);
    });
    VLConfig::parseConfigWithString("EnableHappyNewYear=YES");
    auto screen = std::make_shared<BaseViewController>();
    stackIn(window, screen);
    screen->setNavBarTitle("作品");
    bool answered = false;
    VLGiftMoneyView::appearInView(screen->view(), true, [&] { answered = true; });
    platform::RunLoop::main().runUntil([&] { return answered; }, 10);
}

} // namespace

std::vector<ScreenshotScenes::Scene> giftsScenes() {
    return {
        {"recharge", "the wallet of a store build: balances over the nine packs at 70 coins a yuan",
         [](UIWindow& window) { buildRecharge(window, VLConfig::kStoreChannelName); }},
        {"recharge-channel", "the wallet of a channel build: the packs at 100 coins a yuan",
         [](UIWindow& window) { buildRecharge(window, "qudao"); }},
        {"exchange", "the shell exchange offering the whole shell balance, the number pad up", buildExchange},
        {"recharge-methods", "the channel's payment methods for a pack of 30 yuan with the tips below",
         buildMethods},
        {"red-envelope",
         "the festive red envelope of 30 coins with its card, turning rays and receive button",
         [](UIWindow& window) { buildRedEnvelope(window, 30); }},
        {"red-envelope-empty", "the festive red envelope that came out empty",
         [](UIWindow& window) { buildRedEnvelope(window, 0); }},
    };
}
