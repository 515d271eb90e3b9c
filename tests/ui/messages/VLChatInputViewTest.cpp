#include "platform/ui/UiTest.h"

#include "base/alert/VLAlertView.h"
#include "platform/ui/EmojiLabel.h"
#include "platform/ui/InputEvent.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UITextField.h"
#include "ui/Common/Category/UITextField+ExtentRange.h"
#include "ui/messages/VLChatInputView.h"

#include <functional>

namespace {

// The HUD texts as the bar shows them.
class HudRecorder : public VLAlertView::Presenter {
public:
    void showLoadingHUD(const std::optional<std::string>&) override {}
    void showLoadingHUDInView(const std::optional<std::string>&, const std::shared_ptr<UIView>&) override {}
    void showLoadingModelHUD(const std::optional<std::string>&) override {}
    void showLoadingModelHUD(const std::optional<std::string>&, CGRect) override {}
    void showTextHUD(const std::string& text) override { texts.push_back(text); }
    void dismissHUD(bool) override {}
    int currentReachabilityStatus() override { return 1; }
    std::vector<std::string> texts;
};

// What the owner of the bar hears, in order.
class Owner : public VLChatInputViewDelegate {
public:
    void cancelBtnClick(IVLChatInputView&) override { events.push_back("cancel"); }
    void faceBtnClick(IVLChatInputView&) override { events.push_back("face"); }
    void textFieldDone(IVLChatInputView& bar) override {
        events.push_back("done [" + bar.getInputText() + "]");
    }
    void showKeyBoard(IVLChatInputView&, int32_t height) override {
        events.push_back("show " + std::to_string(height));
    }
    void hideKeyBoard(IVLChatInputView&) override { events.push_back("hide"); }
    std::vector<std::string> events;
};

class VLChatInputViewTest : public UiTest {
public:
    static constexpr double kKeyboard = 250;
    static constexpr double kRestingTop = 617;

    void SetUp() override {
        UiTest::SetUp();
        platform::KeyboardPresenter::shared().setPlainKeyboardHeight(kKeyboard);
        VLAlertView::setPresenter(hud);
        bar = std::make_shared<VLChatInputView>(CGRectMake(0, kRestingTop, 375, 50));
        bar->setDelegate(owner);
        window->addSubview(bar);
        other = std::make_shared<UITextField>(CGRectMake(20, 100, 200, 30));
        window->addSubview(other);
    }
    void TearDown() override {
        VLAlertView::setPresenter(nullptr);
        UiTest::TearDown();
    }

    void settle() { advance(VLChatInputView::kMoveDuration + 0.1); }
    double barTop() const { return bar->frame().origin.y; }
    UITextField& field() const { return *bar->textField(); }
    std::vector<std::string> takeEvents() { return std::exchange(owner->events, {}); }
    void typeInto(const std::string& text) {
        touch.tap(field());
        settle();
        touch.type(text);
    }

