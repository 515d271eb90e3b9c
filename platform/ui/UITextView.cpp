/*
 * Implements a multi-line text editor as a scroll view with one content child that is at least as
 * tall as the text. Input reaches the editor through the first responder; the editor calls back to
 * ask whether a change is allowed and to report it, and the report renews layout and drawing.
 * Measuring, hit testing and drawing each build their own TextLayout, and they must use the same
 * text attributes and width, or taps would miss the drawn characters. Focus changes consult the
 * delegate first and then show or hide the keyboard.
 */
#include "platform/ui/UITextView.h"

#include "platform/foundation/NSNotificationCenter.h"
#include "platform/graphics/TextLayout.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/ui/EditableTextPainter.h"
#include "platform/ui/KeyboardPresenter.h"
#include "platform/ui/UIPasteboard.h"
#include "platform/ui/UITapGestureRecognizer.h"

#include <algorithm>

// A const at namespace scope is private to its source file unless an extern declaration comes
// first, so this definition depends on the header being included above.
const char* const UITextViewTextDidChangeNotification = "UITextViewTextDidChangeNotification";

namespace {

// The scrolled page of a text view: as tall as the text, drawn by its owner.
class TextViewContent : public UIView {
public:
    // The page has no background and is not opaque, so the text view's own background shows
    // through. It takes no touches, which leaves them to the text view, where the tap recognizer
    // is attached.
    explicit TextViewContent(UITextView* owner) : UIView(CGRectZero), m_owner(owner) {
        setBackgroundColor(std::nullopt);
        setOpaque(false);
        setUserInteractionEnabled(false);
    }
    void drawRect(CGRect rect) override { m_owner->drawContent(rect); }

private:
    // A plain pointer because the owner holds this view by shared_ptr; a shared pointer back would
    // make a cycle and neither would be freed. The page must not be drawn after its owner is gone.
    UITextView* m_owner;
};

} // namespace

UITextView::UITextView(CGRect frame) : UIScrollView(frame) {
    setBackgroundColor(UIColor::whiteColor());
    setAlwaysBounceVertical(true);
    // Must be created before any setter that redraws or lays out can run, since those use
    // m_content without a null check.
    m_content = std::make_shared<TextViewContent>(this);
    addSubview(m_content);
    // The callbacks capture this without owning it. That holds because the editor is a member and
    // goes away with the view.
    m_editor.shouldChange = [this](NSRange range, const std::string& text) {
        return allowChange(range, text);
    };
    m_editor.didChange = [this] { textDidChange(); };
    m_editor.typingFilter = [this](const std::string& typed) {
        return UIKeyboardTypeFilter(m_keyboardType, typed);
    };
    // The point is taken in the content's coordinates, so scrolling is already accounted for: a
    // touch 30 below the top edge of a view scrolled by 100 arrives as y = 130.
    m_tap = std::make_shared<UITapGestureRecognizer>(
        [this](UIGestureRecognizer& tap) { handleTap(tap.locationInView(m_content.get())); });
}

// The tap is attached once the view is owned, which the recognizer needs.
void UITextView::didMoveToSuperview() {
    UIScrollView::didMoveToSuperview();
    // This hook can run again when the view moves to another parent; the check prevents adding the
    // tap a second time.
    if (!m_tap->view())
        addGestureRecognizer(m_tap);
}

UITextView::~UITextView() = default;

void UITextView::setText(const std::string& text) {
    m_editor.setText(text);
    updateContent();
}

void UITextView::setFont(const UIFont& font) {
    m_font = font;
    updateContent();
}

// Color and alignment leave the wrapping and height alone, so a redraw is enough. Font, inset and
// text can change the height and therefore go through updateContent().
void UITextView::setTextColor(const UIColor& color) {
    m_textColor = color;
    m_content->setNeedsDisplay();
}

void UITextView::setTextAlignment(NSTextAlignment alignment) {
    m_alignment = alignment;
    m_content->setNeedsDisplay();
}

void UITextView::setTextContainerInset(UIEdgeInsets inset) {
    m_textInset = inset;
    updateContent();
}

