#include "WalletFixture.h"

#include "platform/audio/AudioOutputEngine.h"
#include "platform/audio/AudioTestSupport.h"
#include "platform/audio/SystemSoundService.h"
#include "platform/audio/VirtualAudioDevice.h"
#include "platform/foundation/Sandbox.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "ui/Common/Views/VLActionSheet.h"
#include "ui/Common/Views/VLActionSheetCell.h"
#include "ui/Common/Views/VLShareClientCheck.h"
#include "ui/gifts/VLGiftMoneyView.h"

namespace {

using audio_test::Frames;
using audio_test::readWav;

// The festive red envelope over a screen, against the stand-in's day script.
class RedEnvelopeTest : public WalletFixture {
protected:
    void SetUp() override {
        WalletFixture::SetUp();
        // Without this setting appearInView() does nothing at all, as the first test shows, so the
        // other tests rely on it.
        ASSERT_TRUE(VLConfig::parseConfigWithString("EnableHappyNewYear=YES"));
        screen = push(std::make_shared<BaseViewController>());
    }
    void TearDown() override {
        // The audio services are shared by the whole program, so a device or source set by one
        // test is cleared before the next.
        platform::AudioOutputEngine::shared().resetForTesting();
        platform::SystemSoundService::shared().resetForTesting();
        screen.reset();
        WalletFixture::TearDown();
    }

    // Today's envelope at the stand-in, not taken yet.
    void scriptToday(int64_t amount) {
        stateRun("CREATE TABLE IF NOT EXISTS red_envelope_takes (uid TEXT, day TEXT, amount INTEGER, "
                 "PRIMARY KEY (uid, day))");
        stateRun("CREATE TABLE IF NOT EXISTS red_envelope_days (day TEXT PRIMARY KEY, amount INTEGER)");
        // The key on uid and day allows one take per person and day. Clearing the takes lets the
        // same person ask again within one test, as the loop over the day's amounts does.
        stateRun("DELETE FROM red_envelope_takes");
        stateRun("INSERT OR REPLACE INTO red_envelope_days VALUES (date('now'), " + std::to_string(amount) +
                 ")");
    }

    // Looks only at the direct subviews of the screen and gives null when no envelope is there, so
    // the tests use it to check absence as well.
    std::shared_ptr<VLGiftMoneyView> shown() {
        for (const auto& view : screen->view()->subviews())
            if (auto overlay = std::dynamic_pointer_cast<VLGiftMoneyView>(view))
                return overlay;
        return nullptr;
    }

    // Asks for the envelope over the screen and lets it pop in.
    bool appear() {
        bool answered = false;
        VLGiftMoneyView::appearInView(screen->view(), true, [&] { answered = true; });
        // True means only that the caller's block ran. It also runs when no envelope is left, so
        // shown() has to be asked separately.
        const bool done = settle([&] { return answered; });
        drain(1);
        return done;
    }

    std::shared_ptr<VLActionSheet> sheet(const std::shared_ptr<VLGiftMoneyView>& overlay) {
        for (const auto& view : overlay->subviews())
            if (auto found = std::dynamic_pointer_cast<VLActionSheet>(view))
                return found;
        return nullptr;
    }

    // Receives the coins and opens the share sheet.
    std::shared_ptr<VLGiftMoneyView> receivedOverlay() {
        // Taps the button once, which leaves the envelope in its received state with the sheet
        // still closed; choose() opens the sheet with a further tap. The drain of 2.5 seconds
        // outlasts the two-second animation.
        scriptToday(30);
        EXPECT_TRUE(appear());
        auto overlay = shown();
        EXPECT_TRUE(overlay);
        tap(overlay->receiveYunCoinButton());
        drain(2.5);
        return overlay;
    }

    // Opens the sheet only if it is not open yet, then takes the cell by its position among the
    // scroll view's subviews. The positions are 0 and 1 for WeChat, 2 and 3 for QQ, and 4 for
    // Weibo. The envelope must already be received, or the tap would receive it instead of opening
    // the sheet.
    void choose(const std::shared_ptr<VLGiftMoneyView>& overlay, long index) {
        if (!sheet(overlay))
            tap(overlay->receiveYunCoinButton());
        auto shownSheet = sheet(overlay);
        ASSERT_TRUE(shownSheet);
        drain(1);
        auto cell =
            std::dynamic_pointer_cast<VLActionSheetCell>(shownSheet->scrollView()->subviews()[size_t(index)]);
        ASSERT_TRUE(cell);
        tap(cell->iconBtnView());
        drain(1);
    }

    size_t asked() { return seenWith("/redpack/cj-"); }

