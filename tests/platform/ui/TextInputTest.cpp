/*
 * Plays taps, keys, typed text and input-method compositions into text fields, a text view and a
 * search bar, and checks what their delegates hear. Recording delegates note the calls and can
 * refuse an edit or the end of editing, while KeyboardLog collects the keyboard's notifications.
 * Most tests begin with focus(), which taps the field so that later driver input reaches it. The
 * keyboard panel, pasteboard, edit menu and graphics log are shared objects, so tests clear or
 * settle them before relying on what they hold. NSRange is written as start and length,
 * UITextRange as start and end, both in UTF-16 units.
 */
#include "UiTest.h"

#include "platform/foundation/NSNotificationCenter.h"
#include "platform/graphics/GraphicsLog.h"
#include "platform/graphics/Utf16.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIPasteboard.h"
#include "platform/ui/UISearchBar.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UITextView.h"

#include <algorithm>
#include <any>
#include <functional>

namespace {

namespace Key = platform::Key;
namespace Modifier = platform::Modifier;

// Records what a field asks and tells, and refuses what it is told to.
class RecordingFieldDelegate : public UITextFieldDelegate {
public:
    // One proposed edit: the stretch of old text to be replaced and what would take its place. A
    // length of 0 is a plain insertion.
    struct Change {
        NSRange range;
        std::string text;
    };
    bool shouldChangeCharactersInRange(UITextField&, NSRange range, const std::string& text) override {
        // Noted before the answer is given, so refused edits are in the list as well.
        changes.push_back({range, text});
        // Compares the whole proposed text, so refusing "x" would still let "xy" through.
        return text != refuse;
    }
    bool textFieldShouldReturn(UITextField&) override {
        ++returns;
        return true;
    }
    bool textFieldShouldEndEditing(UITextField&) override { return allowEnd; }
    void textFieldDidBeginEditing(UITextField&) override { events.push_back("begin"); }
    void textFieldDidEndEditing(UITextField&) override { events.push_back("end"); }

    std::vector<Change> changes;
    std::vector<std::string> events;
    // No test types this character, so nothing is refused until a test puts another text here.
    std::string refuse = "\x01";
    int returns = 0;
    // Set to false, this keeps the field from giving up focus when it is asked politely; force or
    // leaving the window still ends editing.
    bool allowEnd = true;
};

// Keyboard notifications as they arrive: name and frames.
struct KeyboardLog {
    struct Entry {
        std::string name;
        CGRect begin;
        CGRect end;
        double duration = 0;
    };
    // Observes under its own address, which is also the key for removal. A log hears only what is
    // posted during its life, so where a test creates it decides what it holds.
    KeyboardLog() {
        for (const char* name : {UIKeyboardWillShowNotification, UIKeyboardDidShowNotification,
                                 UIKeyboardWillHideNotification, UIKeyboardDidHideNotification})
            NSNotificationCenter::defaultCenter().addObserver(this, name, [this](const NSNotification& n) {
                // at() throws on a missing key and any_cast on another type, so a notification
                // without its frames or duration can't slip by as an empty entry.
                entries.push_back(
                    {n.name, std::any_cast<CGRect>(n.userInfo.at(UIKeyboardFrameBeginUserInfoKey)),
                     std::any_cast<CGRect>(n.userInfo.at(UIKeyboardFrameEndUserInfoKey)),
                     std::any_cast<double>(n.userInfo.at(UIKeyboardAnimationDurationUserInfoKey))});
            });
    }
    // The callback holds a bare pointer to this log, and logs are locals of a test; left
    // registered, a later notification would write into a dead object.
    ~KeyboardLog() { NSNotificationCenter::defaultCenter().removeObserver(this); }
    std::vector<std::string> names() const {
        std::vector<std::string> list;
        for (auto& e : entries)
            list.push_back(e.name);
        return list;
    }
    std::vector<Entry> entries;
};

class TextFieldTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        field = std::make_shared<UITextField>(CGRectMake(20, 100, 300, 32));
        field->setBorderStyle(UITextBorderStyle::RoundedRect);
        delegate = std::make_shared<RecordingFieldDelegate>();
        field->setDelegate(delegate);
        window->addSubview(field);
        // The pasteboard and the log below outlive a single test, so leftovers could satisfy a
        // later check by accident.
        UIPasteboard::generalPasteboard().setString("");
        platform::GraphicsLog::clear();
    }
    void focus() {
        // Focus comes from a tap, so the field has to be in the window with nothing lying over it.
        driver.tap(*field);
        ASSERT_TRUE(field->isFirstResponder());
    }

    platform::TouchDriver driver;
    std::shared_ptr<UITextField> field;
    std::shared_ptr<RecordingFieldDelegate> delegate;
};

