/*
 * Drives the shared progress HUD through its static show and dismiss calls on a simulated clock
 * and checks what is on the screen after each step. Messages hide on their own timers, while
 * loading HUDs wait for a dismiss; the tests overlap the two and read hudNum(), the label, the
 * spinner and the alpha to see which one holds the panel. The rest covers the panel's size, place
 * and touch handling. The HUD is one shared object, so its state is reset before and after a test.
 */
#include "platform/ui/UiTest.h"

#include "ui/Common/HUD/ProgressHUD.h"

#include "platform/graphics/NSAttributedString.h"
#include "platform/ui/TouchDriver.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"

namespace {

// Keeps the shared HUD in a member so that tests can read its parts. The reset in SetUp comes
// after the base class has set up, and the one in TearDown before the base class tears down, so
// both run inside the base fixture's lifetime.
class ProgressHUDTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        hud = ProgressHUD::shared();
        hud->resetForTesting();
    }
    void TearDown() override {
        hud->resetForTesting();
        UiTest::TearDown();
    }
    // True only at full alpha with a panel present. A HUD part way through its fade already counts
    // as not shown, so a false result does not prove that the fade has finished.
    bool shown() const { return hud->alpha() == 1 && hud->hud(); }
    // Changes the screen and the window together, so that the panel is placed in a window of the
    // same size as the screen it is measured against.
    void useScreen(platform::DeviceProfile profile) {
        UIScreen::mainScreen().setProfile(profile);
        window->setFrame(UIScreen::mainScreen().bounds());
    }

    std::shared_ptr<ProgressHUD> hud;
};

TEST_F(ProgressHUDTest, aLaterTextMessageIsNotCutShortByAnEarlierTimer) {
    ProgressHUD::showNormal(std::string("12345678")); // 1.0 s
    advance(0.5);
    ProgressHUD::showNormal(std::string("abcdefgh")); // hides at 1.5 s
    // Both messages are still counted here: the second show replaced the text but not the first
    // one's pending timer. The HUD may hide only when the last of them has run out.
    EXPECT_EQ(hud->hudNum(), 2);
    advance(0.99); // the first timer has fired
    EXPECT_TRUE(shown());
    EXPECT_EQ(hud->label()->text(), "abcdefgh");
    // The clock goes from 1.49 s to 1.51 s, just over the second message's end at 1.5 s. The next
    // 0.15 s covers the fade.
    advance(0.02);
    advance(0.15);
    EXPECT_FALSE(shown());
    EXPECT_EQ(hud->hudNum(), 0);
}

TEST_F(ProgressHUDTest, aMessageShownWhileTheLastFadesOutStaysUp) {
    // A request's answer often comes while the loading message is going away.
    ProgressHUD::show(std::string("举报中"));
    advance(0.3);
    // The dismiss starts the fade at 0.3 s and the new message arrives at 0.35 s, inside it. The
    // end of that fade must not hide the message, which is why the checks wait until 0.65 s.
    ProgressHUD::dismiss();
    advance(0.05);
    ProgressHUD::showNormal(std::string("举报成功")); // 1.0 s
    advance(0.3); // past the fade's end
    ASSERT_TRUE(shown());
    EXPECT_EQ(hud->label()->text(), "举报成功");
    EXPECT_DOUBLE_EQ(hud->hud()->alpha(), 1);
    EXPECT_FALSE(hud->spinner()->isAnimating());
    // The message came at 0.35 s and lasts 1.0 s, so its timer ends at 1.35 s; this step reaches
    // 1.45 s and the next one leaves time for the fade.
    advance(0.8);
    advance(0.2);
    EXPECT_FALSE(shown()) << "and it goes on its own timer";
}

