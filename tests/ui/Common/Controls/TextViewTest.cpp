/*
 * Types, pastes and composes into a text view that removes line breaks, limits the length, counts
 * characters and shows a placeholder. Input goes through the touch driver or the pasteboard into
 * the inner text view, then past the limit and the owner's answer, and the owner hears the
 * resulting text. TextViewOwner records both the questions and the changes, so a test can tell a
 * change refused by the limit from one refused by the owner. Frames are read after frame(), which
 * does the layout.
 */
#include "platform/ui/UiTest.h"

#include "../PixelProbe.h"
#include "ui/Common/Controls/VLTextView.h"

#include "platform/ui/InputEvent.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIPasteboard.h"

namespace {

namespace Key = platform::Key;
namespace Modifier = platform::Modifier;

class TextViewOwner : public VLTextViewDelegate {
public:
    bool textViewShouldBeginEditing(UITextView&) override { return allowBegin; }
    bool shouldChangeTextInRange(UITextView&, NSRange, const std::string& text) override {
        // Recorded before the answer is given, so a refused text is listed too.
        asked.push_back(text);
        return text != refuse;
    }
    void textViewDidChange(UITextView& textView) override { changes.push_back(textView.text()); }

    bool allowBegin = true;
    // None of the tests types this control character, so by default the owner refuses nothing.
    std::string refuse = "\x01";
    std::vector<std::string> asked;
    std::vector<std::string> changes;
};

class TextViewTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        view = std::make_shared<VLTextView>(CGRectMake(20, 100, 300, 120));
        view->setDelegate(owner);
        window->addSubview(view);
        // The pasteboard is shared by the whole process, so text from an earlier test must not
        // remain in it.
        UIPasteboard::generalPasteboard().setString("");
    }
    void focus() {
        driver.tap(*view);
        // A failed ASSERT returns from this helper only, and the calling test goes on. ASSERT also
        // requires the function to return void.
        ASSERT_TRUE(view->textView()->isFirstResponder());
    }
    void paste(const std::string& text) {
        UIPasteboard::generalPasteboard().setString(text);
        driver.pressKey('v', Modifier::Ctrl);
    }
    // "none" means that no label was ever made. A label that exists but is hidden still returns
    // its last text.
    std::string counter() const { return view->charCountLabel() ? view->charCountLabel()->text() : "none"; }

    platform::TouchDriver driver{host};
    std::shared_ptr<TextViewOwner> owner = std::make_shared<TextViewOwner>();
    std::shared_ptr<VLTextView> view;
};

TEST_F(TextViewTest, lineBreaksGoWhetherTypedPastedOrSetAndTheOwnerStillHears) {
    focus();
    driver.type("ab");
    driver.pressKey(Key::Return);
    EXPECT_EQ(view->text(), "ab");
    // The typed "ab" arrives as one change. Return leaves the text as it was but is still
    // reported, hence the second entry.
    EXPECT_EQ(owner->changes, (std::vector<std::string>{"ab", "ab"}));
    // Desktop clipboards carry CRLF and the Unicode separators; this paste goes through the edit menu.
    UIPasteboard::generalPasteboard().setString("c\r\nd\u2028e\u2029f\n");
    ASSERT_TRUE(view->textView()->canPerformAction("paste:", nullptr));
    view->textView()->performAction("paste:", nullptr);
    EXPECT_EQ(view->text(), "abcdef");
    // The new letter must land at the end, so removing the line breaks must not have misplaced the
    // caret.
    driver.type("g");
    EXPECT_EQ(view->text(), "abcdefg");

    owner->changes.clear();
    view->setText("第一行\n第二行");
    EXPECT_EQ(view->text(), "第一行第二行");
    // One report is expected for the call, and it already carries the text without its line break.
    EXPECT_EQ(owner->changes, std::vector<std::string>{"第一行第二行"});
}