void UITextView::setEditable(bool on) {
    // Set before resigning, so a delegate called during the resignation already sees isEditable()
    // as false.
    m_editable = on;
    if (!on)
        resignFirstResponder();
}

void UITextView::setSelectedRange(NSRange range) {
    m_editor.setSelectedRange(range);
    m_content->setNeedsDisplay();
}

std::optional<UITextRange> UITextView::markedTextRange() const {
    auto marked = m_editor.markedRange();
    if (!marked)
        return std::nullopt;
    // Turns location and length into start and exclusive end: location 3 with length 2 becomes 3
    // to 5.
    return UITextRange{{marked->location}, {marked->location + marked->length}};
}

void UITextView::setTextViewDelegate(std::weak_ptr<UITextViewDelegate> delegate) {
    // Copied here before the parameter is moved from on the next line; in the other order
    // m_textDelegate would be left empty. The same object then also gets the scroll view's calls.
    m_textDelegate = delegate;
    setDelegate(std::move(delegate));
}

bool UITextView::becomeFirstResponder() {
    // A view that already has focus succeeds at once, so the delegate is not asked twice.
    // Editability is tested before the delegate, which is therefore not consulted about a
    // read-only view.
    if (isFirstResponder())
        return true;
    if (!canBecomeFirstResponder())
        return false;
    if (auto d = textViewDelegate(); d && !d->textViewShouldBeginEditing(*this))
        return false;
    return UIScrollView::becomeFirstResponder();
}

bool UITextView::resignFirstResponder() {
    // Not having focus counts as success, and the delegate is asked only when there is editing to
    // end.
    if (!isFirstResponder())
        return true;
    if (auto d = textViewDelegate(); d && !d->textViewShouldEndEditing(*this))
        return false;
    return UIScrollView::resignFirstResponder();
}

void UITextView::didBecomeFirstResponder() {
    // The input view is handed over here, so one set during editing is not used until focus is
    // gained again. The redraw at the end brings up the caret, which drawContent() paints only
    // while focused.
    platform::KeyboardPresenter::shared().show(*this, m_inputView);
    if (auto d = textViewDelegate())
        d->textViewDidBeginEditing(*this);
    m_content->setNeedsDisplay();
}

void UITextView::didResignFirstResponder() {
    if (m_editor.markedRange())
        m_editor.setSelectedRange(m_editor.selectedRange());
    platform::KeyboardPresenter::shared().hide();
    if (auto d = textViewDelegate())
        d->textViewDidEndEditing(*this);
    m_content->setNeedsDisplay();
}

void UITextView::handleTextInput(const platform::InputEvent& event) {
    // The selection is compared before and after because the input may or may not move it. Typing
    // one letter with the caret at 3 moves it to 4, so plain typing is reported as well. The
    // redraw is unconditional, as marked text can change while the selection stays equal.
    NSRange before = m_editor.selectedRange();
    m_editor.handleInput(event);
    if (!(before == m_editor.selectedRange()))
        if (auto d = textViewDelegate())
            d->textViewDidChangeSelection(*this);
    m_content->setNeedsDisplay();
}

bool UITextView::allowChange(NSRange range, const std::string& replacement) {
    auto d = textViewDelegate();
    // No delegate, or one that has been destroyed, means that the change is allowed.
    return !d || d->shouldChangeTextInRange(*this, range, replacement);
}

void UITextView::textDidChange() {
    updateContent();
    if (auto d = textViewDelegate())
        d->textViewDidChange(*this);
    // shared_from_this() requires that a shared_ptr already owns the view, so a text view that
    // gets edited cannot live on the stack.
    NSNotificationCenter::defaultCenter().postNotificationName(UITextViewTextDidChangeNotification,
                                                               shared_from_this());
}

