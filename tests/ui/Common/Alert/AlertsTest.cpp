/*
 * Drives the app's alert views with a test clock and simulated touches: a count-down alert, a
 * dimming backdrop, a custom alert panel and a popup that blocks until answered. The fixtures show
 * a view, advance time or tap, and then read the alert stack, the view tree, sampled pixels and
 * the answers collected by callbacks. Model values such as a view's centre change at once, while
 * presentation values follow the animation, and the tests read both on purpose. Count-down alerts
 * live on a shared stack, which is emptied around each test.
 */
#include "platform/ui/UiTest.h"

#include "ui/Common/Alert/VLCountDownAlertView.h"
#include "ui/Common/Alert/VLCustomAlertView.h"
#include "ui/Common/Alert/VLModelessView.h"
#include "ui/Common/Alert/VLPopupView.h"

#include "platform/foundation/NSTimer.h"
#include "platform/ui/AlertStack.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITextField.h"

namespace {

using Answers = std::vector<long>;

// The alert stack is one object for the whole process, so it is reset on both sides of a test: a
// leftover alert would otherwise be counted or tapped by the next one. The reset comes before the
// base class takes its own state down.
class AlertsTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        platform::AlertStack::shared().reset();
    }
    void TearDown() override {
        platform::AlertStack::shared().reset();
        UiTest::TearDown();
    }
    // Gives null when the top panel is not a UIAlertView as well as when there is none, so callers
    // check it before use.
    static std::shared_ptr<UIAlertView> shownAlert() {
        return std::dynamic_pointer_cast<UIAlertView>(platform::AlertStack::shared().topPanel());
    }
    static size_t alertCount() { return platform::AlertStack::shared().count(); }
    void tapAlertButton(long index) {
        auto alert = shownAlert();
        // A failed assertion here leaves only this helper; the calling test carries on with its
        // own checks.
        ASSERT_TRUE(alert);
        frame();
        touch.tap(*alert->buttonAtIndex(index));
    }
    // Shows a count-down that nobody but itself keeps.
    std::weak_ptr<VLCountDownAlertView> countDown(long seconds, Answers* answers) {
        // The local pointer is gone on return and the caller gets a weak one, so the object lives
        // on only if something in the count-down itself holds it. The tests use this to see that
        // it is released after closing. The answers vector is captured by pointer and must outlive
        // the alert.
        auto alert = std::make_shared<VLCountDownAlertView>();
        alert->showWithTimeInterval(seconds, "亲，该轮到你上麦了，请在%d秒内去演唱，否则就要重新排麦了",
                                    [answers](long index) { answers->push_back(index); });
        return alert;
    }
    // Builds the same sentence as countDown with the number in place of %d; the two texts must be
    // changed together.
    static std::string message(long seconds) {
        return "亲，该轮到你上麦了，请在" + std::to_string(seconds) + "秒内去演唱，否则就要重新排麦了";
    }

    platform::TouchDriver touch{host};
};

TEST_F(AlertsTest, aCountDownTicksEverySecondAndAnswersNoughtAtTheEnd) {
    Answers answers;
    auto alive = countDown(10, &answers);
    ASSERT_TRUE(shownAlert());
    EXPECT_EQ(shownAlert()->title(), "");
    EXPECT_EQ(shownAlert()->buttonTitleAtIndex(0), "放弃");
    EXPECT_EQ(shownAlert()->buttonTitleAtIndex(1), "去演唱");
    // Each pass covers one second in two halves: with 10 left the text still says 10 after half a
    // second, and the second half brings the tick to 9. The pass with 1 left ends in the tick that
    // closes the alert, so nothing is shown after the loop.
    for (long left = 10; left >= 1; --left) {
        SCOPED_TRACE(left);
        ASSERT_TRUE(shownAlert());
        EXPECT_EQ(shownAlert()->message(), message(left));
        EXPECT_FALSE(alive.expired());
        advance(0.5);
        EXPECT_EQ(shownAlert()->message(), message(left));
        advance(0.5);
    }
    EXPECT_EQ(alertCount(), 0u);
    EXPECT_EQ(answers, Answers{0});
    EXPECT_TRUE(alive.expired()) << "gone once its alert closed";
    // Time running on after the close must not bring a second answer.
    advance(5);
    EXPECT_EQ(answers, Answers{0});
}

