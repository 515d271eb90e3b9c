// A store purchase as a person makes it: from the tap on the 6-yuan pack to
// the coin label showing the new balance, with the store approving at once
// (customer id, product, payment, the receipt verified over TLS, the balance
// read again), against the same three requests (customer id, the receipt
// post over TLS, the balance) made one after another with bare libcurl and
// the app's transfer options, taken turn about. The app's transfers resume
// the TLS sessions of hosts met before, so the bare requests share theirs
// too. Both talk to the stand-in started in-process; the first should stay
// within 1.3 times the second (the "ratio" counter).
#include "app/Root/VLBaseNavigationController.h"
#include "base/ServiceProfile.h"
#include "base/VLConfig.h"
#include "base/account/LoginManager.h"
#include "bench/BareCurlGet.h"
#include "bench/PairedTiming.h"
#include "devservice/server/LocalStandIn.h"
#include "http/VLHTTPOtherModel.h"
#include "http/recharge/VLHTTPRechargeModel.h"
#include "http/urlutil/VLUrlUtilFactory.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/UIScreen.h"
#include "platform/net/HttpClient.h"
#include "platform/system/NSBundle.h"
#include "platform/system/SKPaymentQueue.h"
#include "platform/system/StoreSimulator.h"
#include "platform/ui/AlertStack.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/OffscreenWindowHost.h"
#include "platform/ui/TouchDriver.h"
#include "platform/ui/UICollectionView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIWindow.h"
#include "ui/Common/Views/VLImageLabel.h"
#include "ui/gifts/GiftsNeighbours.h"
#include "ui/gifts/VLRechargeViewController.h"
#include "ui/gifts/VLWalletBalanceBox.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

namespace {

// A purchase road that cannot go on ends the run with its reason.
[[noreturn]] void fail(const std::string& why) {
    std::fprintf(stderr, "store purchase benchmark: %s\n", why.c_str());
    std::abort();
}

devservice::LocalStandIn& standIn() {
    static auto* service = new devservice::LocalStandIn();
    static bool configured = [] {
        ServiceProfile::setCurrent(ServiceProfile::fromFile(service->service().effectiveProfilePath()));
        auto profile = ServiceProfile::current();
        platform::HttpClient::shared().setResolveMap(profile->resolveMap());
        platform::HttpClient::shared().setCaBundle(profile->caBundle());
        NSBundle::setInfoDictionaryForTesting(nlohmann::json{{"Channel Name", VLConfig::kStoreChannelName}});
        auto& info = LoginManager::defaultManager().loginDataInfo();
        info.uid = "10001";
        info.sid = service->service().state().openSession("10001");
        info.nickName = "Lyra";
        LoginManager::setRemainAssetFetcher(VLHTTPOtherModel::remainAssetFetcher());
        return true;
    }();
    (void)configured;
    return *service;
}

// The bare requests' TLS sessions, shared under a lock as the app's transfers share theirs.
CURLSH* bareTlsSessions() {
    static CURLSH* const sessions = [] {
        static std::mutex lock;
        CURLSH* share = curl_share_init();
        curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
        curl_share_setopt(
            share, CURLSHOPT_LOCKFUNC, +[](CURL*, curl_lock_data, curl_lock_access, void*) { lock.lock(); });
        curl_share_setopt(share, CURLSHOPT_UNLOCKFUNC, +[](CURL*, curl_lock_data, void*) { lock.unlock(); });
        return share;
    }();
    return sessions;
}

// A form POST straight through libcurl with the options of BareCurlGet.
std::string bareFormPost(const std::string& url, const std::string& role, const VLParameters& fields) {
    auto profile = ServiceProfile::current();
    auto host = profile->host(role);
    curl_slist* resolve =
        curl_slist_append(nullptr, (host.host + ":" + std::to_string(host.port) + ":127.0.0.1").c_str());
    CURL* curl = curl_easy_init();
    std::string body;
    for (const auto& [name, value] : fields) {
        char* escaped = curl_easy_escape(curl, value.c_str(), static_cast<int>(value.size()));
        body += (body.empty() ? "" : "&") + name + "=" + escaped;
        curl_free(escaped);
    }
    std::string reply;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(curl, CURLOPT_FRESH_CONNECT, 1L);
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 30L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!profile->caBundle().empty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, profile->caBundle().c_str());
    curl_easy_setopt(curl, CURLOPT_RESOLVE, resolve);
    curl_easy_setopt(curl, CURLOPT_SHARE, bareTlsSessions());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(
        curl, CURLOPT_WRITEFUNCTION, +[](char* data, size_t size, size_t count, void* out) {
            static_cast<std::string*>(out)->append(data, size * count);
            return size * count;
        });
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply);
    if (curl_easy_perform(curl) != CURLE_OK)
        fail("the bare receipt post failed");
    curl_easy_cleanup(curl);
    curl_slist_free_all(resolve);
    return reply;
}