TEST_F(TextViewTest, atTheLimitOnlyChangesThatDoNotLengthenGoThrough) {
    view->setCharNumLimits(10);
    focus();
    driver.type("0123456789");
    EXPECT_EQ(counter(), "10/10");
    const size_t asked = owner->asked.size();
    driver.type("x");
    EXPECT_EQ(view->text(), "0123456789");
    EXPECT_EQ(owner->asked.size(), asked) << "a refused change never reaches the owner";

    // The range is location 2, length 2, so "23" is replaced by one letter. The result has 10 - 2
    // + 1 = 9 characters, and the change passes although the text was full.
    view->textView()->setSelectedRange({2, 2});
    driver.type("y");
    EXPECT_EQ(view->text(), "01y456789");
    EXPECT_EQ(counter(), "9/10");
    // The caret stands behind the y, and this letter fills the last free place.
    driver.type("z");
    EXPECT_EQ(view->text(), "01yz456789");
    driver.pressKey(Key::Backspace);
    EXPECT_EQ(view->text(), "01y456789");
    // A deletion reaches the owner as a replacement with empty text.
    EXPECT_EQ(owner->asked.back(), "");

    // Below the limit the owner still decides.
    owner->refuse = "q";
    driver.type("q");
    EXPECT_EQ(view->text(), "01y456789");
}