TEST_F(AlertsTest, aTappedCountDownAnswersItsButtonOnceAndStops) {
    // Button 0 gives the same answer as running out of time, so only the single entry in the list
    // shows that the timer stopped after the tap.
    for (long button : {1L, 0L}) {
        SCOPED_TRACE(button);
        Answers answers;
        auto alive = countDown(10, &answers);
        // Three ticks take the count from 10 to 7; the 20 seconds after the tap go well past the
        // end it would have had.
        advance(3);
        EXPECT_EQ(shownAlert()->message(), message(7));
        tapAlertButton(button);
        EXPECT_EQ(alertCount(), 0u);
        advance(20);
        EXPECT_EQ(answers, Answers{button});
        EXPECT_TRUE(alive.expired());
    }
}

// The first count-down starts at 0 s and the second at 4 s. The tap closes the upper, later one
// and records 1; six seconds later, at 10 s, the earlier one runs out and its 0 also lands in the
// second list. The first list stays empty, so the block given last receives the answers of both.
TEST_F(AlertsTest, twoCountDownsBothAnswerThroughTheLaterBlock) {
    Answers first, second;
    auto earlier = countDown(10, &first);
    advance(4);
    auto later = countDown(10, &second);
    EXPECT_EQ(alertCount(), 2u);
    tapAlertButton(1);
    EXPECT_EQ(second, Answers{1});
    advance(6);
    EXPECT_EQ(alertCount(), 0u);
    EXPECT_EQ(second, (Answers{1, 0}));
    EXPECT_TRUE(first.empty());
    EXPECT_TRUE(earlier.expired() && later.expired());
}

// Zero and negative times behave alike: the alert does appear, stays until the first tick one
// second later, and then answers 0.
TEST_F(AlertsTest, aCountDownOfNoTimeClosesAtTheFirstTick) {
    for (long seconds : {0L, -3L}) {
        SCOPED_TRACE(seconds);
        Answers answers;
        auto alive = countDown(seconds, &answers);
        EXPECT_EQ(alertCount(), 1u);
        advance(1);
        EXPECT_EQ(alertCount(), 0u);
        EXPECT_EQ(answers, Answers{0});
        EXPECT_TRUE(alive.expired());
    }
}

// Keeps only the addresses of the tapped views, for comparison with the view under test.
class BackgroundTaps : public VLModelessViewDelegate {
public:
    void touchBackground(VLModelessView& view) override { touched.push_back(&view); }
    std::vector<VLModelessView*> touched;
};

TEST_F(AlertsTest, theModelessBackdropDimsAndReportsTaps) {
    auto backdrop = std::make_shared<VLModelessView>(CGRectMake(0, 0, 375, 400));
    window->addSubview(backdrop);
    EXPECT_DOUBLE_EQ(backdrop->alpha(), 0.5);
    expectColor(at(100, 100), RGBA8{128, 128, 128, 255}, 2);
    // No delegate is set yet, so this tap goes unrecorded. Of the two taps after it only the first
    // counts, since y = 500 lies below the backdrop's height of 400.
    touch.tap({100, 100});
    auto taps = std::make_shared<BackgroundTaps>();
    backdrop->setDelegate(taps);
    touch.tap({100, 100});
    touch.tap({100, 500});
    EXPECT_EQ(taps->touched, std::vector<VLModelessView*>{backdrop.get()});
}

// Writes into the same list as the alert's block, so the list shows which of the two was told
// first. The pointer must be set before a button is tapped; showAlert does so.
class AlertLog : public VLCustomAlertViewDelegate {
public:
    void alertViewButtonClickAtIndex(VLCustomAlertView&, long index) override {
        events->push_back("delegate " + std::to_string(index));
    }
    std::vector<std::string>* events = nullptr;
};

