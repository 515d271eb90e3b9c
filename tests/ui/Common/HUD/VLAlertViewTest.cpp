/*
 * Checks the shared alert front from a caller's call to the answer of a tapped button. The
 * presenter puts real alerts on the alert stack, the tests tap their buttons through a touch
 * driver, and completions write down the index or text they get. A choice and a text entry can
 * each have one completion waiting, and these slots decide whether a new alert is shown or
 * refused. Further tests cover the loading picture, the activity indicator and the messages passed
 * on to the progress HUD. The front, the stack, the HUD and the HTTP manager are shared objects,
 * so the fixture restores them around a test.
 */
#include "platform/ui/UiTest.h"

#include "ui/Common/HUD/ProgressHUD.h"
#include "ui/Common/HUD/VLAlertViewPresenter.h"

#include "http/VLHTTPManager.h"
#include "platform/net/Reachability.h"
#include "platform/ui/AlertStack.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITextField.h"

#include <functional>

namespace {

using Taps = std::vector<long>;

// Ties the alert front to its presenter for the length of a test and offers helpers to find and
// tap the alert on top.
class VLAlertViewTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        platform::AlertStack::shared().reset();
        VLAlertView::resetForTesting();
        // Installed after the resets, so the presenter starts with an empty stack and no
        // completion waiting from an earlier test.
        VLAlertViewPresenter::install();
        ProgressHUD::shared()->resetForTesting();
    }
    void TearDown() override {
        VLAlertView::resetForTesting();
        VLAlertView::setPresenter(nullptr);
        ProgressHUD::shared()->resetForTesting();
        // setReachable replaces the interface list in a shared manager. Putting the system's list
        // back keeps later tests from seeing a made-up network state.
        VLHTTPManager::defaultManager().setInterfaceLister(platform::Reachability::systemInterfaces);
        platform::AlertStack::shared().reset();
        UiTest::TearDown();
    }
    static VLAlertView& front() { return VLAlertView::shareAlertView(); }
    // Gives null when the stack's top panel is not a UIAlertView, so callers check the result
    // before they use it.
    static std::shared_ptr<UIAlertView> shownAlert() {
        return std::dynamic_pointer_cast<UIAlertView>(platform::AlertStack::shared().topPanel());
    }
    static size_t alertCount() { return platform::AlertStack::shared().count(); }
    // Taps a button of the alert on top as a person would.
    void tap(long index) {
        auto alert = shownAlert();
        ASSERT_TRUE(alert);
        auto button = alert->buttonAtIndex(index);
        ASSERT_TRUE(button);
        // A frame is rendered before the touch, and the wait after it gives the alert time to
        // leave, because tests read the stack's count right after a tap.
        frame();
        touch.tap(*button);
        touch.wait(0.3);
    }
    // The completion keeps the bare pointer, so the vector has to outlive any tap that can still
    // answer the alert.
    VLAlertView::ChoiceCompletion noting(Taps* taps) {
        return [taps](long index) { taps->push_back(index); };
    }
    static void setReachable(bool reachable) {
        // An empty interface list stands for no network, and a list with one entry for a working
        // one. Both returns spell out the vector type because a lambda's return type must be
        // deduced the same from each of them.
        VLHTTPManager::defaultManager().setInterfaceLister([reachable] {
            if (!reachable)
                return std::vector<platform::NetworkInterface>{};
            return std::vector<platform::NetworkInterface>{{"eth0", true, true, false, true}};
        });
    }

    platform::TouchDriver touch{host};
};