TEST_F(ProgressHUDTest, dismissHidesALoadingMessageAndAStrayOneSparesLaterMessages) {
    ProgressHUD::show(std::string("加载中"));
    EXPECT_TRUE(hud->spinner()->isAnimating());
    ProgressHUD::dismiss();
    advance(0.15);
    EXPECT_FALSE(shown());
    EXPECT_EQ(hud->hudNum(), 0);

    // A hide request with nothing shown leaves no debt behind.
    ProgressHUD::dismiss();
    EXPECT_EQ(hud->hudNum(), 0);
    ProgressHUD::showNormal(std::string("12345678")); // 1.0 s
    advance(0.5);
    ProgressHUD::showNormal(std::string("1234567890123456789012345")); // 1.85 s
    // Exactly 2 shows that the stray dismiss was not carried over as a negative count. With a
    // count one too low, the first timer would look like the last one and take the second message
    // down early.
    EXPECT_EQ(hud->hudNum(), 2);
    advance(0.51 + 0.15);
    EXPECT_TRUE(shown()) << "the first message's timer leaves the second up";
    EXPECT_EQ(hud->label()->text(), "1234567890123456789012345");
    // The second message came at 0.5 s and lasts 1.85 s, so it is due at 2.35 s. The clock stood
    // at 1.16 s and now reaches 2.51 s.
    advance(1.2 + 0.15);
    EXPECT_FALSE(shown());
    EXPECT_EQ(hud->hudNum(), 0);
}

// A request that ends at once after a message: its loading HUD belongs to
// the request's own end, not to the message's timer.
TEST_F(ProgressHUDTest, aLoadingHUDShownAfterAMessageStaysUntilItsOwnDismiss) {
    for (bool modal : {false, true}) {
        SCOPED_TRACE(modal ? "modal" : "plain");
        ProgressHUD::showSuccess(std::string("保存成功")); // 1.0 s
        advance(0.3);
        if (modal)
            ProgressHUD::showWithString(std::string("正在登录"));
        else
            ProgressHUD::show(std::string("正在登录"));
        // The message is due at 1.0 s and the loading HUD came at 0.3 s. This step reaches 1.25 s,
        // so both the old timer and a fade it might have started would show by now.
        advance(0.8 + 0.15);
        ASSERT_TRUE(shown()) << "the message's timer ran out under the loading HUD";
        EXPECT_TRUE(hud->isLoading());
        EXPECT_EQ(hud->label()->text(), "正在登录");
        advance(3);
        EXPECT_TRUE(hud->isLoading()) << "a loading HUD stays until it is dismissed";
        ProgressHUD::dismiss();
        advance(0.15);
        EXPECT_FALSE(shown());
    }
}

// A screen ending its wait hides its loading HUD; when the request layer has
// already put its error message in the HUD's place, that message is the one
// thing the user learns of the failure: it stays for its time, and the
// screen under it, a modal wait's too, takes taps meanwhile.
TEST_F(ProgressHUDTest, aMessageOutlastsAHideAndLetsTapsThrough) {
    int taps = 0;
    auto button = std::make_shared<UIButton>(UIScreen::mainScreen().bounds());
    button->addTarget(
        this, [&](UIControl&, UIEvent*) { ++taps; }, UIControlEventTouchUpInside);
    window->addSubview(button);
    platform::TouchDriver touch;
    // The panel's centre, 44 above the middle of the screen, so the tap lands on the message
    // itself and not beside it.
    const CGPoint middle{UIScreen::mainScreen().bounds().size.width / 2,
                         UIScreen::mainScreen().bounds().size.height / 2 - 44};
    for (bool modal : {false, true}) {
        SCOPED_TRACE(modal ? "modal" : "plain");
        taps = 0;
        if (modal)
            ProgressHUD::showWithString(std::string("正在登录"));
        else
            ProgressHUD::show(std::string("正在登录"));
        advance(0.2);
        ProgressHUD::showError(std::string("数据获取失败")); // 1.0 s
        // The dismiss comes after the error has taken the loading HUD's place. It may settle the
        // loading HUD's share only; the error, shown at 0.2 s, has to last until 1.2 s.
        ProgressHUD::dismiss();
        advance(0.5);
        ASSERT_TRUE(shown()) << "the hide left the message up";
        EXPECT_EQ(hud->label()->text(), "数据获取失败");
        touch.tap(middle);
        EXPECT_EQ(taps, 1) << "a tap on the message reaches the screen under it";
        advance(0.6 + 0.15);
        EXPECT_FALSE(shown()) << "the message goes on its own timer";
        touch.tap(middle);
        EXPECT_EQ(taps, 2);
    }
}

