#include "GiftPanelFixture.h"

#include "http/urlutil/VLUrlUtilFactory.h"
#include "platform/ui/UIPasteboard.h"

namespace {

using devservice::ScriptedReply;

// Giving from the panel against the stand-in: 10001 starts with 100 coins.
class GiftSendTest : public GiftPanelFixture {
protected:
    std::string balanceShown() { return panel->balanceLabel()->text(); }
    void waitForBalance(const std::string& shown) {
        settle([&] { return balanceShown() == shown; }, 5);
    }
};

TEST_F(GiftSendTest, aSendDebitsTheGiverCreditsTheOwnerAndTellsTheHost) {
    showWorkPanel();
    waitForBalance("100");
    const int64_t ownerShells = shellsOf(kWorkOwner);
    openGift(8); // roses, 10 coins, 4 coins and 2 shells to the owner
    typeCount("3");
    send();
    EXPECT_EQ(givings(), 1u);
    EXPECT_NE(seenWith("/usergift/giving-10001-"), 0u);
    EXPECT_NE(seenWith("-10002-5001-8-3.htm"), 0u);
    // Three roses cost 3 x 10 = 30, which leaves 100 - 30 = 70. The owner gets 3 x 4 = 12 coins
    // and 3 x 2 = 6 shells; the shells are checked as a gain over the amount read before the send,
    // the coins as a whole balance.
    EXPECT_EQ(coinsOf("10001"), 70);
    EXPECT_EQ(coinsOf(kWorkOwner), 12);
    EXPECT_EQ(shellsOf(kWorkOwner), ownerShells + 6);
    EXPECT_EQ(host->sent, (std::vector<int64_t>{3}));
    EXPECT_EQ(panel->sendToUserGiftCount(), 3);
    EXPECT_EQ(balanceShown(), "70");
    EXPECT_EQ(panel->remainQCCount(), 70);
    EXPECT_FALSE(panel->isGiftDetailViewShown());

    // The flying gift plays its two seconds over the key window, then goes.
    auto flying = panel->flyingGiftView();
    ASSERT_TRUE(flying);
    EXPECT_TRUE(onKeyWindow(flying));
    ASSERT_TRUE(flying->image()) << "the picture stored while the tile showed it";
    wait(2.2);
    EXPECT_FALSE(flying->superview());
    // This pointer would itself keep the view alive, so it is dropped before the panel is asked
    // again.
    flying.reset();
    EXPECT_FALSE(panel->flyingGiftView());
    settle([&] { return LoginManager::defaultManager().isFetchQCValueSuccess(); }, 2);
    EXPECT_EQ(balanceShown(), "70") << "the balance read back agrees";
}

TEST_F(GiftSendTest, aTotalBeyondTheBalanceSendsNothing) {
    struct Case {
        const char* name;
        int64_t gift;
        std::function<void()> enterCount;
    };
    // Nine microphones make 180 against a balance of 100. The other counts strain the
    // multiplication: 2147483647 x 20 is 42949672940, which would wrap to -20 in 32 bits and look
    // affordable; twenty nines do not fit in 64 bits at all; the largest signed 64-bit count
    // overflows with any price above 1.
    const Case cases[] = {
        {"nine microphones at 20", 7, [this] { typeCount("9"); }},
        {"a count past 32 bits", 7, [this] { typeCount("2147483647"); }},
        {"a count past 64 bits", 7, [this] { typeCount("99999999999999999999"); }},
        {"the largest count for the sports car", 9, [this] { typeCount("9223372036854775807"); }},
    };
    showWorkPanel();
    waitForBalance("100");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        presenter->calls.clear();
        openGift(c.gift);
        c.enterCount();
        tap(panel->giftDetailView()->sendGiftBtn());
        wait(0.5);
        EXPECT_TRUE(hudShows("text:祖币不足，请充值！"));
        EXPECT_EQ(givings(), 0u);
        EXPECT_TRUE(panel->isGiftDetailViewShown());
        EXPECT_EQ(balanceShown(), "100");
        EXPECT_EQ(LoginManager::defaultManager().qcCount(), 100);
        closeBar();
    }
    EXPECT_EQ(coinsOf("10001"), 100);
}

TEST_F(GiftSendTest, aRefusedSendSaysWhyAndLeavesTheBarOpenWithItsButtonBack) {
    struct Case {
        const char* name;
        int64_t gift;
        std::function<void()> prepare;
        const char* shown;
    };
    const Case cases[] = {
        {"free flowers past the day's five", 1, [this] { typeCount("9"); },
         "免费花花数量有限，明天再来，亲！"},
        {"a pasted negative count", 8,
         [this] {
             auto field = panel->giftDetailView()->sendGiftCountField();
             tap(panel->giftDetailView()->inputNumBtn());
             touch.pressKey(platform::Key::End);
             touch.pressKey(platform::Key::Backspace);
             UIPasteboard::generalPasteboard().setString("-3");
             touch.pressKey('v', platform::Modifier::Ctrl);
             ASSERT_EQ(field->text(), "-3");
         },
         "送礼物失败"},
        {"the service refuses for its own reasons", 8,
         [this] {
             // The reply is scripted for the path alone, so the full address is cut at /beltopay/.
             // The count of 1 has to agree with what the bar sends when nothing is typed, as this
             // case types nothing.
             const std::string giving =
                 VLUrlUtilFactory::defaultGiftUrlUtil().buildSendGiftURLString(kWorkOwner, kWork, "8", 1);
             service().scriptNext("pay", giving.substr(giving.find("/beltopay/")),
                                  ScriptedReply(200, R"({"status":204,"msg":"x"})"));
         },
         "送礼物失败"},
    };
    showWorkPanel();
    waitForBalance("100");
    size_t sent = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        presenter->calls.clear();
        openGift(c.gift);
        c.prepare();
        send();
        // These refusals come after a request went out, even for the count of -3, so the running
        // total grows by one per case.
        EXPECT_EQ(givings(), ++sent);
        EXPECT_TRUE(hudShows(std::string("text:") + c.shown));
        EXPECT_TRUE(panel->isGiftDetailViewShown());
        EXPECT_TRUE(panel->giftDetailView()->sendGiftBtn()->isEnabled());
        EXPECT_EQ(coinsOf("10001"), 100);
        EXPECT_EQ(balanceShown(), "100");
        EXPECT_TRUE(host->sent.empty());
        closeBar();
    }
}

TEST_F(GiftSendTest, aRoomPanelGivesToTheSingerOfEachShowingAndToNobodyWhenNoneWasSet) {
    showPanel(VLSendGiftTypeLiveRoom, kSinger, kRoom);
    waitForBalance("100");
    openGift(7);
    send();
    EXPECT_NE(seenWith("/usergift/givinginroom-10001-"), 0u);
    EXPECT_NE(seenWith("-20001-101-7-1.htm"), 0u);
    EXPECT_EQ(coinsOf("10001"), 90);
    closePanel();

    // The next showing has nobody on the microphone: the host sets no receiver.
    presenter->calls.clear();
    // The same panel had a receiver a moment ago. The empty one must replace it, or this gift
    // would go to the previous singer.
    showPanel(VLSendGiftTypeLiveRoom, "", "");
    EXPECT_TRUE(panel->toUserID().empty());
    openGift(7);
    tap(panel->giftDetailView()->sendGiftBtn());
    wait(0.5);
    EXPECT_TRUE(hudShows("text:送礼物失败"));
    EXPECT_EQ(givings(), 1u) << "no request without a receiver";
    EXPECT_EQ(coinsOf("10001"), 90);
}

} // namespace