TEST_F(VLAlertViewTest, eachAlertHasItsTitleButtonsAndIndexes) {
    struct Case {
        const char* name;
        std::function<bool(VLAlertView::ChoiceCompletion)> show;
        std::string title;
        std::vector<std::string> buttons; // by index
        // Index 0 where the front supplies its own \"取消\" or single \"确定\" button; -1 where the
        // caller names the buttons, since none of those is marked as cancel.
        long cancelIndex;
    };
    const Case cases[] = {
        {"tip", [](auto c) { return front().showTipAlert("m", c); }, "提示", {"确定"}, 0},
        {"choice", [](auto c) { return front().showChoiceAlert("m", c); }, "提示", {"取消", "确定"}, 0},
        {"choice done", [](auto c) { return front().showChoiceAlert("m", "删除", c); }, "提示", {"取消", "删除"}, 0},
        {"choice titled", [](auto c) { return front().showChoiceAlert("m", "标题", "删除", c); }, "标题",
         {"取消", "删除"}, 0},
        {"two buttons", [](auto c) { return front().showChoiceAlertWithButtons("m", "a", "b", c); }, "提示",
         {"a", "b"}, -1},
        {"two titled", [](auto c) { return front().showChoiceAlertWithTitle("m", "标题", "a", "b", c); }, "标题",
         {"a", "b"}, -1},
        {"three buttons", [](auto c) { return front().showChoiceAlertWithButtons("m", "a", "b", "c", c); }, "提示",
         {"a", "b", "c"}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An alert is gone once a button is tapped, so it is shown again for each index. The seven
        // cases make 1 + 5 * 2 + 3 = 14 rounds.
        for (long index = 0; index < static_cast<long>(c.buttons.size()); ++index) {
            Taps taps;
            ASSERT_TRUE(c.show(noting(&taps)));
            auto alert = shownAlert();
            ASSERT_TRUE(alert);
            EXPECT_EQ(alert->title(), c.title);
            EXPECT_EQ(alert->message(), "m");
            EXPECT_EQ(alert->cancelButtonIndex(), c.cancelIndex);
            ASSERT_EQ(alert->numberOfButtons(), static_cast<long>(c.buttons.size()));
            for (size_t i = 0; i < c.buttons.size(); ++i)
                EXPECT_EQ(alert->buttonTitleAtIndex(static_cast<long>(i)), c.buttons[i]);
            tap(index);
            EXPECT_EQ(taps, Taps{index});
            EXPECT_EQ(alertCount(), 0u);
            // The slot has to be free again here, or the next round's show would be refused.
            EXPECT_FALSE(front().hasPendingChoice());
        }
    }
}

TEST_F(VLAlertViewTest, onlyTheFirstOfTwoChoicesShowsAndAnswers) {
    Taps first, second;
    EXPECT_TRUE(front().showChoiceAlert("first", noting(&first)));
    // The first choice still waits for its answer, so this one is turned down: it returns false,
    // puts nothing on the stack, and its completion is not kept for later.
    EXPECT_FALSE(front().showChoiceAlert("second", noting(&second)));
    EXPECT_EQ(alertCount(), 1u);
    EXPECT_EQ(shownAlert()->message(), "first");
    tap(1);
    EXPECT_EQ(first, Taps{1});
    EXPECT_TRUE(second.empty());
    EXPECT_EQ(alertCount(), 0u);
    // Answered, the front takes the next choice.
    EXPECT_TRUE(front().showChoiceAlert("third", noting(&second)));
    tap(0);
    EXPECT_EQ(second, Taps{0});
}

TEST_F(VLAlertViewTest, aChoiceAskedForFromInsideACompletionIsRefused) {
    // Starts as true so that a false afterwards proves two things: the outer completion ran, and
    // the inner call refused.
    bool shownInside = true;
    Taps inner;
    // The outer choice still counts as pending while its own completion runs. Code that wants to
    // ask a follow-up question has to do so after the completion has returned.
    front().showChoiceAlert("outer", [&](long) { shownInside = front().showChoiceAlert("inner", noting(&inner)); });
    tap(1);
    EXPECT_FALSE(shownInside);
    EXPECT_EQ(alertCount(), 0u);
    EXPECT_FALSE(front().hasPendingChoice());
    EXPECT_TRUE(inner.empty());
}

TEST_F(VLAlertViewTest, tipAlertsNeverBlockAndAreNeverBlocked) {
    Taps taps;
    front().showChoiceAlert("choice", noting(&taps));
    front().showTipAlert("tip one");
    front().showTipAlert("tip two");
    EXPECT_EQ(alertCount(), 3u);
    EXPECT_EQ(shownAlert()->message(), "tip two");
    EXPECT_EQ(shownAlert()->buttonTitleAtIndex(0), "确定");
    // Alerts leave from the top: these two taps remove tip two and then tip one, which uncovers
    // the choice.
    tap(0);
    tap(0);
    // The tips have no delegate: the choice is still waiting for its own alert.
    EXPECT_TRUE(taps.empty());
    EXPECT_TRUE(front().hasPendingChoice());
    tap(1);
    EXPECT_EQ(taps, Taps{1});
}

TEST_F(VLAlertViewTest, aChoiceWithoutACompletionShowsButBlocksNothing) {
    // With no completion there is nothing to wait for, so the alert is shown without taking the
    // slot and the next choice is accepted on top of it.
    EXPECT_TRUE(front().showChoiceAlert("no block", nullptr));
    EXPECT_FALSE(front().hasPendingChoice());
    Taps taps;
    EXPECT_TRUE(front().showChoiceAlert("with block", noting(&taps)));
    EXPECT_EQ(alertCount(), 2u);
    tap(1);
    EXPECT_EQ(taps, Taps{1});
    tap(1); // the first alert's tap finds nothing pending
    EXPECT_EQ(taps, Taps{1});
    EXPECT_EQ(alertCount(), 0u);
}

TEST_F(VLAlertViewTest, theLoadingPictureMovesBetweenViews) {
    auto picture = front().lodingImageView();
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->frame().size, CGSizeMake(110, 110));
    ASSERT_TRUE(picture->image());
    // More than one image means that the picture is an animated one.
    EXPECT_GT(picture->image()->images().size(), 1u);

    auto first = coloredView(CGRectMake(20, 30, 300, 400), UIColor::whiteColor());
    auto second = coloredView(CGRectMake(0, 0, 200, 100), UIColor::whiteColor());
    window->addSubview(first);
    window->addSubview(second);
    front().showLoadingPageInView(first);
    EXPECT_EQ(picture->superview(), first);
    // Half of the view's 300 by 400. The picture is placed in the view's own coordinates, so the
    // view's origin at (20, 30) plays no part.
    EXPECT_EQ(picture->center(), CGPointMake(150, 200));
    front().showLoadingPageInView(second);
    EXPECT_EQ(picture->superview(), second);
    // There is one picture view, so showing it in the second view has to take it out of the first.
    EXPECT_TRUE(first->subviews().empty());
    EXPECT_EQ(picture->center(), CGPointMake(100, 50));
    // A null view takes the picture away, with the same result as hideLoadingPage below.
    front().showLoadingPageInView(nullptr);
    EXPECT_EQ(picture->superview(), nullptr);
    front().showLoadingPageInView(first);
    front().hideLoadingPage();
    EXPECT_EQ(picture->superview(), nullptr);
}