bool UITextView::canPerformAction(const std::string& action, const void*) const {
    NSRange selection = m_editor.selectedRange();
    // Copying needs only a selection and so works in a read-only view; cutting also needs
    // editability.
    if (action == "copy:")
        return selection.length > 0;
    if (action == "cut:")
        return selection.length > 0 && m_editable;
    if (action == "paste:")
        return isFirstResponder() && UIPasteboard::generalPasteboard().hasStrings();
    // Offered while something is left to select: with 10 units, a selection of 4 qualifies, one of
    // 10 does not, and an empty text never does.
    if (action == "selectAll:")
        return m_editor.length() > 0 && selection.length < m_editor.length();
    return false;
}

// Does not repeat the tests of canPerformAction(), so callers should ask that first. An unknown
// action leads to nothing but a redraw.
void UITextView::performAction(const std::string& action, const void*) {
    if (action == "copy:")
        m_editor.copy();
    else if (action == "cut:")
        m_editor.cut();
    else if (action == "paste:")
        m_editor.pasteFromPasteboard();
    else if (action == "selectAll:")
        m_editor.selectAll();
    m_content->setNeedsDisplay();
}

NSAttributedString UITextView::attributedText() const {
    NSParagraphStyle paragraph;
    paragraph.alignment = m_alignment;
    return NSAttributedString(m_editor.text(), {{NSFontAttributeName, m_font},
                                                {NSForegroundColorAttributeName, m_textColor},
                                                {NSParagraphStyleAttributeName, paragraph}});
}

void UITextView::updateContent() {
    // Measuring is left to the next layout pass, so several setters in a row need not each wrap
    // the text.
    setNeedsLayout();
    m_content->setNeedsDisplay();
}

void UITextView::layoutSubviews() {
    UIScrollView::layoutSubviews();
    double width = bounds().size.width;
    platform::TextLayout::Options options;
    // A width of 320 with side insets of 4 leaves 312 for the text. The max keeps the width from
    // going negative in a view narrower than its insets.
    options.width = std::max(0.0, width - m_textInset.left - m_textInset.right);
    platform::TextLayout layout(attributedText(), options);
    // The page is never shorter than the view. With insets of 8 above and below and a view 200
    // high, text of 150 needs 166 and gets 200, while text of 300 gets 316 and scrolls.
    double height =
        std::max(bounds().size.height, layout.size().height + m_textInset.top + m_textInset.bottom);
    setContentSize(CGSizeMake(width, height));
    m_content->setFrame(CGRectMake(0, 0, width, height));
}

void UITextView::handleTap(CGPoint point) {
    // The tap that gives focus leaves the caret where it was; only later taps place it.
    if (!isFirstResponder()) {
        becomeFirstResponder();
        return;
    }
    platform::TextLayout::Options options;
    options.width = std::max(0.0, bounds().size.width - m_textInset.left - m_textInset.right);
    platform::TextLayout layout(attributedText(), options);
    // The text is drawn offset by the insets, so they are subtracted first: with insets of 4 and
    // 8, a tap at (54, 28) is looked up at (50, 20).
    long index =
        layout.characterIndexAtPoint(CGPointMake(point.x - m_textInset.left, point.y - m_textInset.top));
    // A negative index means that no character was found, and the caret goes to the end of the
    // text. Length 0 makes it a caret instead of a selection.
    setSelectedRange({index < 0 ? m_editor.length() : static_cast<unsigned long>(index), 0});
}

void UITextView::drawContent(CGRect) {
    CGContext* context = UIGraphicsGetCurrentContext();
    if (!context)
        return;
    platform::TextLayout::Options options;
    options.width = std::max(0.0, bounds().size.width - m_textInset.left - m_textInset.right);
    platform::TextLayout layout(attributedText(), options);
    CGPoint origin{m_textInset.left, m_textInset.top};
    bool editing = isFirstResponder();
    // The selection is painted before the text so that it lies behind the characters; caret and
    // marks come afterwards, on top. Without focus only the text is drawn, though the editor still
    // keeps its selection.
    if (editing)
        platform::EditableTextPainter::drawSelection(*context, layout, m_editor.selectedRange(), origin,
                                                     options.width);
    layout.draw(*context, origin, options.width);
    if (editing)
        platform::EditableTextPainter::drawCaretAndMarks(*context, layout, m_editor.selectedRange(),
                                                         m_editor.markedRange(), origin, options.width);
}