TEST_F(TextFieldTest, tapFocusesAndTypingOffersUtf16Ranges) {
    focus();
    // Gaining focus is reported once, and before anything is typed.
    EXPECT_EQ(delegate->events, std::vector<std::string>{"begin"});
    for (const char* text : {"a", "😀", "b"})
        driver.type(text);
    EXPECT_EQ(field->text(), "a😀b");
    ASSERT_EQ(delegate->changes.size(), 3u);
    // The emoji takes two code units, so "b" goes in at 3.
    EXPECT_EQ(delegate->changes[1].range, (NSRange{1, 0}));
    EXPECT_EQ(delegate->changes[2].range, (NSRange{3, 0}));
    // Backspace removes whole characters: "b", then both halves of the emoji,
    // then a flag made of two regional indicators (four units).
    driver.pressKey(Key::Backspace);
    driver.pressKey(Key::Backspace);
    // Before the first Backspace the caret stands at 4, so "b" is the unit from 3 to 4. The next
    // one takes units 1 and 2 together, as removing only one would leave half a pair.
    EXPECT_EQ(delegate->changes[3].range, (NSRange{3, 1}));
    EXPECT_EQ(delegate->changes[4].range, (NSRange{1, 2}));
    EXPECT_EQ(field->text(), "a");
    driver.type("🇨🇳");
    driver.pressKey(Key::Backspace);
    EXPECT_EQ(delegate->changes.back().range, (NSRange{1, 4}));
    EXPECT_EQ(field->text(), "a");
}

TEST_F(TextFieldTest, refusingDelegateKeepsTheText) {
    focus();
    driver.type("ok");
    // Counts only from here on, so the accepted "ok" isn't included.
    int changed = 0;
    field->addTarget(
        this, [&](UIControl&, UIEvent*) { ++changed; }, UIControlEventEditingChanged);
    delegate->refuse = "x";
    driver.type("x");
    EXPECT_EQ(field->text(), "ok");
    EXPECT_EQ(changed, 0);
    // The caret stays behind "ok", as if the refused key had not been pressed.
    EXPECT_EQ(field->selectedTextRange(), (UITextRange{{2}, {2}}));
}

TEST_F(TextFieldTest, compositionIsMarkedTextCommittedOnceThroughShouldChange) {
    focus();
    driver.type("我");
    // Typing the first character has already asked once, so the checks below count from this
    // point.
    size_t asked = delegate->changes.size();
    driver.compose("n");
    driver.compose("ni");
    EXPECT_EQ(field->text(), "我ni");
    ASSERT_TRUE(field->markedTextRange());
    // The first character is one unit long, so the two composed letters run from 1 to 3.
    EXPECT_EQ(*field->markedTextRange(), (UITextRange{{1}, {3}}));
    EXPECT_EQ(delegate->changes.size(), asked); // composing asks nothing
    driver.commit("你");
    ASSERT_EQ(delegate->changes.size(), asked + 1);
    // The same stretch as the marked range, now as start 1 and length 2: the commit asks to put
    // the final character in place of both composed letters, in one edit.
    EXPECT_EQ(delegate->changes.back().range, (NSRange{1, 2}));
    EXPECT_EQ(delegate->changes.back().text, "你");
    EXPECT_EQ(field->text(), "我你");
    EXPECT_FALSE(field->markedTextRange());
    // A refused commit takes the composition away.
    delegate->refuse = "好";
    driver.compose("hao");
    driver.commit("好");
    // The composed letters go too; what remains is the text from before the composition began.
    EXPECT_EQ(field->text(), "我你");
    EXPECT_FALSE(field->markedTextRange());
}