TEST_F(VLAlertViewTest, theActivityIndicatorStopsAndIsMadeAfresh) {
    auto view = coloredView(CGRectMake(40, 60, 200, 100), UIColor::whiteColor());
    window->addSubview(view);
    front().showActivityIndicatorViewInView(view);
    auto first = front().activityView();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->style(), UIActivityIndicatorViewStyle::Gray);
    EXPECT_EQ(first->frame().size, CGSizeMake(50, 50));
    // The view's centre as its superview sees it.
    EXPECT_EQ(first->center(), CGPointMake(140, 110));
    EXPECT_TRUE(first->isAnimating());
    front().removeActivityIndicatorView();
    EXPECT_FALSE(first->isAnimating());
    EXPECT_TRUE(first->isHidden());
    // The stopped indicator stays in the view, hidden; only the front lets go of it. The next show
    // therefore makes a new object, and the old one is still alive for the comparison.
    EXPECT_EQ(first->superview(), view);
    EXPECT_EQ(front().activityView(), nullptr);

    front().showActivityIndicatorViewInView(view, CGPointMake(10, 20));
    ASSERT_TRUE(front().activityView());
    EXPECT_NE(front().activityView(), first);
    EXPECT_EQ(front().activityView()->center(), CGPointMake(10, 20));
}