    std::shared_ptr<HudRecorder> hud = std::make_shared<HudRecorder>();
    std::shared_ptr<Owner> owner = std::make_shared<Owner>();
    std::shared_ptr<VLChatInputView> bar;
    std::shared_ptr<UITextField> other;
    platform::TouchDriver touch{host};
};

TEST_F(VLChatInputViewTest, theBarIsBuiltAsTheOwnersScreenExpects) {
    EXPECT_EQ(bar->cancelButton()->frame(), CGRectMake(10, 10, 30, 30));
    EXPECT_EQ(bar->faceButton()->frame(), CGRectMake(50, 10, 30, 30));
    EXPECT_EQ(field().frame(), CGRectMake(90, 10, 275, 30));
    EXPECT_EQ(field().returnKeyType(), UIReturnKeyType::Send);
    EXPECT_EQ(field().layer()->cornerRadius(), 5);
    EXPECT_EQ(bar->oldTop(), kRestingTop);
    EXPECT_FALSE(bar->isFaceMode());
    EXPECT_EQ(bar->faceBoard()->frame().size.height, 216);
    bar->setPlaceholder("回复 Bo");
    EXPECT_EQ(field().placeholder(), "回复 Bo");
}

TEST_F(VLChatInputViewTest, theBarFollowsEveryInputAndModeAsItsStateTableSays) {
    const double onKeyboard = 667 - 50 - kKeyboard;
    const double onPanel = 667 - 50 - 216;
    struct Step {
        const char* name;
        std::function<void(VLChatInputViewTest&)> act;
        std::vector<std::string> events;
        double top;
        bool faceMode;
        bool shown;
    } steps[] = {
        {"a tap in the field raises the keyboard",
         [](auto& t) { t.touch.tap(t.field()); },
         {"show 250"},
         onKeyboard,
         false,
         true},
        {"the face button while the keyboard is up switches to the panel without hiding",
         [](auto& t) { t.touch.tap(*t.bar->faceButton()); },
         {"show 216", "face"},
         onPanel,
         true,
         true},
        {"and back to the keyboard, likewise",
         [](auto& t) { t.touch.tap(*t.bar->faceButton()); },
         {"show 250", "face"},
         onKeyboard,
         false,
         true},
        {"to the panel again",
         [](auto& t) { t.touch.tap(*t.bar->faceButton()); },
         {"show 216", "face"},
         onPanel,
         true,
         true},
        {"cancel in face mode puts the panel away",
         [](auto& t) { t.touch.tap(*t.bar->cancelButton()); },
         {"hide", "cancel"},
         kRestingTop,
         true,
         false},
        {"a tap brings the panel back, not the keyboard",
         [](auto& t) { t.touch.tap(t.field()); },
         {"show 216"},
         onPanel,
         true,
         true},
        {"the owner puts the input away",
         [](auto& t) { t.bar->resignFirstResponder(); },
         {"hide"},
         kRestingTop,
         true,
         false},
        {"the face button with nothing up shows the keyboard",
         [](auto& t) { t.touch.tap(*t.bar->faceButton()); },
         {"show 250", "face"},
         onKeyboard,
         false,
         true},
        {"another field's keyboard moves the bar too",
         [](auto& t) { t.touch.tap(*t.other); },
         {"hide", "show 250"},
         onKeyboard,
         false,
         false},
        {"and its going sends the bar home",
         [](auto& t) { t.other->resignFirstResponder(); },
         {"hide"},
         kRestingTop,
         false,
         false},
        {"the owner raises the input",
         [](auto& t) { t.bar->becomeFirstResponder(); },
         {"show 250"},
         onKeyboard,
         false,
         true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.act(*this);
        // Half-way through the move the bar is already headed where it ends.
        advance(VLChatInputView::kMoveDuration / 2);
        EXPECT_EQ(barTop(), step.top);
        settle();
        EXPECT_EQ(takeEvents(), step.events);
        EXPECT_EQ(barTop(), step.top);
        EXPECT_EQ(bar->isFaceMode(), step.faceMode);
        EXPECT_EQ(field().isFirstResponder(), step.shown);
        if (step.shown) {
            EXPECT_EQ(platform::KeyboardPresenter::shared().panel() == bar->faceBoard(), step.faceMode);
        }
    }
}

TEST_F(VLChatInputViewTest, onlyTextsWithMoreThanSpacesAreHandedOnByTheReturnKey) {
    struct Case {
        const char* typed;
        bool viaPanel;
        std::vector<std::string> events;
        std::vector<std::string> huds;
        const char* left;
    } cases[] = {
        {"", false, {}, {VLChatInputView::kEmptyText}, ""},
        {"   ", false, {}, {VLChatInputView::kOnlySpaces}, "   "},
        {" hi ", false, {"done [ hi ]"}, {}, ""},
        {"", true, {}, {VLChatInputView::kEmptyText}, ""},
        {"   ", true, {"done [   ]"}, {}, ""},
        {"中文[微笑]", true, {"done [中文[微笑]]"}, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.viaPanel ? " via the panel" : " via return"));
        typeInto(c.typed);
        takeEvents();
        hud->texts.clear();
        if (c.viaPanel)
            bar->faceBoard()->sendMessage();
        else
            touch.pressKey(platform::Key::Return);
        EXPECT_EQ(takeEvents(), c.events);
        EXPECT_EQ(hud->texts, c.huds);
        EXPECT_EQ(bar->getInputText(), c.left);
        EXPECT_TRUE(field().isFirstResponder()) << "the input stays up after sending";
        bar->setInputText("");
    }
}

TEST_F(VLChatInputViewTest, deleteFaceTakesAFaceCodeOrOneWholeCharacter) {
    struct Case {
        const char* text;
        NSRange selection;
        const char* left;
        unsigned long cursor;
    } cases[] = {
        {"ab[x]", {5, 0}, "ab", 2},        {"a]", {2, 0}, "a", 1},       {"[x]b", {4, 0}, "[x]", 3},
        {"abc", {0, 0}, "abc", 0},         {"ab[x]c", {5, 1}, "abc", 2}, {"a😀", {3, 0}, "a", 1},
        {"中[微笑]文", {5, 0}, "中文", 1}, {"x[微笑]", {5, 0}, "x", 1},  {"", {0, 0}, "", 0},
    };
    touch.tap(field());
    settle();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        bar->setInputText(c.text);
        setSelectedRange(field(), c.selection);
        bar->deleteFace();
        EXPECT_EQ(bar->getInputText(), c.left);
        EXPECT_EQ(selectedRange(field()), NSMakeRange(c.cursor, 0));
    }
}

TEST_F(VLChatInputViewTest, aChosenFaceGoesToTheEndWhereverTheCursorIs) {
    EmojiLabel::setFaceTable({{"[微笑]", "face_1"}});
    typeInto("abc");
    setSelectedRange(field(), NSMakeRange(1, 0));
    bar->selectedFace("[微笑]");
    EXPECT_EQ(bar->getInputText(), "abc[微笑]");
    bar->deleteFace();
    EXPECT_EQ(bar->getInputText(), "abc");
    EmojiLabel::reloadFaceTable();
}

TEST_F(VLChatInputViewTest, aDelegateThatAnswersNothingLetsEditingBeginAndOnlyClearsTheText) {
    auto silent = std::make_shared<VLChatInputViewDelegate>();
    bar->setDelegate(silent);
    typeInto("hello");
    EXPECT_TRUE(field().isFirstResponder());
    touch.pressKey(platform::Key::Return);
    EXPECT_EQ(bar->getInputText(), "");

    struct Refusing : VLChatInputViewDelegate {
        bool textFieldShouldBeginEditing(IVLChatInputView&) override { return false; }
    };
    bar->resignFirstResponder();
    settle();
    auto refusing = std::make_shared<Refusing>();
    bar->setDelegate(refusing);
    touch.tap(field());
    EXPECT_FALSE(field().isFirstResponder());
}

} // namespace
