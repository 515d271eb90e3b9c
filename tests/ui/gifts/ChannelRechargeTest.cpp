/*
 * Follows a purchase in a channel build, where a coin pack leads to a screen of payment methods
 * and not to the store. Tapping a pack pushes that screen, and choosing a method asks the service
 * for an order. The card order is paid on a web page, while the Alipay order comes back as
 * scrambled text that is decoded and logged. The tests read what the service received, the wallet,
 * the log and the top of the navigation stack.
 */
#include "WalletFixture.h"

#include "app/Web/VLWebViewController.h"
#include "devservice/server/ReplyScript.h"
#include "platform/net/UIWebView.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "ui/gifts/VLQudaoRechargeViewController.h"
#include "ui/gifts/VLRechargeViewController.h"

namespace {

using devservice::ScriptedReply;

// A channel build: the packs open the payment methods.
class ChannelRechargeTest : public WalletFixture {
protected:
    void SetUp() override {
        WalletFixture::SetUp();
        useStoreBuild(false);
        // The build kind is set first, then the observer is stopped and payments are started
        // again. Under the channel setting this must leave no observer on the payment queue, which
        // the first test counts.
        VLStorePaymentObserver::stopForTesting();
        GiftsNeighbours::startStorePayments();
        recharge = push(std::make_shared<VLRechargeViewController>());
    }

    std::shared_ptr<VLQudaoRechargeViewController> openMethods(long pack) {
        tapPack(recharge->collectionView(), pack);
        wait(0.5);
        auto methods = std::dynamic_pointer_cast<VLQudaoRechargeViewController>(top());
        // Not fatal here, so the result may be null; callers assert it before use.
        EXPECT_TRUE(methods);
        return methods;
    }

    // The back button of a screen's bottom bar, tapped.
    void tapBottomBack(const std::shared_ptr<BaseViewController>& screen) {
        // The loop keeps the last button it meets, so the back button has to be the last one among
        // the bar's subviews.
        std::shared_ptr<UIButton> back;
        for (const auto& view : screen->bottomBarView()->subviews())
            if (auto button = std::dynamic_pointer_cast<UIButton>(view))
                back = button;
        tap(back);
        wait(0.5);
    }

    bool loadingShownIn(const std::shared_ptr<UIViewController>& screen) {
        auto loading = VLAlertView::shareAlertView().lodingImageView();
        // One loading view is shared by all screens, so its parent tells which screen is waiting.
        // Without a view, or with it on another screen, the answer is false.
        return loading && loading->superview() == screen->view();
    }