TEST_F(TextFieldTest, returnReachesShouldReturnAndEndOnExitActions) {
    focus();
    int exits = 0;
    field->addTarget(
        this, [&](UIControl&, UIEvent*) { ++exits; }, UIControlEventEditingDidEndOnExit);
    driver.pressKey(Key::Return);
    // The delegate answers true here, and one key press gives one question and one exit action.
    EXPECT_EQ(delegate->returns, 1);
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(field->text(), ""); // a field types no new line
}

TEST_F(TextFieldTest, keyboardTypesFilterTyping) {
    struct Case {
        UIKeyboardType type;
        const char* typed;
        const char* kept;
    };
    // Unwanted characters drop out one by one while the rest of the same input stays. The phone
    // pad keeps the plus, star and hash but loses the space and the letter.
    const Case cases[] = {
        {UIKeyboardType::NumberPad, "a1b2你3", "123"},
        {UIKeyboardType::PhonePad, "+86 1*#x", "+861*#"},
        {UIKeyboardType::Default, "a1 你", "a1 你"},
    };
    focus();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Emptied first, so what the previous case left can't mix with this one.
        field->setText("");
        field->setKeyboardType(c.type);
        driver.type(c.typed);
        EXPECT_EQ(field->text(), c.kept);
    }
}

TEST_F(TextFieldTest, selectionIsReadAndSetInUtf16Offsets) {
    field->setText("a😀bc");
    focus();
    // Units: "a" at 0, the emoji at 1 and 2, "b" at 3, "c" at 4. The end is therefore 5, though
    // there are only four characters.
    EXPECT_EQ(field->selectedTextRange(), (UITextRange{{5}, {5}}));
    auto start = field->positionFromPosition(field->beginningOfDocument(), 1);
    // Three units on from 1 is 4, which covers the emoji's two and the "b".
    auto end = field->positionFromPosition(*start, 3);
    ASSERT_TRUE(start && end);
    field->setSelectedTextRange(field->textRangeFromPosition(*start, *end));
    EXPECT_EQ(field->textInRange(field->selectedTextRange()), "😀b");
    EXPECT_EQ(field->offsetFromPosition(field->beginningOfDocument(), field->selectedTextRange().start), 1);
    // A position beyond the end isn't clamped; there simply is none.
    EXPECT_FALSE(field->positionFromPosition(field->endOfDocument(), 1));
    // Typing replaces the selection; shift-left extends a new one by a whole character.
    driver.type("X");
    EXPECT_EQ(field->text(), "aXc");
    // After the replacement the caret stands at 2, behind the "X", so one step left selects
    // exactly that letter.
    driver.pressKey(Key::Left, Modifier::Shift);
    EXPECT_EQ(field->textInRange(field->selectedTextRange()), "X");
    // A range inside the emoji's pair starts before the pair.
    field->setText("😀");
    field->setSelectedTextRange({{1}, {2}});
    EXPECT_EQ(field->selectedTextRange(), (UITextRange{{0}, {2}}));
}

