/*
 * Drives the wallet screen with taps and typing, then checks what the user is shown, which
 * requests the service received and where the balances end up. The tests that go through the
 * wallet enter by the side menu, so the menu lies under the wallet when it closes. openExchange
 * builds on openFromMenu: it switches segment and waits for the balance to fill the shell field.
 * Checks that something must not happen first let some time pass, since an immediate check would
 * prove nothing.
 */
#include "WalletFixture.h"

#include "app/Left/VLLeftViewController.h"
#include "devservice/server/ReplyScript.h"
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UIScrollView.h"
#include "ui/Common/Controls/VLSegmentedControl.h"
#include "ui/gifts/VLExchangeViewController.h"
#include "ui/gifts/VLRechargeHomeViewController.h"
#include "ui/gifts/VLRechargeViewController.h"

namespace {

using devservice::ScriptedReply;

class WalletHomeTest : public WalletFixture {
protected:
    // Opens the wallet the way a person does: the side menu's recharge button.
    std::shared_ptr<VLRechargeHomeViewController> openFromMenu() {
        auto menu = push(VLLeftViewController::create());
        tap(menu->rechargeBtn());
        wait(0.5);
        auto home = std::dynamic_pointer_cast<VLRechargeHomeViewController>(top());
        EXPECT_TRUE(home) << "the wallet is on top";
        return home;
    }

    void tapSegment(const std::shared_ptr<VLRechargeHomeViewController>& home, long index) {
        const CGRect control = home->segmentedControl()->frame();
        // The control holds two equal segments, so the middle of segment index lies at (index +
        // 0.5) / 2 of its width. For a control 200 wide, index 0 is touched at 50 and index 1 at
        // 150.
        touch.tap(CGPointMake(control.origin.x + control.size.width * (index + 0.5) / 2,
                              control.origin.y + control.size.height / 2));
        wait(0.3);
    }

    bool navBarInFront(const std::shared_ptr<VLRechargeHomeViewController>& home) {
        // The last subview is drawn above its siblings, so a child view added after the bar during
        // a switch would cover it.
        return home->view()->subviews().back() == home->navBar();
    }

    std::shared_ptr<VLExchangeViewController> openExchange() {
        auto home = openFromMenu();
        tapSegment(home, VLRechargeHomeViewController::kExchangeSegment);
        // The field stays empty until the balance reply arrives, so text in it means the screen is
        // ready to be typed into.
        settle([&] { return home->exchangeViewController()->shellField()->text() != ""; });
        return home->exchangeViewController();
    }