// Adds an alert whose block and delegate both report into one event list. The block captures the
// fixture, and the fixture keeps the delegate in a shared pointer, so both stay valid for the
// length of a test.
class CustomAlertTest : public AlertsTest {
protected:
    std::shared_ptr<VLCustomAlertView> showAlert(std::vector<std::string> buttons,
                                                 const std::string& message) {
        auto alert = std::make_shared<VLCustomAlertView>(
            "提示", message, buttons,
            [this](VLCustomAlertView&, long index) { events.push_back("block " + std::to_string(index)); });
        log->events = &events;
        alert->setDelegate(log);
        alert->show();
        return alert;
    }
    // Reads the presentation layer, which holds the value at this moment of an animation; the
    // layer itself would already give the final one. The transform's a is the horizontal scale.
    static double shownScale(const UIView& view) { return view.layer()->presentationState().transform.a; }
    static double shownOpacity(const UIView& view) { return view.layer()->presentationState().opacity; }

    std::vector<std::string> events;
    std::shared_ptr<AlertLog> log = std::make_shared<AlertLog>();
};

TEST_F(CustomAlertTest, thePanelIsCentredGreyAndCarriesEqualButtons) {
    auto alert = showAlert({"取消", "退出"}, "确定要退出这个家族吗？退出后将不再收到家族的消息。");
    advance(0.25);
    auto content = alert->containerView();
    auto dialog = alert->dialogView();
    ASSERT_TRUE(content && dialog);
    // The text height depends on the font, so it is measured and the other expected sizes are
    // derived from it.
    const double messageHeight = alert->messageLabel()->frame().size.height;
    EXPECT_GT(messageHeight, 30) << "two lines at 245 points";
    EXPECT_EQ(content->frame().size, CGSizeMake(275, messageHeight + 65));
    EXPECT_EQ(alert->titleLabel()->frame(), CGRectMake(15, 5, 245, 30));
    EXPECT_EQ(alert->titleLabel()->text(), "提示");
    // The panel is the content (message + 65), a line of 1 and buttons of 50. With a message 40
    // high that gives 156, and a top edge at (667 - 156) / 2 = 255.5. The left edge is (375 - 275)
    // / 2 = 50.
    const double panelHeight = messageHeight + 65 + 50 + 1;
    EXPECT_EQ(dialog->frame(), CGRectMake(50, (667 - panelHeight) / 2, 275, panelHeight));
    EXPECT_EQ(alert->frame(), CGRectMake(0, 0, 375, 667));
    EXPECT_EQ(alert->superview(), window);

    ASSERT_EQ(alert->buttons().size(), 2u);
    for (long i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const auto& button = alert->buttons()[static_cast<size_t>(i)];
        EXPECT_EQ(button->tag(), i);
        // Two buttons share the 275 points, 137.5 each, and start one point below the content
        // because of the line between them.
        EXPECT_EQ(button->frame(), CGRectMake(137.5 * static_cast<double>(i), messageHeight + 66, 137.5, 50));
        size_t lines = 0;
        for (const auto& view : button->subviews())
            lines +=
                view->backgroundColor() == UIColor::colorWithRed(198 / 255.0, 198 / 255.0, 198 / 255.0, 1);
        EXPECT_EQ(lines, i == 0 ? 1u : 0u) << "a line right of all but the last";
    }

    // In pixels: the gradient's greys down the left side, the border, the line above the buttons.
    const CGRect panel = dialog->frame();
    // Eight points in from the edge is left of the title label, which starts at 15, so the probes
    // meet no title text.
    const double x = panel.origin.x + 8;
    const double lineY = panel.origin.y + messageHeight + 65;
    struct Probe {
        const char* what;
        CGPoint at;
        uint8_t grey;
    };
    // The quarter-point offsets aim inside thin lines: 0.25 in from the panel's left edge for the
    // border, and 0.25 short of the first button's right edge for the divider. The topmost
    // gradient probe is 1.25 down, to clear the border.
    const Probe probes[] = {
        {"gradient top", {x, panel.origin.y + 1.25}, 218},
        {"gradient middle", {x, CGRectGetMidY(panel)}, 233},
        {"border", {panel.origin.x + 0.25, CGRectGetMidY(panel)}, 198},
        {"line above the buttons", {x, lineY + 0.5}, 198},
        {"line between the buttons", {50 + 137.5 - 0.25, lineY + 25}, 198},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.what);
        expectColor(at(p.at.x, p.at.y), RGBA8{p.grey, p.grey, p.grey, 255}, 3);
    }
    // The screen around it is dimmed with black at 0.4.
    expectColor(at(20, 20), RGBA8{153, 153, 153, 255}, 2);

    touch.tap(*alert->buttons()[1]);
    // The block is told before the delegate, and both hear of the tap before the panel has gone.
    EXPECT_EQ(events, (std::vector<std::string>{"block 1", "delegate 1"}));
    EXPECT_EQ(alert->superview(), window) << "closing takes 0.2 s";
    advance(0.25);
    EXPECT_EQ(alert->superview(), nullptr);
    EXPECT_TRUE(alert->subviews().empty());
}