TEST_F(ProgressHUDTest, textMessagesStayLongerForLongerTexts) {
    // The values fit 0.6 s plus 0.05 s per character with a floor of 1.0 s: 8 characters give
    // exactly 1.0, an empty text is raised to 1.0, and 100 characters give 0.6 + 5.0 = 5.6.
    EXPECT_DOUBLE_EQ(ProgressHUD::timedHideDelay("12345678"), 1.0);
    EXPECT_DOUBLE_EQ(ProgressHUD::timedHideDelay(""), 1.0);
    EXPECT_DOUBLE_EQ(ProgressHUD::timedHideDelay(std::string(100, 'x')), 5.6);
    // Characters, not bytes: 20 Chinese characters stay 1.6 s.
    std::string chinese;
    for (int i = 0; i < 20; ++i)
        chinese += "字";
    EXPECT_DOUBLE_EQ(ProgressHUD::timedHideDelay(chinese), 1.6);
    ProgressHUD::showSuccess(chinese);
    advance(1.59);
    EXPECT_TRUE(shown());
    advance(0.02 + 0.15);
    EXPECT_FALSE(shown());
}

TEST_F(ProgressHUDTest, thePanelFitsItsText) {
    ProgressHUD::show(std::string("好"));
    // The size is read from the bounds because a frame also takes in the transform, which the
    // pop-in animates. A single character is narrower than the smallest panel, so the width stays
    // at 100 and the label spans all of it.
    EXPECT_EQ(hud->hud()->bounds().size.width, 100);
    EXPECT_EQ(hud->label()->frame().origin.x, 0);
    EXPECT_EQ(hud->label()->frame().size.width, 100);
    EXPECT_EQ(hud->label()->frame().origin.y, 66);
    EXPECT_EQ(hud->spinner()->center(), CGPointMake(50, 36));

    const std::string longer = "网络连接异常,请检查网络";
    NSAttributedString text(longer, {{NSFontAttributeName, UIFont::boldSystemFontOfSize(16)}});
    const CGSize measured = text.boundingRectWithSize({200, 300}, NSStringDrawingUsesLineFragmentOrigin).size;
    // The text needs 12 points of margin on either side, so only a text wider than 100 - 24 = 76
    // makes the panel grow. Without this guard the width check below could fail for a font that
    // measures narrower.
    ASSERT_GT(measured.width, 76);
    ProgressHUD::showNormal(longer);
    EXPECT_DOUBLE_EQ(hud->hud()->bounds().size.width, measured.width + 24);
    EXPECT_DOUBLE_EQ(hud->hud()->bounds().size.height, measured.height + 30);
    EXPECT_EQ(hud->label()->frame(), CGRectMake(12, 16, measured.width, measured.height));
    EXPECT_TRUE(hud->image()->isHidden());

    // Without a text the panel goes back to 100 by 100 and the spinner moves from y 36 to the
    // middle, which shows that the longer message's size does not linger.
    ProgressHUD::show(std::nullopt);
    EXPECT_EQ(hud->hud()->bounds().size, CGSizeMake(100, 100));
    EXPECT_TRUE(hud->label()->isHidden());
    EXPECT_EQ(hud->spinner()->center(), CGPointMake(50, 50));

    ProgressHUD::showError(std::string("错误"), 30);
    EXPECT_TRUE(hud->image()->image());
    EXPECT_EQ(hud->image()->frame().size, CGSizeMake(28, 28));
    EXPECT_FALSE(hud->spinner()->isAnimating());
}

