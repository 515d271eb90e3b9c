#include "WalletFixture.h"

#include "app/VLShellNotifications.h"
#include "devservice/server/ReplyScript.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "ui/gifts/VLRechargeViewController.h"

#include <functional>

namespace {

using devservice::ScriptedReply;
using platform::StoreSimulator;

// A store build buying packs against the store on this machine and the
// stand-in's pay server over TLS.
class StoreRechargeTest : public WalletFixture {
protected:
    StoreSimulator& store() { return StoreSimulator::shared(); }

    std::shared_ptr<VLRechargeViewController> openRecharge() {
        auto screen = push(std::make_shared<VLRechargeViewController>());
        // The balance arrives after the screen opens, so a filled label marks the screen as ready.
        settle([&] { return title(screen->balanceBox()->coinLabel()) != ""; });
        return screen;
    }

    // Taps a pack and lets the purchase run until the screen is idle again.
    void buy(const std::shared_ptr<VLRechargeViewController>& screen, long pack) {
        tapPack(screen->collectionView(), pack);
        // A paymentIndex() of -1 means that no purchase is running. Only the return to idle is
        // checked here; the outcome is left to the caller.
        EXPECT_TRUE(settle([&] { return screen->paymentIndex() == -1; }));
        drain(0.5);
    }

    // Requests that carry service=belto are taken off the count of the path. Tests compare the
    // result with a value read earlier, since requests add up over a whole test.
    size_t verifications() { return seenWith("/belto/mobile") - seenWith("service=belto"); }

    // The verification address as the configuration of this run has it.
    void dropNextVerification() {
        // Which of the two paths is used depends on the configuration, so the lost answer is
        // scripted for both.
        for (const char* path : {"/pay/belto/mobile", "/pay_TEST2/belto/mobile"})
            service().scriptNext("receipt", path, ScriptedReply::dropped(0, R"({"status":0})"));
    }