TEST_F(TextFieldTest, copyAndPasteGoThroughThePasteboard) {
    focus();
    driver.type("歌词");
    driver.pressKey('a', Modifier::Ctrl);
    driver.pressKey('c', Modifier::Ctrl);
    EXPECT_EQ(UIPasteboard::generalPasteboard().string(), "歌词");
    // Drops the selection made by Ctrl+A and puts the caret at 2. Pasting straight away would
    // replace the text with itself rather than double it.
    driver.pressKey(Key::End);
    driver.pressKey('v', Modifier::Ctrl);
    EXPECT_EQ(field->text(), "歌词歌词");
    EXPECT_EQ(delegate->changes.back().range, (NSRange{2, 0}));
    // Cut takes the selection away onto the pasteboard.
    field->setSelectedTextRange({{0}, {2}});
    field->performAction("cut:", nullptr);
    EXPECT_EQ(field->text(), "歌词");
    // A secure field copies nothing.
    field->setSecureTextEntry(true);
    // Selects something first, so that the refusal comes from the secure entry and not from an
    // empty selection.
    field->setSelectedTextRange({{0}, {2}});
    EXPECT_FALSE(field->canPerformAction("copy:", nullptr));
}

TEST_F(TextFieldTest, keyboardNotificationsCarryTheirFrames) {
    KeyboardLog log;
    focus();
    // The screen is 375 by 667 and the keyboard 216 high: shown it starts at 451, put away it
    // waits just below the edge at 667.
    CGRect shown = CGRectMake(0, 667 - 216, 375, 216);
    CGRect away = CGRectMake(0, 667, 375, 216);
    // Only the "will" notification comes at once. The "did" one follows when the 0.25 second slide
    // is over, which the 0.3 second wait covers.
    ASSERT_EQ(log.names(), std::vector<std::string>{UIKeyboardWillShowNotification});
    EXPECT_EQ(log.entries[0].begin, away);
    EXPECT_EQ(log.entries[0].end, shown);
    EXPECT_DOUBLE_EQ(log.entries[0].duration, 0.25);
    driver.wait(0.3);
    EXPECT_EQ(log.entries.back().name, UIKeyboardDidShowNotification);
    ASSERT_TRUE(platform::KeyboardPresenter::shared().panel());
    EXPECT_EQ(platform::KeyboardPresenter::shared().panel()->frame(), shown);
    // The panel is drawn where the keyboard stands.
    expectColor(at(5, 667 - 2), RGBA8{209, 209, 209, 255}, 2);
    field->resignFirstResponder();
    EXPECT_EQ(log.entries.back().name, UIKeyboardWillHideNotification);
    // Hiding carries the same two frames the other way round.
    EXPECT_EQ(log.entries.back().begin, shown);
    EXPECT_EQ(log.entries.back().end, away);
    driver.wait(0.3);
    EXPECT_EQ(log.entries.back().name, UIKeyboardDidHideNotification);
    EXPECT_FALSE(platform::KeyboardPresenter::shared().isVisible());
    expectColor(at(5, 667 - 2), kWhite);
}

TEST_F(TextFieldTest, switchingInputViewGivesHideThenShow) {
    focus();
    driver.wait(0.3);
    // Created after the first keyboard has finished rising, so it holds the switch alone.
    KeyboardLog log;
    auto faces = coloredView(CGRectMake(0, 0, 375, 250), UIColor::greenColor());
    field->resignFirstResponder();
    // Set between resigning and focusing again, so the second showing is the one that picks up the
    // new view.
    field->setInputView(faces);
    field->becomeFirstResponder();
    // No time passes between the two calls, so no "did hide" comes in between: the new keyboard
    // takes over while the old one is still leaving.
    EXPECT_EQ(log.names(),
              (std::vector<std::string>{UIKeyboardWillHideNotification, UIKeyboardWillShowNotification}));
    // The height now comes from the custom view, 250 instead of 216, so the top edge is at 417.
    EXPECT_EQ(log.entries.back().end, CGRectMake(0, 667 - 250, 375, 250));
    driver.wait(0.3);
    EXPECT_EQ(faces->superview(), window);
    expectColor(at(100, 667 - 10), kGreen);
}

