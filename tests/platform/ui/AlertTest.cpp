/*
 * Drives alerts, action sheets and popup menus with simulated touches, and checks what their
 * delegates hear and where their parts lie on the screen. Showing an alert puts it on a shared
 * stack that has a window of its own; a tap then reports the click, closes the alert and reports
 * the dismissal. The fixture clears that stack before and after each test, because it outlives
 * them. Time moves only through the advance and wait calls, so an animation or a transition can be
 * caught halfway.
 */
#include "ControllerTest.h"

#include "platform/graphics/GraphicsLog.h"
#include "platform/ui/AlertStack.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/UIActionSheet.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UITextField.h"

namespace {

using Calls = std::vector<std::string>;

// One recorder serves alerts and sheets alike. Every callback goes into a single list, so a
// comparison also proves that the click comes before the dismissal.
class RecordingDelegate : public UIAlertViewDelegate, public UIActionSheetDelegate {
public:
    void clickedButtonAtIndex(UIAlertView& alert, long index) override {
        note("clicked", alert.tag(), index);
    }
    void didDismissWithButtonIndex(UIAlertView& alert, long index) override {
        note("dismissed", alert.tag(), index);
    }
    void clickedButtonAtIndex(UIActionSheet& sheet, long index) override {
        note("clicked", sheet.tag(), index);
    }
    void didDismissWithButtonIndex(UIActionSheet& sheet, long index) override {
        note("dismissed", sheet.tag(), index);
    }
    // Writes entries such as "clicked 7:1", meaning tag 7 and button index 1. The tag tells
    // several alerts apart when they share this delegate.
    void note(const char* what, long tag, long index) {
        calls.push_back(std::string(what) + " " + std::to_string(tag) + ":" + std::to_string(index));
    }
    Calls calls;
};

class AlertTest : public ControllerTest {
protected:
    void SetUp() override {
        // The base fixture is set up first and torn down last, so the stack is reset while the
        // screen it draws on exists.
        ControllerTest::SetUp();
        platform::AlertStack::shared().reset();
    }
    void TearDown() override {
        platform::AlertStack::shared().reset();
        ControllerTest::TearDown();
    }
    // Builds the alert without showing it. The cancel button takes index 0 and the others follow
    // from 1 in the order given.
    std::shared_ptr<UIAlertView> alert(long tag, std::vector<std::string> others,
                                       const std::string& cancel = "取消") {
        auto a = std::make_shared<UIAlertView>("提示", "Delete this work?", delegate, cancel, others);
        a->setTag(tag);
        return a;
    }
    // Taps a button as a person would, after the screen has been drawn.
    void tapButton(const std::shared_ptr<UIButton>& button) {
        // A failed ASSERT leaves only this helper, not the test that called it, but it does keep
        // the null button from being used below.
        ASSERT_TRUE(button);
        frame();
        touch.tap(*button);
        // Gives the release and the closing time to finish, so callers can check the delegate and
        // the visibility straight away.
        touch.wait(0.3);
    }

    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
    // Made from the host that the base fixture owns, which exists by then because bases are
    // constructed before members.
    platform::TouchDriver touch{host};
};

TEST_F(AlertTest, twoButtonsSitSideBySideWithCancelAtTheLeft) {
    auto a = alert(7, {"确定"});
    a->show();
    EXPECT_TRUE(a->isVisible());
    EXPECT_EQ(a->cancelButtonIndex(), 0);
    EXPECT_EQ(a->firstOtherButtonIndex(), 1);
    auto cancel = a->buttonAtIndex(0);
    auto ok = a->buttonAtIndex(1);
    EXPECT_LT(cancel->frame().origin.x, ok->frame().origin.x);
    EXPECT_EQ(cancel->frame().origin.y, ok->frame().origin.y);
    tapButton(ok);
    EXPECT_EQ(delegate->calls, (Calls{"clicked 7:1", "dismissed 7:1"}));
    EXPECT_FALSE(a->isVisible());
    // Once the last alert has closed, the stack gives up its window and the app's own window is
    // key again.
    EXPECT_EQ(platform::AlertStack::shared().window(), nullptr);
    EXPECT_TRUE(window->isKeyWindow());
}

TEST_F(AlertTest, moreButtonsStackWithCancelLast) {
    auto a = alert(1, {"One", "Two"});
    a->show();
    EXPECT_EQ(a->numberOfButtons(), 3);
    // Cancel keeps index 0 although it is drawn lowest. Index order and screen order differ as
    // soon as there are more than two buttons.
    double cancelY = a->buttonAtIndex(0)->frame().origin.y;
    EXPECT_LT(a->buttonAtIndex(1)->frame().origin.y, a->buttonAtIndex(2)->frame().origin.y);
    EXPECT_GT(cancelY, a->buttonAtIndex(2)->frame().origin.y);
    tapButton(a->buttonAtIndex(2));
    EXPECT_EQ(delegate->calls, (Calls{"clicked 1:2", "dismissed 1:2"}));
}

TEST_F(AlertTest, programmaticDismissReportsItsIndexWithoutAClick) {
    auto a = alert(3, {"OK"});
    a->show();
    // Closing from code reports only the dismissal; a click is reported only for a real tap.
    a->dismissWithClickedButtonIndex(a->cancelButtonIndex(), true);
    EXPECT_EQ(delegate->calls, (Calls{"dismissed 3:0"}));
    a->dismissWithClickedButtonIndex(1, true); // closed already: nothing more
    EXPECT_EQ(delegate->calls.size(), 1u);
}

TEST_F(AlertTest, aSecondAlertStacksOverTheFirstWhichShowsAgainAfter) {
    auto first = alert(1, {"OK"});
    auto second = alert(2, {"OK"});
    first->show();
    second->show();
    // The covered alert is hidden but keeps its place on the stack, so it can come back without
    // another show.
    EXPECT_TRUE(first->isHidden());
    EXPECT_FALSE(second->isHidden());
    tapButton(second->buttonAtIndex(0));
    EXPECT_FALSE(first->isHidden());
    EXPECT_TRUE(first->isVisible());
    tapButton(first->buttonAtIndex(1));
    EXPECT_EQ(delegate->calls, (Calls{"clicked 2:0", "dismissed 2:0", "clicked 1:1", "dismissed 1:1"}));
}

// Reads the alert's field when a button is clicked, as a screen asking for a name does.
class FieldReader : public UIAlertViewDelegate {
public:
    void clickedButtonAtIndex(UIAlertView& alert, long index) override {
        auto field = alert.textFieldAtIndex(0);
        read.push_back(std::to_string(index) + ":" + (field ? field->text() : "<none>"));
    }
    std::vector<std::string> read;
};

TEST_F(AlertTest, theTextAlertFocusesItsFieldAboveTheKeyboardAndTheClickReadsIt) {
    auto reader = std::make_shared<FieldReader>();
    auto a = std::make_shared<UIAlertView>("", "输入歌名", reader, "取消", std::vector<std::string>{"确定"});
    // The style comes before the field is asked for, because an alert in the default style has
    // none.
    a->setAlertViewStyle(UIAlertViewStyle::PlainTextInput);
    auto field = a->textFieldAtIndex(0);
    ASSERT_TRUE(field);
    field->setText("默认");
    a->show();
    // Showing the alert is enough to focus the field and bring up the keyboard; nothing here taps
    // the field.
    EXPECT_TRUE(field->isFirstResponder());
    auto& keyboard = platform::KeyboardPresenter::shared();
    ASSERT_TRUE(keyboard.isVisible());
    // The panel's lower edge may touch the keyboard's top but not pass it, or the buttons would be
    // covered.
    EXPECT_LE(CGRectGetMaxY(a->frame()), keyboard.frame().origin.y);
    // The field lies between the message and the buttons.
    EXPECT_GT(field->frame().origin.y, 20);
    EXPECT_LT(CGRectGetMaxY(field->frame()), a->buttonAtIndex(0)->frame().origin.y);

    // Typing adds to the end of the text set earlier. The emoji takes four bytes in UTF-8, so a
    // cut in the middle of a character would show in the comparison.
    touch.type("歌😀");
    tapButton(a->buttonAtIndex(1));
    // The delegate can still read the field during the click; focus and keyboard have gone by the
    // time the tap has been worked through.
    EXPECT_EQ(reader->read, (std::vector<std::string>{"1:默认歌😀"}));
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_FALSE(keyboard.isVisible());

    // A second showing keeps what was typed; cancel reads it too.
    a->show();
    EXPECT_TRUE(field->isFirstResponder());
    tapButton(a->buttonAtIndex(0));
    EXPECT_EQ(reader->read.back(), "0:默认歌😀");
}

TEST_F(AlertTest, anAlertWithoutTextInputHasNoField) {
    auto a = alert(1, {"OK"});
    // Cleared first, so the message checked below must come from this one call.
    platform::GraphicsLog::clear();
    EXPECT_EQ(a->textFieldAtIndex(0), nullptr);
    EXPECT_NE(platform::GraphicsLog::lastMessage().find("no text field"), std::string::npos);
    // The style can be switched both ways before showing. Plain text input offers a field at index
    // 0 only, and going back to the default takes it away.
    a->setAlertViewStyle(UIAlertViewStyle::PlainTextInput);
    EXPECT_EQ(a->textFieldAtIndex(1), nullptr);
    EXPECT_TRUE(a->textFieldAtIndex(0));
    a->setAlertViewStyle(UIAlertViewStyle::Default);
    EXPECT_EQ(a->textFieldAtIndex(0), nullptr);
    a->show();
    EXPECT_FALSE(platform::KeyboardPresenter::shared().isVisible());
}

TEST_F(AlertTest, theScreenBehindIsDimmedAndThePanelIsWhite) {
    window->addSubview(coloredView(window->bounds(), UIColor::whiteColor()));
    auto a = alert(1, {"OK"});
    a->show();
    advance(0.3);
    // A point in the corner, clear of the panel. White is 255, and 255 × 0.6 = 153, so the
    // backdrop takes away four tenths of the light.
    RGBA8 dim = at(5, 5);
    EXPECT_NEAR(dim.r, 153, 2);
    EXPECT_NEAR(dim.g, 153, 2);
    CGPoint middle = a->center();
    expectColor(at(middle.x, a->frame().origin.y + 8), kWhite);
}

TEST_F(AlertTest, anAlertShownDuringATransitionWaitsForItsEnd) {
    auto nav = std::make_shared<UINavigationController>(screen("A"));
    window->setRootViewController(nav);
    // An animated push stays under way until the clock moves, so the alert below is shown in the
    // middle of it.
    nav->pushViewController(screen("B"), true);
    auto a = alert(1, {"OK"});
    platform::GraphicsLog::clear();
    // The request is logged and held, not dropped: the alert appears by itself once the push has
    // ended.
    a->show();
    EXPECT_NE(platform::GraphicsLog::lastMessage().find("transition"), std::string::npos);
    EXPECT_FALSE(a->isVisible());
    advance(1);
    EXPECT_TRUE(a->isVisible());
    // Both screens are still there, so the waiting alert has not cut the push short.
    EXPECT_EQ(nav->viewControllers().size(), 2u);
    tapButton(a->buttonAtIndex(0));
    EXPECT_EQ(delegate->calls, (Calls{"clicked 1:0", "dismissed 1:0"}));
}

// A count-down changes its message every second: a press that spans a
// change still lands on the button it began on, which stays where the new
// text leaves it.
TEST_F(AlertTest, aPressSpanningAChangeOfTheTextStillLands) {
    auto a = alert(1, {"OK"});
    a->show();
    advance(0.3);
    frame();
    const auto ok = a->buttonAtIndex(1);
    // Worked out once and used for both press and release, as a finger that does not move.
    const CGPoint at = platform::TouchDriver::centerOf(*ok);
    touch.down(at);
    a->setMessage("Delete this work?");
    touch.up(at);
    touch.wait(0.3);
    EXPECT_EQ(delegate->calls, (Calls{"clicked 1:1", "dismissed 1:1"}));

    auto b = alert(2, {"OK"});
    b->show();
    advance(0.3);
    const auto button = b->buttonAtIndex(1);
    // Measured before the title changes, to show that the panel really grows and the button has to
    // move with it.
    const double shortPanel = b->bounds().size.height;
    b->setTitle("A much longer title that takes two lines or more to read");
    // Compares pointers: it must be the same button object, because a rebuilt one would lose a
    // press already begun on it.
    EXPECT_TRUE(b->buttonAtIndex(1) == button) << "the button under the finger stays";
    EXPECT_GT(b->bounds().size.height, shortPanel);
    // The button's frame is in the panel's coordinates, so its lower edge is compared with the
    // panel's height and not with a screen position.
    EXPECT_NEAR(CGRectGetMaxY(button->frame()), b->bounds().size.height, 0.5)
        << "the buttons close the panel";
    tapButton(button);
    EXPECT_EQ(delegate->calls.back(), "dismissed 2:1");
}

TEST_F(AlertTest, sheetIndexesDestructiveThenOthersThenCancel) {
    auto sheet = std::make_shared<UIActionSheet>("Share to", delegate, "Cancel", "Delete",
                                                 std::vector<std::string>{"WeChat", "Weibo"});
    sheet->setTag(9);
    // With two others the order is Delete 0, WeChat 1, Weibo 2 and Cancel 3. A sheet counts cancel
    // last, whereas an alert gives it index 0.
    EXPECT_EQ(sheet->destructiveButtonIndex(), 0);
    EXPECT_EQ(sheet->firstOtherButtonIndex(), 1);
    EXPECT_EQ(sheet->cancelButtonIndex(), 3);
    EXPECT_EQ(sheet->buttonTitleAtIndex(2), "Weibo");
    sheet->showInView(window);
    // Waits until the slide is over, because the positions below are those of the sheet at rest.
    advance(UIActionSheet::kSlideDuration + 0.05);
    // The sheet sits at the bottom with cancel below the rest.
    EXPECT_NEAR(CGRectGetMaxY(sheet->frame()), window->bounds().size.height, 0.5);
    CGPoint cancelAt = platform::TouchDriver::centerOf(*sheet->buttonAtIndex(3));
    CGPoint weiboAt = platform::TouchDriver::centerOf(*sheet->buttonAtIndex(2));
    EXPECT_GT(cancelAt.y, weiboAt.y);
    tapButton(sheet->buttonAtIndex(2));
    EXPECT_EQ(delegate->calls, (Calls{"clicked 9:2", "dismissed 9:2"}));
}

TEST_F(AlertTest, aTapOutsideTheSheetAnswersTheCancelIndex) {
    // The empty destructive title adds no button, so Camera is 0 and Cancel is 1, the index
    // expected below.
    auto sheet =
        std::make_shared<UIActionSheet>("", delegate, "Cancel", "", std::vector<std::string>{"Camera"});
    sheet->showInView(window);
    advance(0.5);
    frame();
    // A point near the top of the screen, well above the sheet at the bottom.
    touch.tap({100, 50});
    touch.wait(0.3);
    // The outside tap is reported as a click on cancel and then a dismissal, so a delegate need
    // not treat it as a case of its own. The tag was not set and reads 0.
    EXPECT_EQ(delegate->calls, (Calls{"clicked 0:1", "dismissed 0:1"}));
    EXPECT_FALSE(sheet->isVisible());
}

TEST_F(AlertTest, sheetInAViewOffTheScreenIsRefused) {
    auto sheet = std::make_shared<UIActionSheet>("", delegate, "Cancel", "", std::vector<std::string>{});
    platform::GraphicsLog::clear();
    // The view belongs to no window, so there is no screen to put the sheet on. The refusal is
    // logged and nothing is shown.
    sheet->showInView(std::make_shared<UIView>());
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_FALSE(platform::GraphicsLog::lastMessage().empty());
}

TEST_F(AlertTest, popupMenuRunsTheTappedItemAndATapElsewhereOnlyCloses) {
    auto anchorView = coloredView(CGRectMake(200, 100, 60, 40), UIColor::blueColor());
    window->addSubview(anchorView);
    std::vector<std::string> ran;
    auto menu = std::make_shared<PopupMenu>(std::vector<PopupMenuItem>{
        {"收藏房间", [&] { ran.push_back("collect"); }}, {"房间信息", [&] { ran.push_back("info"); }}});
    // The rectangle is in the anchor's own coordinates. The anchor ends at 100 + 40 = 140 on the
    // screen, and the menu has to start there or lower.
    menu->showInView(anchorView, anchorView->bounds());
    EXPECT_GE(menu->frame().origin.y, CGRectGetMaxY(anchorView->frame()));
    // Nothing dims behind a menu.
    expectColor(at(5, 400), kWhite);
    tapButton(menu->rowAtIndex(1));
    EXPECT_EQ(ran, (std::vector<std::string>{"info"}));
    EXPECT_FALSE(menu->isVisible());

    // The same menu object can be shown again after it has closed.
    menu->showInView(anchorView, anchorView->bounds());
    frame();
    touch.tap({20, 500});
    touch.wait(0.5);
    EXPECT_FALSE(menu->isVisible());
    // Still the single entry from the first showing: a tap elsewhere closes the menu and runs no
    // item.
    EXPECT_EQ(ran.size(), 1u);
}

} // namespace