TEST_F(VLAlertViewTest, fetchErrorNamesTheNetworkOnlyWhenItIsDown) {
    auto hud = ProgressHUD::shared();
    setReachable(false);
    VLAlertView::showFetchError();
    // The text can be read without moving the clock, as the label is set during the call itself.
    EXPECT_EQ(hud->label()->text(), "网络连接异常,请检查网络");
    setReachable(true);
    VLAlertView::showFetchError();
    EXPECT_EQ(hud->label()->text(), "数据获取失败");
    // The record keeps both messages in the order they were shown, although the HUD holds just the
    // last. The extra parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(VLAlertView::shownForTesting(),
              (std::vector<VLAlertView::Shown>{{VLAlertView::Shown::Kind::ErrorHUD, "网络连接异常,请检查网络"},
                                                {VLAlertView::Shown::Kind::ErrorHUD, "数据获取失败"}}));
}

TEST_F(VLAlertViewTest, hudMessagesReachTheHud) {
    auto hud = ProgressHUD::shared();
    for (auto show : {&VLAlertView::showSuccessHUD, &VLAlertView::showErrorHUD, &VLAlertView::showTextHUD}) {
        show("好了");
        EXPECT_EQ(hud->label()->text(), "好了");
        // Text only: no spinner and no picture.
        EXPECT_FALSE(hud->spinner()->isAnimating());
        // The picture view may not exist yet, so a missing one counts as no picture.
        EXPECT_TRUE(!hud->image() || hud->image()->isHidden());
        // Long enough for the message to run out, so the next turn starts from a HUD that is no
        // longer up.
        advance(3);
        EXPECT_NE(hud->alpha(), 1);
    }

    // A plain view to hold the panel; inside this test the name hides the fixture's own host.
    auto host = coloredView(CGRectMake(0, 100, 300, 200), UIColor::whiteColor());
    window->addSubview(host);
    VLAlertView::showLoadingHUD(std::string("加载中"), host);
    EXPECT_EQ(hud->hud()->superview(), host);
    // The middle of the 300 by 200 host. In a given view the panel is centred exactly, without the
    // 44 points it is raised by on a larger screen.
    EXPECT_EQ(hud->hud()->center(), CGPointMake(150, 100));
    EXPECT_TRUE(hud->spinner()->isAnimating());
    VLAlertView::dismiss();
    advance(0.5);
    EXPECT_NE(hud->alpha(), 1);

    // This is the first modal show since SetUp reset the HUD, so the layer takes the rectangle
    // given here.
    VLAlertView::showLoadingModelHUD(std::string("请稍候"), CGRectMake(0, 0, 100, 100));
    ASSERT_TRUE(hud->backgroundView());
    EXPECT_EQ(hud->backgroundView()->frame(), CGRectMake(0, 0, 100, 100));
    VLAlertView::dismissWithAnimated(false);
    // No time has to pass, because the hide without animation takes effect during the call.
    EXPECT_NE(hud->alpha(), 1);
}