    std::string exchangePath(const std::string& shells) {
        // Without a session the sid part is empty and two hyphens follow each other.
        return "/beltopay/acont/cgeqcbybk-" + std::string(kUid) + "-" + info().sid.value_or("") + "-" +
               shells + ".htm";
    }
};

TEST_F(WalletHomeTest, theMenuOpensItAndTheExchangeLoadsOnItsFirstSwitchOnly) {
    auto home = openFromMenu();
    ASSERT_TRUE(home);
    EXPECT_EQ(home->currentViewController(), home->rechargeViewController());
    // isViewLoaded asks without loading anything, while a call to view() here would load the
    // screen and spoil the check.
    EXPECT_FALSE(home->exchangeViewController()->isViewLoaded()) << "made, not loaded";
    EXPECT_TRUE(navBarInFront(home));
    // The requests so far are the baseline, because other screens may have asked for the balance
    // already.
    const size_t balanceAsks = seenWith("/acont/canuseqcbk-");

    // A tap on the segment already chosen must change nothing: no transition starts and the
    // exchange stays unloaded.
    tapSegment(home, VLRechargeHomeViewController::kRechargeSegment);
    EXPECT_FALSE(platform::ViewTransition::isRunning());
    EXPECT_EQ(home->currentViewController(), home->rechargeViewController());
    EXPECT_FALSE(home->exchangeViewController()->isViewLoaded());

    tapSegment(home, VLRechargeHomeViewController::kExchangeSegment);
    settle([&] { return seenWith("/acont/canuseqcbk-") > balanceAsks; });
    EXPECT_TRUE(hudShows("loading:正在加载账户信息..."));
    EXPECT_EQ(home->currentViewController(), home->exchangeViewController());
    EXPECT_TRUE(navBarInFront(home));

    // Forgets the notice of the first load, so the last check sees only what the second switch
    // shows.
    presenter->calls.clear();
    tapSegment(home, VLRechargeHomeViewController::kRechargeSegment);
    EXPECT_EQ(home->currentViewController(), home->rechargeViewController());
    EXPECT_TRUE(navBarInFront(home));
    tapSegment(home, VLRechargeHomeViewController::kExchangeSegment);
    // Gives a second balance request time to appear before the count is compared.
    drain(0.5);
    EXPECT_EQ(home->currentViewController(), home->exchangeViewController());
    EXPECT_TRUE(navBarInFront(home));
    EXPECT_EQ(seenWith("/acont/canuseqcbk-"), balanceAsks + 1) << "one balance request in all";
    EXPECT_FALSE(hudShows("loading:正在加载账户信息..."));
}

TEST_F(WalletHomeTest, theExchangeOffersTheWholeShellBalanceAndNormalisesWhatIsTyped) {
    auto exchange = openExchange();
    EXPECT_EQ(exchange->shellField()->text(), "50");
    EXPECT_EQ(exchange->exchangeQcLabel()->text(), "50");
    EXPECT_EQ(title(exchange->balanceBox()->coinLabel()), "100");
    EXPECT_EQ(title(exchange->balanceBox()->shellLabel()), "50");

    clearField(exchange->shellField());
    // Leading zeros are dropped, and the label follows the field at one coin for each shell.
    touch.type("007");
    EXPECT_EQ(exchange->shellField()->text(), "7");
    EXPECT_EQ(exchange->exchangeQcLabel()->text(), "7");
}

TEST_F(WalletHomeTest, theExchangeRefusesWhatTheBalanceCannotCoverAndShowsTheServersRefusals) {
    auto exchange = openExchange();
    struct Case {
        const char* typed;
        const char* shown;
    };
    // With 50 shells, 51 is the smallest amount over the balance. Zero and an empty field are
    // refused with the same words.
    const Case refused[] = {
        {"51", "text:贝壳余额不足"}, {"0", "text:输入的贝壳数必须大于0"}, {"", "text:输入的贝壳数必须大于0"}};
    for (const auto& c : refused) {
        SCOPED_TRACE(c.typed);
        clearField(exchange->shellField());
        touch.type(c.typed);
        // The last two cases expect the same text, so a notice left from the one before would let
        // the next pass by mistake.
        presenter->calls.clear();
        tap(exchange->confirmButton());
        EXPECT_TRUE(hudShows(c.shown));
        EXPECT_EQ(seenWith("/acont/cgeqcbybk-"), 0u);
    }

    // The text shown follows from the status: 201 and 206 share one, 204 and 208 the other. The
    // msg in the reply is "no", which is not what the user reads.
    const std::pair<int, const char*> statuses[] = {{201, "操作失败，贝壳数量不能为负数"},
                                                    {206, "操作失败，贝壳数量不能为负数"},
                                                    {204, "贝壳数量不足，请重新输入"},
                                                    {208, "贝壳数量不足，请重新输入"}};
    // 20 is within the balance, so the request does go out. It is typed once, so the field must
    // also keep it after each refusal.
    clearField(exchange->shellField());
    touch.type("20");
    for (const auto& [status, text] : statuses) {
        SCOPED_TRACE(status);
        service().scriptNext(
            "pay", exchangePath("20"),
            ScriptedReply(200, R"({"status":)" + std::to_string(status) + R"(,"msg":"no"})"));
        presenter->calls.clear();
        tap(exchange->confirmButton());
        settle([&] { return hudShows(std::string("text:") + text); });
        EXPECT_TRUE(hudShows(std::string("text:") + text));
        // Longer than the second after which a successful exchange closes the wallet, so a refusal
        // that closed it too would show here.
        drain(1.5);
        EXPECT_TRUE(std::dynamic_pointer_cast<VLRechargeHomeViewController>(top())) << "the wallet stays";
    }
    EXPECT_EQ(walletShells(), 50);
}

TEST_F(WalletHomeTest, exchangingTheWholeBalanceClosesTheWalletASecondAfterItsNotice) {
    auto exchange = openExchange();
    ASSERT_EQ(exchange->shellField()->text(), "50");
    tap(exchange->confirmButton());
    settle([&] { return hudShows("text:操作成功"); });
    EXPECT_EQ(walletShells(), 0);
    EXPECT_EQ(walletCoins(), 150);
    // The clock moves 0.9 and the loop then runs for at most 0.05, which together stay short of
    // the second. Running the loop gives a close that is due too early its chance to happen.
    m_clock->advance(0.9);
    platform::RunLoop::main().runUntil([] { return false; }, 0.05);
    EXPECT_TRUE(std::dynamic_pointer_cast<VLRechargeHomeViewController>(top())) << "not before the second";
    wait(0.5);
    EXPECT_TRUE(std::dynamic_pointer_cast<VLLeftViewController>(top())) << "the wallet is closed";
    settle([&] { return login().qcCount() == 150; });
    EXPECT_EQ(login().shellCount(), 0);
}

TEST_F(WalletHomeTest, aWalletClosedBeforeTheSecondIsNotPoppedAgain) {
    auto exchange = openExchange();
    tap(exchange->confirmButton());
    settle([&] { return hudShows("text:操作成功"); });
    auto underneath = push(std::make_shared<BaseViewController>());
    // Takes the wallet off the stack while its delayed close is still pending.
    nav->popToRootViewControllerAnimated(false);
    // Drops the test's own reference, which would otherwise keep the exchange screen alive.
    exchange.reset();
    wait(0.1);
    // A late pop would remove this new screen, and the wait of 1.5 goes well past the second.
    auto later = push(std::make_shared<BaseViewController>());
    wait(1.5);
    EXPECT_EQ(top(), later) << "nothing popped after the wallet went";
}

TEST_F(WalletHomeTest, theExchangeRowSpreadsOutOnATallPhone) {
    double exchangeX[2] = {};
    const std::pair<double, double> screens[] = {{320, 480}, {320, 568}};
    for (int i = 0; i < 2; ++i) {
        useScreen(screens[i].first, screens[i].second);
        // A new controller is made after each change of screen, and view() loads it so that its
        // labels have frames. Both screens are 320 wide, so the shift of 20 comes from the height
        // alone.
        auto exchange = std::make_shared<VLExchangeViewController>();
        exchange->view();
        exchangeX[i] = exchange->exchangeWordLabel()->frame().origin.x;
    }
    EXPECT_EQ(exchangeX[1] - exchangeX[0], 20);
}

} // namespace