TEST_F(TextFieldTest, endEditingWithForceResignsARefusingField) {
    focus();
    delegate->allowEnd = false;
    // Unforced, the delegate is asked, and its refusal is both returned and respected.
    EXPECT_FALSE(window->endEditing(false));
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_TRUE(window->endEditing(true));
    EXPECT_FALSE(field->isFirstResponder());
    // Force overrides the refusal, but the delegate still hears of the end, and only once.
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"begin", "end"}));
}

// However an editing field leaves its window, the keyboard goes with it:
// nothing could type into the field or put its keyboard away afterwards, and
// the panel would cover what lies under it for good.
TEST_F(TextFieldTest, aFieldLeavingItsWindowPutsTheKeyboardAway) {
    // Two places for a container to go: a second window, and a view that is in no window at all.
    auto elsewhere = std::make_shared<UIWindow>();
    auto detached = std::make_shared<UIView>();
    struct Case {
        const char* name;
        bool refusesToEnd;
        std::function<void(std::shared_ptr<UIView>& container)> leave;
    };
    const Case cases[] = {
        {"its screen is removed", false, [](auto& container) { container->removeFromSuperview(); }},
        {"its screen is removed and released", false,
         [](auto& container) {
             // Out of the window first, then released. The test still holds the field itself, so
             // the field outlives its container.
             container->removeFromSuperview();
             container.reset();
         }},
        {"its screen goes to a view of no window", false,
         [&](auto& container) { detached->addSubview(container); }},
        {"its screen goes to another window", false,
         [&](auto& container) { elsewhere->addSubview(container); }},
        {"its delegate refuses to end", true, [](auto& container) { container->removeFromSuperview(); }},
    };
    // A button where the keyboard stands, as a screen's bottom bar would be.
    auto under = std::make_shared<UIButton>(CGRectMake(0, 667 - 48, 375, 48));
    int taps = 0;
    under->addTarget(
        this, [&](UIControl&, UIEvent*) { ++taps; }, UIControlEventTouchUpInside);
    window->addSubview(under);
    // The cases share the window, the button and the keyboard, so each must leave the keyboard
    // down for the next. The field, delegate and container are made anew.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto container = std::make_shared<UIView>(CGRectMake(0, 0, 375, 300));
        auto editing = std::make_shared<UITextField>(CGRectMake(20, 100, 300, 32));
        auto recording = std::make_shared<RecordingFieldDelegate>();
        editing->setDelegate(recording);
        container->addSubview(editing);
        // The container ends at 300, clear of the button at 619, so a tap that fails to arrive
        // there can't be the container's doing.
        window->addSubview(container);
        driver.tap(*editing);
        driver.type("hi");
        driver.wait(0.3);
        ASSERT_TRUE(platform::KeyboardPresenter::shared().isVisible());
        // Held weakly, so the test doesn't keep the panel alive. Afterwards it may be destroyed or
        // merely out of the window; both count as gone.
        std::weak_ptr<UIView> panel = std::static_pointer_cast<UIView>(
            platform::KeyboardPresenter::shared().panel()->shared_from_this());
        // Refusal begins only now, after focusing and typing went through normally.
        recording->allowEnd = !c.refusesToEnd;

        // Passed by reference, so that a case can drop the loop's own pointer.
        c.leave(container);
        driver.wait(0.3);
        EXPECT_FALSE(editing->isFirstResponder());
        // One "end" in all the cases, even where the delegate said no: a field that has left can't
        // be kept editing.
        EXPECT_EQ(recording->events, (std::vector<std::string>{"begin", "end"}));
        EXPECT_FALSE(platform::KeyboardPresenter::shared().isVisible());
        EXPECT_TRUE(panel.expired() || !panel.lock()->window());
        // The counter runs on across the cases, so only its growth by one is checked.
        const int before = taps;
        driver.tap(*under);
        EXPECT_EQ(taps, before + 1) << "the bottom bar takes the tap again";
    }
}