TEST_F(TextViewTest, aLongPasteIsCutToTheLimit) {
    struct Case {
        int64_t limit;
        std::string pasted;
        std::string kept;
        std::string counter;
    };
    // Lengths count UTF-16 units, so "ab😀" has 4. A limit of 3 would keep half of the emoji, hence
    // "ab" and 2/3. Zero and negative limits mean no limit.
    const Case cases[] = {
        {10, "一二三四五六七八九十abcde", "一二三四五六七八九十", "10/10"},
        {3, "ab😀", "ab", "2/3"},   // the cut would split the emoji: it goes whole
        {4, "ab😀c", "ab😀", "4/4"}, // an emoji counts two
        {10, std::string(100000, 'x'), std::string(10, 'x'), "10/10"},
        {0, "无限制的文字", "无限制的文字", "none"},
        {-5, std::string(300, 'y'), std::string(300, 'y'), "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.counter + " " + std::to_string(c.limit));
        view->setCharNumLimits(c.limit);
        view->setText("");
        focus();
        paste(c.pasted);
        EXPECT_EQ(view->text(), c.kept);
        // Without a limit the label left from the earlier cases may still exist, so being hidden
        // is enough.
        if (c.limit > 0)
            EXPECT_EQ(counter(), c.counter);
        else
            EXPECT_TRUE(!view->charCountLabel() || view->charCountLabel()->isHidden());
    }
}

TEST_F(TextViewTest, aCompositionMayRunPastTheLimitUntilItIsCommitted) {
    view->setCharNumLimits(5);
    focus();
    driver.type("abcd");
    // Each compose replaces the marked text before it. With the 4 letters typed first, "nih" makes
    // 7 of 5, which is tolerated because the input is not final.
    driver.compose("n");
    driver.compose("ni");
    driver.compose("nih");
    EXPECT_EQ(view->text(), "abcdnih");
    EXPECT_EQ(counter(), "7/5");
    ASSERT_TRUE(view->textView()->markedTextRange());
    // Committing puts two characters in place of the marked three: 4 + 2 is one over the limit, so
    // the second is cut off.
    driver.commit("你好");
    EXPECT_EQ(view->text(), "abcd你");
    EXPECT_EQ(counter(), "5/5");
    EXPECT_FALSE(view->textView()->markedTextRange());
}

TEST_F(TextViewTest, thePlaceholderShowsExactlyWhileTheTextIsEmpty) {
    // An empty placeholder needs no label, and none is made until there is something to show.
    view->setPlaceholder("");
    EXPECT_FALSE(view->placeHolderLabel());
    view->setPlaceholder("说点什么吧");
    auto label = view->placeHolderLabel();
    ASSERT_TRUE(label);
    view->setPlaceholder("说点什么吧");
    // Setting the same text again must keep the label rather than add a second one over it.
    EXPECT_EQ(view->placeHolderLabel(), label);
    EXPECT_EQ(label->superview(), view->textView());
    EXPECT_EQ(label->text(), "说点什么吧");
    frame();
    EXPECT_EQ(label->frame(), CGRectMake(5, 5, 300, 20));
    EXPECT_FALSE(label->isHidden());

    focus();
    driver.type("歌");
    EXPECT_TRUE(label->isHidden());
    driver.pressKey(Key::Backspace);
    EXPECT_FALSE(label->isHidden());
    // A typed line break leaves the text empty, so the placeholder stays.
    driver.pressKey(Key::Return);
    EXPECT_FALSE(label->isHidden());

    // The same placeholder twice, or the empty one first, makes no label.
    auto other = std::make_shared<VLTextView>(CGRectMake(0, 0, 100, 50));
    other->setPlaceholder("");
    other->setPlaceholder("");
    EXPECT_FALSE(other->placeHolderLabel());
}

TEST_F(TextViewTest, theCounterTakesItsStripFromTheFirstBoundsForGood) {
    frame();
    EXPECT_EQ(view->textView()->frame(), CGRectMake(0, 0, 300, 120));
    EXPECT_FALSE(view->charCountLabel());

    view->setCharNumLimits(20);
    frame();
    ASSERT_TRUE(view->charCountLabel());
    EXPECT_EQ(view->charCountLabel()->text(), "0/20");
    // The counter is 20 high and ends 2 points above the bottom: 120 - 22 = 98. The text gives up
    // 20 points and keeps 100.
    EXPECT_EQ(view->charCountLabel()->frame(), CGRectMake(0, 98, 300, 20));
    EXPECT_EQ(view->textView()->frame(), CGRectMake(0, 0, 300, 100));

    // A later resize moves the counter but keeps the text where it was made.
    view->setFrame(CGRectMake(20, 100, 200, 200));
    frame();
    // The counter follows the new bounds, 200 - 22 = 178 and 200 wide, while the text area still
    // comes from the first 300 by 120.
    EXPECT_EQ(view->charCountLabel()->frame(), CGRectMake(0, 178, 200, 20));
    EXPECT_EQ(view->textView()->frame(), CGRectMake(0, 0, 300, 100));

    // Without a limit the counter hides and the text has the whole first bounds again.
    view->setCharNumLimits(0);
    frame();
    EXPECT_TRUE(view->charCountLabel()->isHidden());
    EXPECT_EQ(view->textView()->frame(), CGRectMake(0, 0, 300, 120));

    // The counter and the text are drawn where they stand.
    view->setFrame(CGRectMake(20, 100, 300, 120));
    view->setCharNumLimits(20);
    view->setTextColor(UIColor::blueColor());
    view->setFont(UIFont::systemFontOfSize(20));
    view->setText("WWWW");
    auto image = frame();
    // The searched area is the text's own in window coordinates, from y 100 to 200. Blue keeps the
    // text apart from the grey counter.
    auto text = pixel_probe::find(*image, CGRectMake(20, 100, 300, 100),
                                  [](RGBA8 p) { return p.b > 200 && p.r < 60 && p.g < 60; });
    EXPECT_GT(text.count, 20);
    EXPECT_LT(text.maxY, 200);
    // The counter starts at 100 + 98 in the window. Equal channels pick out its grey, and the
    // limit of 230 leaves out the white background.
    auto count = pixel_probe::find(*image, CGRectMake(20, 198, 300, 20),
                                   [](RGBA8 p) { return p.r < 230 && p.r == p.g && p.g == p.b; });
    EXPECT_GT(count.count, 5);
    EXPECT_GT(count.minX, 220) << "the counter is right-aligned";
}

TEST_F(TextViewTest, theOwnersAnswersAreForwardedWithTheirDefaults) {
    owner->allowBegin = false;
    driver.tap(*view);
    EXPECT_FALSE(view->textView()->isFirstResponder());
    owner->allowBegin = true;
    // Focus asked of the outer view has to arrive at the inner text view, which is the one that
    // edits.
    EXPECT_TRUE(view->becomeFirstResponder());
    EXPECT_TRUE(view->textView()->isFirstResponder());

    // Without an owner every answer is yes.
    owner.reset();
    view->setCharNumLimits(3);
    driver.type("ab");
    EXPECT_EQ(view->text(), "ab");
    EXPECT_EQ(counter(), "2/3");
    view->setEnable(false);
    EXPECT_FALSE(view->textView()->isEditable());
}

} // namespace