// Opening takes the scale from 1.3 to 1 and the opacity from 0.5 to 1 in 0.2 s, so halfway the
// scale is near 1.15. Closing is at 0.8 and 0.5 after half its time. The steps of 0.11 carry the
// clock just past the end.
TEST_F(CustomAlertTest, itPopsInAndShrinksAway) {
    auto alert = showAlert({"确定"}, "已保存");
    auto dialog = alert->dialogView();
    EXPECT_NEAR(shownScale(*dialog), 1.3, 0.01);
    EXPECT_NEAR(shownOpacity(*dialog), 0.5, 0.01);
    // A missing background colour is read as white with alpha 1, which fails the check instead of
    // passing as transparent.
    EXPECT_LT(alert->layer()->presentationState().backgroundColor.value_or(UIColor::whiteColor()).alpha(),
              0.01);
    advance(0.1);
    EXPECT_NEAR(shownScale(*dialog), 1.15, 0.05);
    advance(0.11);
    EXPECT_DOUBLE_EQ(shownScale(*dialog), 1);
    EXPECT_DOUBLE_EQ(shownOpacity(*dialog), 1);
    EXPECT_EQ(alert->backgroundColor(), UIColor::colorWithWhite(0, 0.4));
    EXPECT_TRUE(dialog->layer()->shouldRasterize());
    EXPECT_DOUBLE_EQ(dialog->layer()->shadowRadius(), 12);
    EXPECT_DOUBLE_EQ(dialog->layer()->shadowOpacity(), 0.1);
    EXPECT_EQ(dialog->layer()->shadowOffset(), CGSizeMake(-6, -6));

    alert->close();
    advance(0.1);
    EXPECT_NEAR(shownScale(*dialog), 0.8, 0.05);
    EXPECT_NEAR(shownOpacity(*dialog), 0.5, 0.05);
    advance(0.11);
    EXPECT_EQ(alert->superview(), nullptr);
}

TEST_F(CustomAlertTest, withoutButtonsOrMessageThePanelIsTheContentAlone) {
    auto alert = showAlert({}, "");
    advance(0.25);
    EXPECT_TRUE(alert->buttons().empty());
    // Without buttons the 50 points of the row and the 1 of its line fall away, leaving the
    // content's 65.
    EXPECT_EQ(alert->dialogView()->frame().size, CGSizeMake(275, 65));
    EXPECT_EQ(alert->messageLabel()->frame().size.height, 0);
    // Nothing but the gradient below the title: no line, no buttons.
    for (const auto& view : alert->dialogView()->subviews())
        EXPECT_EQ(view, alert->containerView());
    // Closing from code is not an answer: neither the block nor the delegate hears of it.
    alert->close();
    advance(0.25);
    EXPECT_TRUE(events.empty());
}