    std::shared_ptr<BaseViewController> screen;
};

TEST_F(RedEnvelopeTest, outsideTheFestivePeriodNotEvenTheLoadingNoticeShows) {
    VLConfig::resetForTesting();
    presenter->calls.clear();
    bool answered = false;
    VLGiftMoneyView::appearInView(screen->view(), true, [&] { answered = true; });
    // Time passes before the checks, so a late notice, request or callback would still be caught.
    drain(1);
    EXPECT_TRUE(presenter->calls.empty());
    EXPECT_EQ(asked(), 0u);
    EXPECT_FALSE(answered);
    EXPECT_FALSE(shown());
}

TEST_F(RedEnvelopeTest, theDaysAnswerDecidesBetweenNoneLeftAnEmptyEnvelopeAndCoins) {
    struct Case {
        int64_t amount;
        bool overlay, empty, card;
        int64_t credited;
    };
    // An amount of -1 means none left: a text and no envelope. With 0 the envelope opens with its
    // empty picture and no coin card. With 30 the card shows and the wallet goes from 100 to 130.
    const Case cases[] = {
        {-1, false, false, false, 0}, {0, true, true, false, 0}, {30, true, false, true, 30}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.amount);
        setWallet(100, 50);
        scriptToday(c.amount);
        presenter->calls.clear();
        ASSERT_TRUE(appear()) << "the caller's block runs after any answer";
        EXPECT_TRUE(hudShows(std::string("loading:") + VLGiftMoneyView::kLoadingText));
        EXPECT_EQ(hudShows(std::string("text:") + VLGiftMoneyView::kNoneLeftText), !c.overlay);
        auto overlay = shown();
        ASSERT_EQ(overlay != nullptr, c.overlay);
        // The coins are in the wallet before the button is tapped, so asking for the envelope is
        // what takes it; the later tap only shows the receiving.
        EXPECT_EQ(walletCoins(), 100 + c.credited);
        if (!overlay)
            continue;
        EXPECT_EQ(overlay->coinLabel()->text(), std::to_string(c.amount));
        EXPECT_EQ(overlay->nomoneyImageView()->isHidden(), !c.empty);
        EXPECT_EQ(overlay->coinCardView() != nullptr, c.card);
        EXPECT_EQ(overlay->backgroundView()->alpha(), 1) << "the dimming faded in";
        EXPECT_NEAR(overlay->transform().a, 1, 1e-9) << "popped in to its own size";
        // An envelope left on the screen would be the one shown() finds in the next case.
        overlay->removeFromSuperview();
    }
}

TEST_F(RedEnvelopeTest, theFirstTapReceivesWithAnimationAndSoundTheSecondOpensTheSheet) {
    auto device = platform::VirtualAudioDevice::Options{};
    // In this mode the test moves the device itself with step(), so the length of the recording
    // does not depend on how fast the test runs.
    device.mode = platform::VirtualAudioDevice::Mode::Step;
    device.periodFrames = 1024;
    device.speakerWavPath = platform::Sandbox::home() + "/speaker.wav";
    auto speaker = std::make_shared<platform::VirtualAudioDevice>(device);
    platform::AudioOutputEngine::shared().setDevice(speaker);
    platform::AudioOutputEngine::shared().addSource([](const int16_t*, int16_t*, int) {});

    scriptToday(30);
    ASSERT_TRUE(appear());
    auto overlay = shown();
    ASSERT_TRUE(overlay);
    ASSERT_TRUE(overlay->coinCardView());
    EXPECT_TRUE(overlay->sunshineImageView()->layer()->animationForKey("rotationAnimation"));
    presenter->calls.clear();
    tap(overlay->receiveYunCoinButton());
    EXPECT_TRUE(hudShows(std::string("text:") + VLGiftMoneyView::kReceivedText));
    EXPECT_TRUE(overlay->receiveYunCoinButton()->isSelected());
    auto receiving = overlay->receivingView();
    ASSERT_TRUE(receiving);
    EXPECT_TRUE(receiving->isAnimating());
    EXPECT_FALSE(receiving->animationImages().empty());
    // The first check falls just short of the two seconds, and the drain after it carries the time
    // to about 1.9 + 0.3 = 2.2, past the end. The run loop's condition is never true, so it simply
    // runs for its 0.05 seconds.
    m_clock->advance(1.9);
    platform::RunLoop::main().runUntil([] { return false; }, 0.05);
    EXPECT_TRUE(receiving->superview()) << "the animation plays two seconds";
    drain(0.3);
    EXPECT_FALSE(receiving->superview());

    const Frames jingle = readWav(platform::Sandbox::bundleResources() + "/getGiftMoney.wav");
    ASSERT_FALSE(jingle.empty());
    ASSERT_TRUE(speaker->step(static_cast<int64_t>(jingle.size())));
    platform::AudioOutputEngine::shared().resetForTesting();
    const Frames heard = readWav(device.speakerWavPath);
    // The recording must run about twice the jingle's length, so that a second playing would be
    // seen in the tail. For a jingle of 10000 samples at least 20000 - 2048 = 17952 are needed.
    ASSERT_GE(heard.size(), 2 * jingle.size() - 2048);
    EXPECT_TRUE(std::equal(jingle.begin(), jingle.end(), heard.begin()));
    EXPECT_TRUE(std::all_of(heard.begin() + static_cast<long>(jingle.size()), heard.end(), [](int16_t s) {
        return s == 0;
    })) << "played once";

    tap(overlay->receiveYunCoinButton());
    auto shownSheet = sheet(overlay);
    ASSERT_TRUE(shownSheet);
    EXPECT_EQ(asked(), 1u) << "one request in all";
    drain(1);
    tap(shownSheet->cancelButton());
    drain(1);
    EXPECT_FALSE(sheet(overlay));
}