// A field moved to another place of the same window goes on editing.
TEST_F(TextFieldTest, aFieldMovedWithinItsWindowKeepsTheKeyboard) {
    auto container = std::make_shared<UIView>(CGRectMake(0, 0, 375, 300));
    auto other = std::make_shared<UIView>(CGRectMake(0, 300, 375, 100));
    window->addSubview(container);
    window->addSubview(other);
    // The set-up put the field straight into the window; adding it here moves it before it gets
    // focus.
    container->addSubview(field);
    focus();
    driver.wait(0.3);
    // Starts once the keyboard is fully up, so an empty log afterwards means that it neither hid
    // nor rose again during the move.
    KeyboardLog log;
    // Added to the new parent without being removed first. The field changes parents but must not
    // be treated as having left its window.
    other->addSubview(field);
    driver.wait(0.3);
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_TRUE(platform::KeyboardPresenter::shared().isVisible());
    EXPECT_TRUE(log.entries.empty());
    EXPECT_EQ(delegate->events, std::vector<std::string>{"begin"});
}

TEST_F(TextFieldTest, badInputIsReplacedOrKeptWithoutHarm) {
    focus();
    // Neither byte can occur in UTF-8, and each becomes a replacement character of its own, which
    // gives two after the "a".
    driver.type("a\xff\xfe");
    EXPECT_EQ(field->text(), "a\uFFFD\uFFFD");
    EXPECT_NE(platform::GraphicsLog::lastMessage().find("invalid UTF-8"), std::string::npos);
    platform::GraphicsLog::clear();
    // The first byte of a two-byte sequence with nothing after it. Pasted text must be repaired
    // just as typed text is, here to one replacement character.
    UIPasteboard::generalPasteboard().setString("\xc3");
    driver.pressKey('v', Modifier::Ctrl);
    EXPECT_EQ(field->text(), "a\uFFFD\uFFFD\uFFFD");
    // A huge paste is kept whole, logged, and the field still draws and edits.
    std::string book(100000, 'x');
    UIPasteboard::generalPasteboard().setString(book);
    // Emptied so that the length below is that of the paste alone. The log is cleared next, so the
    // message found there must come from this paste.
    field->setText("");
    platform::GraphicsLog::clear();
    driver.pressKey('v', Modifier::Ctrl);
    EXPECT_EQ(field->text().size(), 100000u);
    EXPECT_NE(platform::GraphicsLog::lastMessage().find("100000"), std::string::npos);
    // Draws with the whole text in place, which is part of what is being tested.
    frame();
    driver.pressKey(Key::Backspace);
    EXPECT_EQ(field->text().size(), 99999u);
    // The caret was behind the last character and has moved back with it.
    EXPECT_EQ(field->selectedTextRange(), (UITextRange{{99999}, {99999}}));
}

// A cell-like view that takes the edit menu, as a chat bubble does.
class MenuTarget : public UIView {
public:
    using UIView::UIView;
    bool canBecomeFirstResponder() const override { return true; }
    // The menu is built from these answers: "forward:" isn't accepted here, so its item must not
    // appear although the test adds it.
    bool canPerformAction(const std::string& action, const void*) const override {
        return action == "copy:" || action == "deleteItemClick:";
    }
    void performAction(const std::string& action, const void*) override {
        // Copying is recorded like the other action, and also puts a known text on the pasteboard
        // for the test to find.
        performed.push_back(action);
        if (action == "copy:")
            UIPasteboard::generalPasteboard().setString("bubble text");
    }
    std::vector<std::string> performed;
};

