#include "GiftsScenes.h"

#include "SceneRenderer.h"

#include "app/Root/VLBaseNavigationController.h"
#include "app/neighbours/VLGiftNeighbours.h"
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
#include "platform/ui/UIButton.h"
#include "platform/ui/UISegmentedControl.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UIWindow.h"
#include "ui/Common/Alert/VLModelessView.h"
#include "ui/Common/Category/UINavigationBar+CustomImage.h"
#include "ui/Common/HUD/VLAlertViewPresenter.h"
#include "ui/gifts/GiftTableViewController.h"
#include "ui/gifts/GiftsNeighbours.h"
#include "ui/gifts/VLExchangeViewController.h"
#include "ui/gifts/VLGiftManager.h"
#include "ui/gifts/VLGiftMoneyView.h"
#include "ui/gifts/VLQudaoRechargeViewController.h"
#include "ui/gifts/VLRechargeHomeViewController.h"
#include "ui/gifts/VLRechargeViewController.h"
#include "ui/gifts/VLSendGiftViewController.h"

#include <sqlite3.h>

namespace {

// The stand-in for the scenes that read balances, with the seeded singer
// logged in and holding coins and shells.
devservice::LocalStandIn& giftsStandIn() {
    // Both statics are set up on the first call, so the service starts with the first scene that
    // asks for it, and later scenes share it along with whatever earlier ones left in its
    // database. Inside the lambda the profile has to be made current first, because the resolve
    // map and the CA bundle are read back from ServiceProfile::current().
    static devservice::LocalStandIn service;
    static bool ready = [] {
        ServiceProfile::setCurrent(ServiceProfile::fromFile(service.service().effectiveProfilePath()));
        platform::HttpClient::shared().setResolveMap(ServiceProfile::current()->resolveMap());
        platform::HttpClient::shared().setCaBundle(ServiceProfile::current()->caBundle());
        auto& info = LoginManager::defaultManager().loginDataInfo();
        info.uid = "10001";
        info.sid = service.service().state().openSession("10001");
        service.service().state().withDatabase([](sqlite3* db) {
            // The insert makes the wallet row if there is none and leaves an existing one alone;
            // the update then sets the amounts in either case. They are the same 1280 coins and
            // 365 shells that stackGiftsScreen() writes to the login info, so a fetched balance
            // and a preset one agree.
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

// Puts in an info dictionary that holds nothing but the channel name. The config is reset after
// that, not before, so that what it reads next comes from the new dictionary. Callers do this
// before they make their screen.
void useGiftsChannel(const char* channel) {
    NSBundle::setInfoDictionaryForTesting(nlohmann::json{{"Channel Name", channel}});
    VLConfig::resetForTesting();
}

// A plain screen under the wallet's screen, the way the side menu's stack has it.
void stackGiftsScreen(UIWindow& window, const std::shared_ptr<UIViewController>& screen) {
    VLAlertViewPresenter::install();
    installNavigationBarCustomImage();
    // The reset has to come before install(), or it would wipe the registrations just made.
    // buildGiftPage() takes its page from this registry afterwards.
    VLNeighbours::shared().resetForTesting();
    GiftsNeighbours::install();
    auto& info = LoginManager::defaultManager().loginDataInfo();
    info.nickName = "澜韵歌手";
    info.qcValueNumber = 1280;
    info.shellValueNumber = 365;
    // An empty controller is the root, so the scene's screen is second on the stack and has
    // something to go back to. The push is not animated, which puts the screen in place at once.
    auto nav = std::make_shared<VLBaseNavigationController>(std::make_shared<BaseViewController>());
    nav->setNavigationBarHidden(true);
    window.setRootViewController(nav);
    nav->pushViewController(screen, false);
}

void buildRecharge(UIWindow& window, const char* channel) {
    useGiftsChannel(channel);
    stackGiftsScreen(window, std::make_shared<VLRechargeHomeViewController>());
}

// Shows the exchange with the number pad up. The asset fetcher is set before the screen is made,
// so it is there when the balance is asked for; the field's text is then the sign that the answer
// has come.
void buildExchange(UIWindow& window) {
    useGiftsChannel(VLConfig::kStoreChannelName);
    giftsStandIn();
    LoginManager::setRemainAssetFetcher(VLHTTPOtherModel::remainAssetFetcher());
    auto screen = std::make_shared<VLExchangeViewController>();
    stackGiftsScreen(window, screen);
    platform::RunLoop::main().runUntil([&] { return !screen->shellField()->text().empty(); }, 10);
    screen->shellField()->becomeFirstResponder();
    // The condition is never true, so this is a plain pause of half a second in which the work
    // started by the focus change can run.
    platform::RunLoop::main().runUntil([] { return false; }, 0.5);
    // Without its running animations the panel stands at its final place, so the picture does not
    // catch the pad halfway up. There may be no panel, in which case nothing is done.
    if (UIView* panel = platform::KeyboardPresenter::shared().panel())
        panel->layer()->removeAllAnimations();
}

void buildMethods(UIWindow& window) {
    useGiftsChannel("qudao");
    auto screen = std::make_shared<VLQudaoRechargeViewController>();
    // The amount is set before the screen goes on the stack, so it is known when the view is
    // built.
    screen->setRechargeRMBNumber(30);
    stackGiftsScreen(window, screen);
}

// The day's envelope popped in over a screen.
void buildRedEnvelope(UIWindow& window, int amount) {
    auto& service = giftsStandIn().service();
    service.state().withDatabase([amount](sqlite3* db) {
        // The pay routes make their tables on first use; the script may come first.
        const std::string script =
            "CREATE TABLE IF NOT EXISTS red_envelope_takes (uid TEXT, day TEXT, amount "
            "INTEGER, PRIMARY KEY (uid, day)); CREATE TABLE IF NOT EXISTS red_envelope_days "
            "(day TEXT PRIMARY KEY, amount INTEGER); "
            "DELETE FROM red_envelope_takes; INSERT OR REPLACE INTO red_envelope_days "
            "VALUES (date('now'), " +
            std::to_string(amount) + ");";
        // A single call runs the statements in order and stops at the first error, so the tables
        // have to be created before the delete and the insert touch them.
        sqlite3_exec(db, script.c_str(), nullptr, nullptr, nullptr);
    });
    // The switch has to be on before the envelope is asked for. A call to useGiftsChannel() would
    // belong above this line, since it resets the config.
    VLConfig::parseConfigWithString("EnableHappyNewYear=YES");
    auto screen = std::make_shared<BaseViewController>();
    stackGiftsScreen(window, screen);
    screen->setNavBarTitle("作品");
    bool answered = false;
    // The envelope appears only after the service has answered; the callback sets the flag that
    // ends the wait below.
    VLGiftMoneyView::appearInView(screen->view(), true, [&] { answered = true; });
    platform::RunLoop::main().runUntil([&] { return answered; }, 10);
}

// Waits until every gift of the list has its picture on disk (the tiles store them as they arrive).
void waitForGiftPictures(const std::vector<int64_t>& ids) {
    // The condition looks at the disk again each time it is polled. An empty list passes at once,
    // while a single picture that never comes costs the full 10 seconds.
    platform::RunLoop::main().runUntil(
        [&] {
            for (int64_t id : ids)
                if (!VLGiftManager::isGiftExist(id))
                    return false;
            return true;
        },
        10);
}

// The gift panel of a setting over a work's screen, dimmed as the work player dims it, on the tab given.
std::shared_ptr<VLSendGiftViewController> buildGiftPanel(UIWindow& window, uint64_t type, long tab) {
    useGiftsChannel(VLConfig::kStoreChannelName);
    giftsStandIn();
    LoginManager::setRemainAssetFetcher(VLHTTPOtherModel::remainAssetFetcher());
    auto screen = std::make_shared<BaseViewController>();
    stackGiftsScreen(window, screen);
    screen->setNavBarTitle(type == VLSendGiftTypeLiveRoom ? "KTV包房" : "作品");
    // The dimming view is added before the panel, so it darkens the screen but lies beneath the
    // panel.
    auto dimming = std::make_shared<VLModelessView>(screen->view()->bounds());
    dimming->setAlpha(0.3);
    screen->view()->addSubview(dimming);
    // The cast reaches the setters of the concrete panel. The user and the room or work are set
    // before panel->view() is first asked for, so they are in place when the view loads.
    auto panel = std::dynamic_pointer_cast<VLSendGiftViewController>(
        VLGiftNeighbours::makeSendGiftViewController(type));
    panel->setUserID(type == VLSendGiftTypeLiveRoom ? "20001" : "10002");
    // A panel gets either a room or a work: room 101 with user 20001, or work 5001 with user
    // 10002.
    type == VLSendGiftTypeLiveRoom ? panel->setRoomID("101") : panel->setWorkID("5001");
    screen->view()->addSubview(panel->view());
    auto& loop = platform::RunLoop::main();
    // Waits for exactly nine gifts. If the seeded list had another length, this would run for its
    // full 10 seconds and then go on, so the number has to follow the seed.
    loop.runUntil([&] { return panel->giftInfoList().size() == 9; }, 10);
    std::vector<int64_t> ids;
    for (const auto& gift : panel->giftInfoList())
        ids.push_back(gift->giftID);
    waitForGiftPictures(ids);
    if (tab != VLSendGiftViewController::kSendTab) {
        // Setting the index from code sends no event, so the value change is sent by hand to make
        // the panel switch as it does for a tap. The send tab needs none of this, as the panel
        // opens on it.
        panel->segmentedCtrl()->setSelectedSegmentIndex(tab);
        panel->segmentedCtrl()->sendActionsForControlEvents(UIControlEventValueChanged);
        loop.runUntil([&] { return false; }, 1.5);
        // These ids are fixed and not taken from the panel's list; buildGiftPage() waits for the
        // same two.
        waitForGiftPictures({11, 12});
    }
    loop.runUntil([&] { return false; }, 0.6);
    return panel;
}

// The detail bar of the microphone over the work panel: with the count picker, or typing above the keyboard.
void buildGiftDetail(UIWindow& window, bool typing) {
    // The bar lies on the key window.
    window.makeKeyAndVisible();
    auto panel = buildGiftPanel(window, VLSendGiftTypeWork, VLSendGiftViewController::kSendTab);
    // Taking the fourth gift relies on buildGiftPanel() having waited for the list to fill.
    panel->showGiftDetailViewWithInfo(panel->giftInfoList()[3]);
    // The bar fades in and the picker slides on the scene's own clock.
    SceneRenderer::drawAndRunFor(1);
    auto bar = panel->giftDetailView();
    if (typing)
        bar->inputNumBtn()->sendActionsForControlEvents(UIControlEventTouchUpInside);
    else
        panel->showGiftPickerView(*bar, false);
    // Runs what the tap or the picker has queued first, so that the animations have begun when the
    // scene's clock moves on by 0.6 seconds.
    platform::RunLoop::main().runPending();
    SceneRenderer::drawAndRunFor(0.6);
    if (UIView* keyboard = platform::KeyboardPresenter::shared().panel())
        keyboard->layer()->removeAllAnimations();
}

// Bo's gift page as his home page embeds it: his received gifts and his fans.
void buildGiftPage(UIWindow& window) {
    useGiftsChannel(VLConfig::kStoreChannelName);
    giftsStandIn();
    auto screen = std::make_shared<BaseViewController>();
    stackGiftsScreen(window, screen);
    screen->setNavBarTitle("Bo");
    auto page = VLNeighbours::shared().makeGiftTableViewController();
    // The user is set through the interface before the view is asked for, so the first load is
    // already for this user.
    std::dynamic_pointer_cast<IGiftTableViewController>(page)->setCurUserID("10002");
    page->view()->setFrame(CGRectMake(0, 64, screen->view()->bounds().size.width, 700));
    screen->view()->addSubview(page->view());
    auto gifts = std::dynamic_pointer_cast<GiftTableViewController>(page);
    auto& loop = platform::RunLoop::main();
    // The gifts and the month's fans fill separate lists, so both must have arrived before the
    // wait ends.
    loop.runUntil([&] { return !gifts->receiveGiftList().empty() && !gifts->monthFansList().empty(); }, 10);
    waitForGiftPictures({11, 12});
    loop.runUntil([] { return false; }, 1);
}

} // namespace

// Builders that take only the window are listed directly; the others are wrapped in a lambda that
// fixes their channel, amount, tab or typing flag.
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
        {"gift-panel",
         "the gift panel of a work over the dimmed work: nine gifts, four to a row, and the balance",
         [](UIWindow& window) {
             buildGiftPanel(window, VLSendGiftTypeWork, VLSendGiftViewController::kSendTab);
         }},
        {"gift-panel-fans", "the work's fans tab: the viewer's own place over the fans who gave most",
         [](UIWindow& window) {
             buildGiftPanel(window, VLSendGiftTypeWork, VLSendGiftViewController::kFansTab);
         }},
        {"gift-panel-received", "the gifts the work received, with their counts, the balance bar gone",
         [](UIWindow& window) {
             buildGiftPanel(window, VLSendGiftTypeWork, VLSendGiftViewController::kReceivedTab);
         }},
        {"gift-panel-room", "the live room's gift panel: one tab, the room's prices",
         [](UIWindow& window) {
             buildGiftPanel(window, VLSendGiftTypeLiveRoom, VLSendGiftViewController::kSendTab);
         }},
        {"gift-detail-picker", "the detail bar of the microphone over the count picker",
         [](UIWindow& window) { buildGiftDetail(window, false); }},
        {"gift-detail-typing", "the detail bar lifted above the number pad while the count is typed",
         [](UIWindow& window) { buildGiftDetail(window, true); }},
        {"gift-page",
         "a user's gift page: the received gifts with their counts and the week's and month's fans",
         buildGiftPage},
    };
}