    // The app starting again: the observer registers anew and hears the queue.
    void restartObserver() {
        // The observer is stopped before the queue is reset and started after it. The simulated
        // store itself is not reset, so it still holds unfinished purchases and delivers them to
        // the new observer.
        VLStorePaymentObserver::stopForTesting();
        SKPaymentQueue::defaultQueue().resetForTesting();
        GiftsNeighbours::startStorePayments();
        drain(1);
    }
};

TEST_F(StoreRechargeTest, eachOutcomeOfAPurchaseShowsItsMessageAndLeavesTheScreenIdle) {
    const std::string pack6 = std::string(StoreSimulator::kProductPrefix) + "6";
    const std::string getcid = "/beltopay/pay/getcid.htm";
    struct Case {
        const char* name;
        std::function<void()> prepare;
        const char* alert; // the tip alert shown, "" for none
        const char* hud;   // a HUD call expected, "" for none
        size_t payments;   // payments added to the queue
        int64_t credited;  // coins the stand-in credited
    };
    // The first pack credits 420 coins, so an approved purchase ends at 520. A cancelled or failed
    // purchase has still been added to the queue and counts as one payment; the rows with 0
    // payments stop before that. In the row with several products the request also returns the
    // product ending in 12, and the first one must be bought.
    const Case cases[] = {
        {"approved", [] {}, "金币充值成功", "loading:购买中...", 1, 420},
        {"cancelled", [&] { store().setDecision(StoreSimulator::Decision::Cancel); }, "", "", 1, 0},
        {"failed", [&] { store().setDecision(StoreSimulator::Decision::Fail); }, "购买失败:无法连接到商店",
         "", 1, 0},
        {"payments off", [&] { store().setCanMakePayments(false); }, "", "text:设备禁用了app store支付", 0,
         0},
        {"no such product",
         [&] {
             auto products = StoreSimulator::defaultCatalogue();
             products.erase(products.begin());
             store().setCatalogue(products);
         },
         "您要购买的产品不存在", "", 0, 0},
        {"product request fails", [&] { store().setProductRequestsFail(true); }, "", "text:获取失败", 0, 0},
        {"several products", [&] { store().setExtraProducts({pack6.substr(0, pack6.size() - 1) + "12"}); },
         "金币充值成功", "", 1, 420},
        {"empty customer id",
         [&] { service().scriptNext("pay", getcid, ScriptedReply(200, R"({"status":200,"msg":""})")); }, "",
         "", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Decisions and catalogues set by one case stay in the store until it is reset.
        store().resetForTesting();
        setWallet(100, 50);
        login().setQCCount(100);
        auto screen = openRecharge();
        // The case is prepared only after the screen has loaded its balance, and the HUD calls are
        // cleared last, so the calls checked below come from the purchase alone.
        c.prepare();
        presenter->calls.clear();
        buy(screen, 0);
        EXPECT_EQ(alertMessage(), c.alert);
        if (*c.hud) {
            EXPECT_TRUE(hudShows(c.hud));
        }
        // The assertion also guards the front() below, which must not be called on an empty list.
        ASSERT_EQ(store().payments().size(), c.payments);
        if (c.payments) {
            EXPECT_EQ(store().payments().front().productIdentifier, pack6) << "the first product is bought";
        }
        EXPECT_EQ(walletCoins(), 100 + c.credited);
        EXPECT_TRUE(settle(
            [&] { return title(screen->balanceBox()->coinLabel()) == std::to_string(100 + c.credited); }));
        // Cancelled and failed purchases have to leave the queue too, or they would be delivered
        // again.
        EXPECT_TRUE(SKPaymentQueue::defaultQueue().transactions().empty())
            << "every answered purchase is finished";
        if (shownAlert())
            answerAlert(0);
        nav->popToRootViewControllerAnimated(false);
        drain(0.2);
    }
}

TEST_F(StoreRechargeTest, tapsWhileAPurchaseRunsSendNothing) {
    // Holding the decision keeps the first purchase running while the other packs are tapped.
    store().setDecision(StoreSimulator::Decision::Hold);
    auto screen = openRecharge();
    tapPack(screen->collectionView(), 0);
    ASSERT_TRUE(settle([&] { return store().heldCount() == 1; }));
    tapPack(screen->collectionView(), 4);
    tapPack(screen->collectionView(), 8);
    drain(0.5);
    EXPECT_EQ(seenWith("/pay/getcid.htm"), 1u);
    EXPECT_EQ(store().payments().size(), 1u);
    // The index still names pack 0, so the ignored taps on 4 and 8 have not replaced it.
    EXPECT_EQ(screen->paymentIndex(), 0);
    store().decide(StoreSimulator::Decision::Approve);
    EXPECT_TRUE(settle([&] { return screen->paymentIndex() == -1; }));
    EXPECT_EQ(alertMessage(), "金币充值成功");
}

TEST_F(StoreRechargeTest, aPurchaseWhoseVerificationGotNoAnswerIsCreditedOnceAfterARestart) {
    auto screen = openRecharge();
    // Scripted after the screen is open and before the tap, so it meets this purchase's
    // verification.
    dropNextVerification();
    buy(screen, 0);
    EXPECT_EQ(alertMessage(), VLStorePaymentObserver::kUnconfirmedText);
    EXPECT_EQ(walletCoins(), 100);
    ASSERT_EQ(SKPaymentQueue::defaultQueue().transactions().size(), 1u) << "kept for the next delivery";
    answerAlert(0);
    nav->popToRootViewControllerAnimated(false);
    // The test's pointer is released as well, so no screen is left to hear the outcome after the
    // restart.
    screen.reset();

    restartObserver();
    EXPECT_TRUE(settle([&] { return walletCoins() == 520; }));
    EXPECT_TRUE(settle([&] { return SKPaymentQueue::defaultQueue().transactions().empty(); }));
    EXPECT_FALSE(shownAlert()) << "no screen, no message";
    // A second restart would credit the purchase again if it had not been finished; the balance
    // stays at 100 + 420 = 520.
    restartObserver();
    EXPECT_EQ(walletCoins(), 520) << "credited once";
}

TEST_F(StoreRechargeTest, aPurchaseApprovedAfterItsScreenClosedIsStillCreditedOnce) {
    store().setDecision(StoreSimulator::Decision::Hold);
    auto first = openRecharge();
    // Two screens are open while only the second one buys. A single verification below shows that
    // the number of screens does not multiply the work.
    auto second = openRecharge();
    tapPack(second->collectionView(), 0);
    ASSERT_TRUE(settle([&] { return store().heldCount() == 1; }));
    nav->popToRootViewControllerAnimated(false);
    first.reset();
    second.reset();
    drain(0.2);
    const size_t before = verifications();
    store().decide(StoreSimulator::Decision::Approve);
    EXPECT_TRUE(settle([&] { return walletCoins() == 520; }));
    // The extra second lets a second verification or credit turn up before they are counted.
    drain(1);
    EXPECT_EQ(verifications(), before + 1);
    EXPECT_TRUE(SKPaymentQueue::defaultQueue().transactions().empty());
    // The stored order is looked up by the customer id that the payment carried.
    EXPECT_TRUE(VLStoreOrderDBManager::defaultManager()->orderWithCid(
                    store().payments().front().applicationUsername) == std::nullopt)
        << "the waiting order goes with the answer";
}

// An older purchase the store delivers again while a new one runs is credited
// on its own; the screen keeps waiting for its purchase and tells only its outcome.
TEST_F(StoreRechargeTest, anOlderPurchaseDeliveredAgainLeavesTheRunningPurchaseToItsScreen) {
    auto screen = openRecharge();
    dropNextVerification();
    buy(screen, 0);
    ASSERT_EQ(alertMessage(), VLStorePaymentObserver::kUnconfirmedText);
    answerAlert(0);
    ASSERT_EQ(SKPaymentQueue::defaultQueue().transactions().size(), 1u);

    // The older purchase is waiting in the queue at this point; the new one is held so that both
    // are open when the login comes.
    store().setDecision(StoreSimulator::Decision::Hold);
    tapPack(screen->collectionView(), 0);
    ASSERT_TRUE(settle([&] { return store().heldCount() == 1; }));
    // Cleared here so that a "dismiss" found below can only come from the older purchase's
    // delivery.
    presenter->calls.clear();
    // A login delivers the waiting purchase again.
    NSNotificationCenter::defaultCenter().postNotificationName(VLShellNotifications::kLoginStateChanged);
    EXPECT_TRUE(settle([&] { return walletCoins() == 520; }));
    drain(0.5);
    EXPECT_EQ(screen->paymentIndex(), 0) << "its own purchase still runs";
    EXPECT_FALSE(shownAlert()) << "the older purchase's outcome is not this screen's";
    EXPECT_FALSE(hudShows("dismiss")) << "the purchase's HUD stays";

    store().decide(StoreSimulator::Decision::Approve);
    EXPECT_TRUE(settle([&] { return screen->paymentIndex() == -1; }));
    EXPECT_EQ(alertMessage(), "金币充值成功");
    // Two packs of 420 on top of 100 make 940.
    EXPECT_EQ(walletCoins(), 940) << "each purchase credited once";
}

// A delivered product that is none of the packs is no purchase of the screen:
// it stays queued, and the screen's own purchase ends as usual.
TEST_F(StoreRechargeTest, aPurchasedProductThatIsNoPackStaysQueuedAndTheScreenEndsItsOwn) {
    store().setDecision(StoreSimulator::Decision::Hold);
    auto products = StoreSimulator::defaultCatalogue();
    products.push_back({"other_coins", "other", "other", 1});
    store().setCatalogue(products);
    auto screen = openRecharge();
    tapPack(screen->collectionView(), 0);
    ASSERT_TRUE(settle([&] { return store().heldCount() == 1; }));
    // Added straight to the queue with an empty applicationUsername, so no screen and no customer
    // id stand behind it.
    SKPaymentQueue::defaultQueue().addPayment(SKPayment{"other_coins", 1, ""});
    store().decide(StoreSimulator::Decision::Approve);
    EXPECT_TRUE(settle([&] { return screen->paymentIndex() == -1; }));
    drain(1);
    EXPECT_EQ(alertMessage(), "金币充值成功");
    auto left = SKPaymentQueue::defaultQueue().transactions();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left.front().payment.productIdentifier, "other_coins");
}

// A store that answers a purchase twice, while the pay server still verifies
// it or after the coins came: the coins come once, the screen tells it once,
// and nothing stays queued.
TEST_F(StoreRechargeTest, aPurchaseTheStoreAnswersTwiceIsCreditedOnce) {
    struct Case {
        const char* name;
        bool atOnce; // the second answer before the pay server's, else after the coins came
    };
    // An answer during verification is dropped without a request, so one verification is counted.
    // An answer after the coins came is verified again, so two are counted, yet the server keeps
    // one receipt and credits nothing more.
    for (const Case c : {Case{"again at once", true}, Case{"again after the coins came", false}}) {
        SCOPED_TRACE(c.name);
        store().resetForTesting();
        setWallet(100, 50);
        store().setAnswersTwice(c.atOnce);
        auto screen = openRecharge();
        const size_t before = verifications();
        buy(screen, 0);
        ASSERT_EQ(alertMessage(), "金币充值成功");
        // The first message is closed here, so an alert found below could only belong to the
        // second answer.
        answerAlert(0);
        ASSERT_EQ(store().payments().size(), 1u);
        const std::string cid = store().payments().front().applicationUsername;
        if (!c.atOnce) {
            // The store delivers again by transaction id, which the test reads from the receipt
            // that the pay server stored for this customer id.
            const auto ended = stateValue("SELECT transaction_id FROM receipts WHERE cid = '" + cid + "'");
            ASSERT_TRUE(store().deliverAgain(ended));
        }
        drain(1);
        EXPECT_EQ(walletCoins(), 520);
        EXPECT_EQ(stateValue("SELECT COUNT(*) FROM receipts WHERE cid = '" + cid + "'"), "1");
        EXPECT_EQ(stateValue("SELECT paid FROM purchases WHERE cid = '" + cid + "'"), "1");
        EXPECT_EQ(verifications(), before + (c.atOnce ? 1 : 2))
            << "a delivery while its verification runs asks nothing";
        EXPECT_FALSE(shownAlert()) << "the second answer is told to nobody";
        EXPECT_EQ(title(screen->balanceBox()->coinLabel()), "520");
        for (const auto& left : SKPaymentQueue::defaultQueue().transactions())
            EXPECT_NE(left.payment.applicationUsername, cid) << "the purchase is finished";
        nav->popToRootViewControllerAnimated(false);
        drain(0.2);
    }
}

} // namespace