TEST_F(TextFieldTest, editMenuShowsCopyAndDeleteAndSendsTheTappedAction) {
    auto bubble = std::make_shared<MenuTarget>(CGRectMake(20, 300, 300, 60));
    window->addSubview(bubble);
    // The bubble has to be first responder before the menu opens, since it is the one that is
    // asked for its actions and receives them.
    ASSERT_TRUE(bubble->becomeFirstResponder());
    auto& menu = UIMenuController::sharedMenuController();
    menu.setMenuItems({{"删除", "deleteItemClick:"}, {"转发", "forward:"}});
    // The rectangle is in the bubble's own coordinates. The bubble begins at x 20 and is 300 wide,
    // so its middle is at 170 in the window.
    menu.setTargetRect(CGRectMake(0, 0, 300, 60), bubble.get());
    menu.setMenuVisible(true, true);
    ASSERT_TRUE(menu.isMenuVisible());
    // The copy item isn't among those set above; the menu supplies it because the bubble accepts
    // "copy:".
    EXPECT_EQ(menu.visibleTitles(), (std::vector<std::string>{"拷贝", "删除"}));
    // Above the bubble, centred on it.
    EXPECT_LT(CGRectGetMaxY(menu.menuFrame()), 300);
    EXPECT_NEAR(CGRectGetMidX(menu.menuFrame()), 170, 1);
    driver.tap(*menu.buttonWithTitle("删除"));
    EXPECT_EQ(bubble->performed, std::vector<std::string>{"deleteItemClick:"});
    // Choosing an item closes the menu, so it has to be opened again for the second tap.
    EXPECT_FALSE(menu.isMenuVisible());
    menu.setMenuVisible(true);
    driver.tap(*menu.buttonWithTitle("拷贝"));
    EXPECT_EQ(UIPasteboard::generalPasteboard().string(), "bubble text");
}

class RecordingTextViewDelegate : public UITextViewDelegate {
public:
    bool shouldChangeTextInRange(UITextView&, NSRange range, const std::string& text) override {
        // Refused edits are recorded too, as in the field's delegate.
        asked.push_back({range, text});
        // Only a text that is exactly one line break is refused, and only while sendOnReturn is
        // set.
        return text != "\n" || !sendOnReturn;
    }
    // Keeps the view's text at the moment of the call, which shows whether the change was already
    // in place when it was reported.
    void textViewDidChange(UITextView& view) override { seen.push_back(view.text()); }
    std::vector<std::pair<NSRange, std::string>> asked;
    std::vector<std::string> seen;
    bool sendOnReturn = false;
};

TEST_F(TextFieldTest, textViewTypesNewLinesThroughShouldChangeAndGrowsItsContent) {
    auto view = std::make_shared<UITextView>(CGRectMake(20, 200, 200, 60));
    auto textDelegate = std::make_shared<RecordingTextViewDelegate>();
    view->setTextViewDelegate(textDelegate);
    view->setFont(UIFont::systemFontOfSize(16));
    window->addSubview(view);
    driver.tap(*view);
    ASSERT_TRUE(view->isFirstResponder());
    driver.type("一");
    driver.pressKey(Key::Return);
    driver.type("二");
    EXPECT_EQ(view->text(), "一\n二");
    // The second question: the line break goes in at 1, behind the one-unit first character, and
    // replaces nothing.
    EXPECT_EQ(textDelegate->asked[1], (std::pair<NSRange, std::string>{{1, 0}, "\n"}));
    EXPECT_EQ(textDelegate->seen.back(), "一\n二");
    // A screen that sends on return refuses the new line.
    textDelegate->sendOnReturn = true;
    driver.pressKey(Key::Return);
    EXPECT_EQ(view->text(), "一\n二");
    // sendOnReturn is still on, but a break followed by a character isn't the lone break that the
    // delegate refuses, so these lines go in.
    for (int i = 0; i < 6; ++i)
        driver.type("\n行");
    view->layoutIfNeeded();
    // Eight lines of 16 point text can't fit in 60 points, so the content must have outgrown the
    // frame.
    EXPECT_GT(view->contentSize().height, 60);
}