    std::shared_ptr<VLRechargeViewController> recharge;
};

TEST_F(ChannelRechargeTest, aPackOpensTheMethodsWithItsYuanAndNeverTheStore) {
    EXPECT_EQ(SKPaymentQueue::defaultQueue().observerCount(), 0u);
    auto methods = openMethods(3);
    ASSERT_TRUE(methods);
    EXPECT_EQ(methods->rechargeRMBNumber(), 30);
    EXPECT_EQ(recharge->paymentIndex(), -1);
    EXPECT_TRUE(platform::StoreSimulator::shared().payments().empty());
    // Opening the methods must not create an order yet; that waits for the choice of a method.
    EXPECT_EQ(seenWith("/pay/getcid.htm"), 0u);
}

TEST_F(ChannelRechargeTest, theCardPagePaysTheOrderAndGoingBackShowsTheCoins) {
    auto methods = openMethods(0);
    ASSERT_TRUE(methods);
    tap(methods->yeepayDebitCardBtn());
    EXPECT_TRUE(settle([&] { return std::dynamic_pointer_cast<VLWebViewController>(top()) != nullptr; }));
    // Pack 0 costs 6 yuan for 600 coins, and both numbers must reach the order request and then
    // the payment page unchanged.
    EXPECT_EQ(received("/pay/getcid.htm", "qcnubs"), "600");
    EXPECT_EQ(received("/pay/getcid.htm", "rmbnubs"), "6");
    EXPECT_EQ(received("/pay/getcid.htm", "pmid"), "104");
    auto web = std::dynamic_pointer_cast<VLWebViewController>(top());
    ASSERT_TRUE(web);
    EXPECT_FALSE(loadingShownIn(methods));
    // The page sends its own request after the screen appears, so the test waits until a value has
    // arrived.
    settle([&] { return received("/pay/belto/mobile", "zvb") != ""; });
    EXPECT_EQ(received("/pay/belto/mobile", "cash"), "6");
    EXPECT_EQ(received("/pay/belto/mobile", "zvb"), "600");
    // The tap needs a page that has finished loading, or there would be no link under it.
    settle([&] { return !web->webView()->pWebView()->isLoading(); });
    drain(0.5);

    const CGRect page = web->webView()->frame();
    // The page's link band lies 120 to 180 points down the page.
    touch.tap(CGPointMake(page.origin.x + page.size.width / 2, page.origin.y + 150));
    EXPECT_TRUE(settle([&] { return walletCoins() == 700; }));
    // The wallet already holds 700 at the service, but the label changes only once the recharge
    // screen is back on top.
    EXPECT_EQ(title(recharge->balanceBox()->coinLabel()), "0") << "nothing read before going back";

    tapBottomBack(web);
    // Two steps back are needed, from the page to the methods and from there to the packs.
    ASSERT_EQ(top(), methods);
    tapBottomBack(methods);
    EXPECT_EQ(top(), recharge);
    EXPECT_TRUE(settle([&] { return title(recharge->balanceBox()->coinLabel()) == "700"; }));
    EXPECT_EQ(title(recharge->balanceBox()->shellLabel()), "50");
}

TEST_F(ChannelRechargeTest, theAlipayOrderIsDescrambledAndLoggedWithItsChineseName) {
    // The Chinese letters, the space and the ampersand all need escaping in a request; a bare
    // ampersand would cut the name short.
    info().name = "歌者小林 &co";
    auto methods = openMethods(1);
    ASSERT_TRUE(methods);
    tap(methods->alipayBtn());
    EXPECT_TRUE(loadingShownIn(methods));
    // The loading view goes away once the reply is dealt with, so the log is complete from here
    // on.
    ASSERT_TRUE(settle([&] { return !loadingShownIn(methods); }));
    const std::string order = stateValue("SELECT text FROM alipay_orders");
    ASSERT_NE(order, "");
    EXPECT_NE(order.find("\"userName\":\"歌者小林 &co\""), std::string::npos) << order;
    EXPECT_NE(logFile().find(order), std::string::npos) << "the order as the stand-in made it";
    EXPECT_EQ(logFile().find("数据返回异常，无法解析"), std::string::npos);
    EXPECT_EQ(received("/pay/getcid.htm", "qcnubs"), "1200");
    EXPECT_EQ(top(), methods) << "no payment screen";
}

TEST_F(ChannelRechargeTest, anOrderThatIsNotBase64OrNotJsonIsLoggedAsUnreadable) {
    auto methods = openMethods(0);
    ASSERT_TRUE(methods);
    // The first reply already fails as base64. The second has a valid base64 form and gets as far
    // as the JSON step.
    const char* replies[] = {"%%% not base64 %%%", "bm90IGpzb24gYXQgYWxs"};
    for (const char* reply : replies) {
        SCOPED_TRACE(reply);
        service().scriptNext("pay", "/pay/belto/mobile", ScriptedReply(200, reply, "text/plain"));
        // The log keeps growing, so only the part after this mark is searched. Otherwise the
        // message from the first reply would satisfy the second round.
        const size_t before = logFile().size();
        tap(methods->alipayBtn());
        ASSERT_TRUE(settle([&] { return !loadingShownIn(methods); }));
        EXPECT_NE(logFile().substr(before).find("数据返回异常，无法解析"), std::string::npos);
    }
}

} // namespace