TEST_F(VLAlertViewTest, aTextEntryAnswersItsDoneButtonWithTheFieldsText) {
    std::vector<std::string> texts;
    auto noteText = [&](const std::string& text) { texts.push_back(text); };
    ASSERT_TRUE(front().showTextFiledAlert("新的名字", "默认", noteText));
    // The first entry is still open, so a second one is refused, just as with two choices.
    EXPECT_FALSE(front().showTextFiledAlert("second", "", noteText));
    auto alert = shownAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "");
    EXPECT_EQ(alert->message(), "新的名字");
    EXPECT_EQ(alert->buttonTitleAtIndex(0), "取消");
    EXPECT_EQ(alert->buttonTitleAtIndex(1), "确定");
    ASSERT_EQ(alert->alertViewStyle(), UIAlertViewStyle::PlainTextInput);
    auto field = alert->textFieldAtIndex(0);
    ASSERT_TRUE(field);
    EXPECT_EQ(field->text(), "默认");
    // Typed over the default after the alert is up. The completion then gets \"小明\", which shows
    // that the field is read at the tap and not when the alert is made.
    field->setText("小明");
    tap(1);
    EXPECT_EQ(texts, std::vector<std::string>{"小明"});
    EXPECT_FALSE(front().hasPendingText());

    // "取消" drops the completion without a call, and the next entry shows.
    ASSERT_TRUE(front().showTextFiledAlert("再来", "改名", "", noteText));
    EXPECT_EQ(shownAlert()->buttonTitleAtIndex(1), "改名");
    tap(0);
    EXPECT_EQ(texts.size(), 1u);
    EXPECT_FALSE(front().hasPendingText());
    EXPECT_TRUE(front().showTextFiledAlert("三", "", noteText));
}

// Text and choice have separate slots, so both alerts can be up at once, but a tap on either one
// is handed to both slots. The three parts follow what the tapped index does to the slot of the
// other alert.
TEST_F(VLAlertViewTest, textAndChoiceAlertsShareOneTap) {
    std::vector<std::string> texts;
    auto noteText = [&](const std::string& text) { texts.push_back(text); };
    Taps taps;
    // Index 1 of the text alert: the text, then the choice with 1.
    front().showChoiceAlert("choice", noting(&taps));
    // Shown last, so it lies on top and takes the tap. Index 1 is the done button for the text and
    // also an ordinary answer for the choice.
    front().showTextFiledAlert("text", "输入", noteText);
    EXPECT_EQ(alertCount(), 2u);
    tap(1);
    EXPECT_EQ(texts, std::vector<std::string>{"输入"});
    EXPECT_EQ(taps, Taps{1});
    EXPECT_FALSE(front().hasPendingChoice());
    tap(0); // the choice alert left behind answers nothing
    EXPECT_EQ(taps, Taps{1});

    // Index 0 of either drops the text and gives the choice 0.
    front().showTextFiledAlert("text", "丢掉", noteText);
    front().showChoiceAlert("choice", noting(&taps));
    // The choice alert is on top this time. Its index 0 counts as a cancel for the waiting text
    // too, although the text alert itself was not touched.
    tap(0);
    EXPECT_EQ(texts.size(), 1u);
    EXPECT_FALSE(front().hasPendingText());
    EXPECT_EQ(taps, (Taps{1, 0}));
    // The text alert is still on the stack with nothing left to answer; it is removed so that the
    // next part starts with an empty stack.
    platform::AlertStack::shared().reset();

    // Index 1 of the choice alert leaves the text waiting for its own alert.
    front().showTextFiledAlert("text", "等待", noteText);
    front().showChoiceAlert("choice", noting(&taps));
    tap(1);
    // Index 1 on an alert without a text field answers the choice alone. The text completion has
    // no field to read from here and goes on waiting.
    EXPECT_EQ(taps, (Taps{1, 0, 1}));
    EXPECT_TRUE(front().hasPendingText());
    EXPECT_EQ(texts.size(), 1u);
    tap(1);
    EXPECT_EQ(texts, (std::vector<std::string>{"输入", "等待"}));
    EXPECT_FALSE(front().hasPendingText());
}

} // namespace