// The three requests of a purchase, bare: the order, its signed receipt, the balance.
// Gives the balance the service answers last.
int64_t bareRequests(int serial) {
    const auto& login = LoginManager::defaultManager();
    const auto& urls = VLUrlUtilFactory::defaultRechargeUrlUtil();
    auto& http = VLHTTPManager::defaultManager();
    BareCurlGet order(
        http.finalUrl(urls.buildGetCustomerIDURLString(login.getUID(), login.getSID(), 420, 6, 112), "GET",
                      {}),
        "pay");
    const std::string cid =
        nlohmann::json::parse(order.resumingTlsSessionsOf(bareTlsSessions()).fetch()).value("msg", "");
    if (cid.empty())
        fail("the bare order request gave no order");
    SKPaymentTransaction transaction;
    transaction.transactionIdentifier = "bare-" + std::to_string(serial);
    transaction.payment.productIdentifier = "lyrano_product_id_6";
    const std::string receipt = platform::StoreSimulator::shared().receiptFor(transaction);
    const auto fields =
        VLHTTPRechargeModel::verificationFields("6", receipt, transaction.transactionIdentifier, cid);
    const std::string verified =
        bareFormPost(VLUrlUtilFactory::defaultOtherUrlUtil().getAppStorePayHostURL(), "receipt", fields);
    if (nlohmann::json::parse(verified).value("status", -1) != 0)
        fail("the bare receipt was refused: " + verified);
    BareCurlGet balance(
        http.finalUrl(urls.buildGetRemainAssetURLString(login.getUID(), login.getSID()), "GET", {}), "pay");
    const auto answer =
        nlohmann::json::parse(balance.resumingTlsSessionsOf(bareTlsSessions()).fetch(), nullptr, false);
    const auto* msg = answer.is_object() ? &answer["msg"] : nullptr;
    if (!msg || !msg->is_object() || !(*msg)["cuse"].is_number_integer())
        fail("the bare balance request gave no balance");
    return (*msg)["cuse"].get<int64_t>();
}

} // namespace

static void BM_StorePurchaseAgainstBareCurl(benchmark::State& state) {
    standIn();
    UIScreen::mainScreen().setProfile({{375, 667}, 2});
    auto& loop = platform::RunLoop::main();
    platform::Compositor::shared().reset();
    auto host = std::make_shared<platform::OffscreenWindowHost>();
    platform::Compositor::shared().setHost(host);
    auto window = std::make_shared<UIWindow>();
    window->makeKeyAndVisible();
    auto screen = std::make_shared<VLRechargeViewController>();
    auto nav = std::make_shared<VLBaseNavigationController>(screen);
    nav->setNavigationBarHidden(true);
    window->setRootViewController(nav);
    platform::StoreSimulator::shared().setDecision(platform::StoreSimulator::Decision::Approve);
    GiftsNeighbours::startStorePayments();
    loop.runUntil([] { return false; }, 0.5);
    platform::Compositor::shared().renderFrameNow();
    auto cell = screen->collectionView()->cellForItemAtIndexPath(NSIndexPath::indexPathForRow(0, 0));
    if (!cell)
        fail("the recharge grid shows no first pack");
    platform::TouchDriver touch;
    auto coins = [&] { return screen->balanceBox()->coinLabel()->titleLabel()->text(); };
    // The balance the label shows before a tap; the purchase adds the pack's 420.
    auto shownCoins = [&] {
        const std::string shown = coins();
        if (shown.empty() || shown.find_first_not_of("0123456789") != std::string::npos)
            fail("the coin label shows no balance: \"" + shown + "\"");
        return std::stoll(shown);
    };

    PairedTiming timing;
    int serial = 0;
    int64_t known = -1;
    for (auto _ : state) {
        LoginManager::defaultManager().fetchRemainQCValue();
        loop.runUntil(
            [&] {
                // The seeded balance is above 0, so 0 means the answer has not come yet. Once a
                // timing has left a balance, the label waits for it: else this fetch would still be
                // under way during the next timing and share the service with it.
                const int64_t balance = LoginManager::defaultManager().qcCount();
                return screen->paymentIndex() == -1 && balance > 0 && coins() == std::to_string(balance) &&
                       (known < 0 || balance == known);
            },
            10);
        // A person taps a pack on a settled screen: whatever changed before the tap (the balance
        // just read, the last purchase's alert taken away) is drawn before it, not within it.
        platform::Compositor::shared().renderFrameNow();
        if (known < 0)
            known = shownCoins();
        timing.timePair(
            [&] {
                const std::string expected = std::to_string(known + 420);
                touch.tap(*cell);
                if (!loop.runUntil([&] { return coins() == expected; }, 30))
                    fail("the coin label shows " + coins() + ", not " + expected);
                known += 420;
            },
            // The bare receipt is credited too, so the next purchase starts from its balance.
            [&] { known = bareRequests(++serial); });
        // The success alert of the purchase goes before the next tap.
        loop.runUntil([&] { return screen->paymentIndex() == -1; }, 10);
        platform::AlertStack::shared().reset();
    }
    timing.reportAgainstGoal(state, "purchase", "bare", 1.3);
}
BENCHMARK(BM_StorePurchaseAgainstBareCurl)->Iterations(31)->UseRealTime();
BENCHMARK_MAIN();