// Whoever hears of a change sees the composition as it stands after it.
TEST_F(TextFieldTest, aTextViewReportsEachChangeWithItsCompositionState) {
    // What a listener could observe at one change: the text, and whether part of it was still
    // being composed.
    struct Seen {
        std::string text;
        bool marked;
        bool operator==(const Seen&) const = default;
    };
    class MarkWatcher : public UITextViewDelegate {
    public:
        void textViewDidChange(UITextView& view) override {
            // Asks the view from inside the callback, so a mark cleared or set too late would be
            // recorded as wrong.
            seen.push_back({view.text(), view.markedTextRange().has_value()});
        }
        std::vector<Seen> seen;
    };
    auto view = std::make_shared<UITextView>(CGRectMake(20, 200, 200, 60));
    auto watcher = std::make_shared<MarkWatcher>();
    view->setTextViewDelegate(watcher);
    window->addSubview(view);
    driver.tap(*view);
    driver.type("a");
    driver.compose("n");
    driver.compose("ni");
    // Reported as a single change, from marked letters straight to the final character. A separate
    // step that removed the letters first would add an entry to the list.
    driver.commit("你");
    driver.compose("h");
    // An empty composition calls it off: the marked letter disappears, and that is reported as a
    // change with no mark left.
    driver.compose("");
    EXPECT_EQ(
        watcher->seen,
        (std::vector<Seen>{
            {"a", false}, {"an", true}, {"ani", true}, {"a你", false}, {"a你h", true}, {"a你", false}}));
}

class RecordingSearchDelegate : public UISearchBarDelegate {
public:
    void searchBarTextDidBeginEditing(UISearchBar& bar) override {
        calls.push_back("begin");
        // The cancel button is brought out from within the begin callback, so the bar must cope
        // with being changed while it is reporting.
        bar.setShowsCancelButton(true, true);
    }
    void textDidChange(UISearchBar&, const std::string& text) override { calls.push_back("text:" + text); }
    void searchBarSearchButtonClicked(UISearchBar&) override { calls.push_back("search"); }
    void searchBarCancelButtonClicked(UISearchBar& bar) override {
        calls.push_back("cancel");
        // Resigning here is what ends the editing, so "end" comes after "cancel" in the list.
        bar.resignFirstResponder();
    }
    void searchBarTextDidEndEditing(UISearchBar&) override { calls.push_back("end"); }
    std::vector<std::string> calls;
};

TEST_F(TextFieldTest, searchBarTellsItsDelegateAndShowsCancel) {
    auto bar = std::make_shared<UISearchBar>(CGRectMake(0, 20, 375, 44));
    bar->setPlaceholder("搜索");
    auto searchDelegate = std::make_shared<RecordingSearchDelegate>();
    bar->setDelegate(searchDelegate);
    window->addSubview(bar);
    // Laid out before its subviews are searched. Both the button and the field must be there
    // already, though editing hasn't begun.
    bar->layoutIfNeeded();
    // Screens find the field and the cancel button in the first subview.
    auto& inner = bar->subviews().front()->subviews();
    EXPECT_TRUE(
        std::any_of(inner.begin(), inner.end(), [](auto& v) { return dynamic_cast<UIButton*>(v.get()); }));
    EXPECT_TRUE(
        std::any_of(inner.begin(), inner.end(), [](auto& v) { return dynamic_cast<UITextField*>(v.get()); }));
    driver.tap(platform::TouchDriver::centerOf(*bar->searchField()));
    // Gives the bar time to bring in its cancel button, which is tapped further down.
    driver.wait(0.3);
    EXPECT_TRUE(bar->isFirstResponder());
    EXPECT_FALSE(bar->cancelButton()->isHidden());
    driver.type("歌");
    driver.pressKey(Key::Return);
    driver.tap(*bar->cancelButton());
    // Return reports a search without ending the editing; "end" comes only after the cancel
    // button.
    EXPECT_EQ(searchDelegate->calls,
              (std::vector<std::string>{"begin", "text:歌", "search", "cancel", "end"}));
}

} // namespace