// An alert made without contents centres itself in what the keyboard leaves free: from 667 / 2 =
// 333.5 to (667 - 216) / 2 = 225.5, and back when the field gives up focus.
TEST_F(CustomAlertTest, thePlainAlertMovesOutOfTheKeyboardsWay) {
    auto alert = std::make_shared<VLCustomAlertView>();
    EXPECT_EQ(alert->buttonTitles(), std::vector<std::string>{"确定"});
    auto content = std::make_shared<UIView>(CGRectMake(0, 0, 275, 80));
    auto field = std::make_shared<UITextField>(CGRectMake(20, 20, 235, 32));
    content->addSubview(field);
    alert->setSubView(content);
    alert->show();
    advance(0.25);
    auto dialog = alert->dialogView();
    EXPECT_EQ(dialog->center(), CGPointMake(187.5, 333.5));
    EXPECT_EQ(alert->buttons().size(), 1u);

    frame();
    touch.tap(*field);
    ASSERT_TRUE(field->isFirstResponder());
    // The centre already has its final value here, while the presentation position is still on its
    // way 0.1 s later.
    EXPECT_EQ(dialog->center(), CGPointMake(187.5, (667 - 216) / 2.0));
    advance(0.1);
    EXPECT_GT(dialog->layer()->presentationState().position.y, 225.5);
    advance(0.11);
    EXPECT_EQ(dialog->layer()->presentationState().position, CGPointMake(187.5, 225.5));
    field->resignFirstResponder();
    advance(0.21);
    EXPECT_EQ(dialog->layer()->presentationState().position, CGPointMake(187.5, 333.5));

    // The keyboard moves nothing of an alert made with its contents.
    auto other = std::make_shared<VLCustomAlertView>("提示", "内容", std::vector<std::string>{"好"}, nullptr);
    other->show();
    advance(0.25);
    const CGPoint before = other->dialogView()->center();
    // The field belongs to the first alert, which is still on screen; focusing it raises the
    // keyboard again while the second alert is open.
    field->becomeFirstResponder();
    advance(0.25);
    EXPECT_EQ(other->dialogView()->center(), before);
}

TEST_F(AlertsTest, aPopupWaitsForItsAnswerWhileTimersRun) {
    struct Case {
        std::optional<std::string> cancel;
        bool tapOK;
        long answer;
    };
    // The last case has no cancel text, so there is no cancel button and OK takes the full 270
    // points instead of 135. That case must tap OK, since there is no other button to tap.
    const Case cases[] = {{"取消", true, 1}, {"取消", false, 0}, {std::nullopt, true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        auto popup = std::make_shared<VLPopupView>("网络不稳定，是否继续上传？", "确定", c.cancel);
        EXPECT_EQ(popup->bgView()->frame(), CGRectMake(52.5, (667 - 124) / 2.0, 270, 124));
        EXPECT_EQ(popup->okBtn()->frame().size.width, c.cancel ? 135 : 270);
        EXPECT_EQ(popup->cancelBtn() != nullptr, c.cancel.has_value());
        int ticks = 0;
        auto timer = NSTimer::scheduledTimerWithTimeInterval(1, true, [&](NSTimer&) { ++ticks; });
        bool shownWhileWaiting = false;
        // doModal does not return until the popup is answered, so the tap has to be queued
        // beforehand and run from inside its wait. Waiting 3.5 s there lets the one-second timer
        // fire at 1, 2 and 3, which proves that timers go on during the wait.
        platform::RunLoop::main().post([&] {
            shownWhileWaiting = popup->superview() == window && popup->bModel();
            touch.wait(3.5);
            frame();
            touch.tap(c.tapOK ? *popup->okBtn() : *popup->cancelBtn());
        });
        EXPECT_EQ(popup->doModal(), c.answer);
        // The timer repeats and refers to a local counter, so it is stopped before the counter
        // goes out of scope.
        timer->invalidate();
        EXPECT_TRUE(shownWhileWaiting);
        EXPECT_EQ(ticks, 3);
        EXPECT_FALSE(popup->bModel());
        EXPECT_EQ(popup->superview(), nullptr);
    }
}

} // namespace