TEST_F(RedEnvelopeTest, aTapOutsideTheButtonClosesTheEnvelope) {
    scriptToday(0);
    ASSERT_TRUE(appear());
    ASSERT_TRUE(shown());
    // The tap goes to a point on the screen rather than to a view, so it lands on whatever the
    // envelope has there.
    touch.tap(CGPointMake(20, 100));
    wait(0.1);
    EXPECT_FALSE(shown());
}

TEST_F(RedEnvelopeTest, theNewsReachesEachPlatformWithTheAmountOrTellsWhyNot) {
    auto overlay = receivedOverlay();
    ASSERT_TRUE(overlay);
    // The 30 is the amount that receivedOverlay() scripts; the two must change together.
    const std::string title = "我在 澜韵 分享歌曲时得了一个新年红包，得到了 30 金币！";
    struct Case {
        long index;
        int wechatVersion; // 0: not installed
        int qqVersion;
        const char* alert;
    };
    // Version 3 is new enough for both apps and version 1 is too old. Weibo is chosen with neither
    // app installed, which shows that its share does not depend on them. In the failing rows the
    // other app is fine, so the alert must name the right one.
    const Case cases[] = {
        {0, 3, 3, ""},
        {1, 3, 3, ""},
        {2, 3, 3, ""},
        {3, 3, 3, ""},
        {4, 0, 0, ""},
        {0, 1, 3, VLShareClientCheck::kOldWeChat},
        {1, 0, 3, VLShareClientCheck::kNoWeChat},
        {2, 3, 1, VLShareClientCheck::kOldQQ},
        {3, 3, 0, VLShareClientCheck::kNoQQ},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.index) + " " + c.alert);
        // Both apps are removed first and the requests cleared, so neither a version nor a share
        // from the previous case can count in this one.
        m_wechat.uninstall();
        m_qq.uninstall();
        if (c.wechatVersion)
            m_wechat.install(c.wechatVersion);
        if (c.qqVersion)
            m_qq.install(c.qqVersion);
        m_wechat.clearRequests();
        m_qq.clearRequests();
        m_weibo.clearRequests();
        choose(overlay, c.index);
        const size_t shares = m_wechat.requests().size() + m_qq.requests().size() + m_weibo.requests().size();
        if (*c.alert) {
            EXPECT_EQ(shares, 0u);
            auto alert = shownAlert();
            ASSERT_TRUE(alert);
            EXPECT_EQ(alert->title(), "提示");
            EXPECT_EQ(alert->message(), c.alert);
            // The alert has to be answered before the next case taps the sheet again.
            answerAlert(0);
            continue;
        }
        ASSERT_EQ(shares, 1u);
        // Within each app the pair of positions differs by one field: WeChat gets scene 0 or 1, QQ
        // gets target "qq" or "qzone". Weibo has no title here; its text puts the app's name
        // between hash signs and ends with the home page address.
        if (c.index < 2) {
            EXPECT_EQ(m_wechat.requests()[0].field("title"), title);
            EXPECT_EQ(m_wechat.requests()[0].field("scene"), c.index == 0 ? "0" : "1");
        } else if (c.index < 4) {
            EXPECT_EQ(m_qq.requests()[0].field("title"), title);
            EXPECT_EQ(m_qq.requests()[0].field("target"), c.index == 3 ? "qzone" : "qq");
        } else {
            EXPECT_EQ(m_weibo.requests()[0].field("text"),
                      "我在 #澜韵# 分享歌曲时得了一个新年红包，得到了 30 金币！ " +
                          VLGiftMoneyView::homePageURL());
        }
        drain(1);
    }
}

} // namespace