TEST_F(ProgressHUDTest, thePanelStandsHigherExceptOnTheFourInchScreen) {
    useScreen({{375, 667}, 2});
    ProgressHUD::show(std::string("加载中"));
    EXPECT_EQ(hud->hud()->center(), CGPointMake(187.5, 333.5 - 44));
    // Hiding without animation leaves no fade running, so the next show places the panel afresh
    // for the new screen.
    ProgressHUD::dismissWithAnimated(false);
    useScreen({{320, 568}, 2});
    ProgressHUD::show(std::string("加载中"));
    EXPECT_EQ(hud->hud()->center(), CGPointMake(160, 284));
}

TEST_F(ProgressHUDTest, aShowWhileVisibleSwapsTheContentWithoutPoppingIn) {
    ProgressHUD::show(std::string("一"));
    EXPECT_NEAR(hud->hud()->transform().a, 1.0, 1e-9); // the model value of the pop-in's end
    advance(0.15);
    ProgressHUD::showSuccess(std::string("二"));
    EXPECT_EQ(hud->label()->text(), "二");
    EXPECT_FALSE(hud->image()->isHidden());
    // A second pop-in would add an animation to the layer. None is there, so the panel stayed in
    // place and just its content changed.
    EXPECT_EQ(hud->hud()->layer()->animationKeys().size(), 0u);
    EXPECT_EQ(hud->hud()->alpha(), 1);
}

TEST_F(ProgressHUDTest, theModalKindTakesTouchesBelowTheBarsAndDimsItsFirstRectangle) {
    int taps = 0;
    auto top = std::make_shared<UIButton>(CGRectMake(0, 20, 100, 40));
    top->addTarget(
        this, [&](UIControl&, UIEvent*) { ++taps; }, UIControlEventTouchUpInside);
    auto below = std::make_shared<UIButton>(CGRectMake(0, 200, 100, 40));
    // Adds 100 where the other button adds 1, so a single sum tells which button was hit: 1 is the
    // top one alone, 101 is both once.
    below->addTarget(
        this, [&](UIControl&, UIEvent*) { taps += 100; }, UIControlEventTouchUpInside);
    window->addSubview(top);
    window->addSubview(below);

    ProgressHUD::showWithString(std::string("请稍候"));
    advance(0.2);
    platform::TouchDriver touch;
    // The first tap is at y 40, above the layer that starts at y 64, and gets through. The second,
    // at y 220, is taken by the layer.
    touch.tap({50, 40});
    touch.tap({50, 220});
    EXPECT_EQ(taps, 1);
    const CGRect screen = UIScreen::mainScreen().bounds();
    EXPECT_EQ(hud->backgroundView()->frame(), CGRectMake(0, 64, screen.size.width, screen.size.height));
    // The panel keeps its place on the screen inside the layer.
    EXPECT_EQ(hud->hud()->superview(), hud->backgroundView());
    // The centre is given in the layer's coordinates: 44 for the raised panel, and 64 more because
    // the layer itself starts that far down.
    EXPECT_EQ(hud->hud()->center().y, screen.size.height / 2 - 44 - 64);

    ProgressHUD::dismiss();
    advance(0.2);
    EXPECT_EQ(hud->backgroundView()->alpha(), 0);
    touch.tap({50, 220});
    EXPECT_EQ(taps, 101);

    // The layer keeps the rectangle of the first modal show since the reset. The one passed here
    // changes nothing, and the checks pin that down.
    ProgressHUD::showWithString(std::string("请稍候"), CGRectMake(0, 100, 50, 50));
    EXPECT_EQ(hud->backgroundView()->frame(), CGRectMake(0, 64, screen.size.width, screen.size.height));
    EXPECT_EQ(hud->backgroundView()->alpha(), 1);
}

} // namespace
