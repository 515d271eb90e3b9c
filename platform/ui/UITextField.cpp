/*
 * Edits and draws one line of text, leaving the text, selection and composing state to m_editor
 * and keeping focus, side views and drawing here. Input goes to the editor, which reaches back
 * through the hooks set in the constructor: to ask before a change, to report one, and to pass on
 * the return key. Taking or giving up focus first passes the delegate's veto, then the did-methods
 * switch m_editing, the keyboard and the listeners. The rect methods serve layout, drawing and
 * touches alike, so the views, the text and the caret agree on their places.
 */
#include "platform/ui/UITextField.h"

#include "platform/foundation/NSNotificationCenter.h"
#include "platform/graphics/TextLayout.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/graphics/UIImage.h"
#include "platform/graphics/Utf16.h"
#include "platform/ui/EditableTextPainter.h"
#include "platform/ui/KeyboardPresenter.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIPasteboard.h"
#include "platform/ui/UITouch.h"

#include <algorithm>

const char* const UITextFieldTextDidBeginEditingNotification = "UITextFieldTextDidBeginEditingNotification";
const char* const UITextFieldTextDidChangeNotification = "UITextFieldTextDidChangeNotification";
const char* const UITextFieldTextDidEndEditingNotification = "UITextFieldTextDidEndEditingNotification";

namespace {

constexpr double kBorderInset = 7;
constexpr double kClearButtonSize = 19;
// A single line shows at most this much text around the caret: laying out a
// whole pasted book for one visible line would stall every frame.
constexpr unsigned long kShownUnits = 1000;
const char* const kBullet = "\u2022";

} // namespace

UITextField::UITextField(CGRect frame) : UIControl(frame) {
    setBackgroundColor(UIColor::clearColor());
    setOpaque(false);
    // Border and text position depend on the bounds, so a resize must draw afresh; otherwise the
    // old picture would be stretched.
    setContentMode(UIViewContentMode::Redraw);
    m_editor.shouldChange = [this](NSRange range, const std::string& text) {
        return allowChange(range, text);
    };
    m_editor.didChange = [this] { textDidChange(); };
    m_editor.onReturn = [this] { handleReturn(); };
    // The keyboard type is read at each call, so a later change of it applies without setting the
    // hook again.
    m_editor.typingFilter = [this](const std::string& typed) {
        return UIKeyboardTypeFilter(m_keyboardType, typed);
    };
    // Not added as a subview here: layoutSubviews adds it when it is due to show.
    m_clearButton = std::make_shared<UIButton>(CGRectZero);
    m_clearButton->setTitle("\u00D7", UIControlStateNormal);
    m_clearButton->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    m_clearButton->setBackgroundColor(UIColor::colorWithWhite(0.7, 1));
    m_clearButton->layer()->setCornerRadius(kClearButtonSize / 2);
    m_clearButton->setHidden(true);
    m_clearButton->addTarget(
        this, [this](UIControl&, UIEvent*) { clearText(); }, UIControlEventTouchUpInside);
}

UITextField::~UITextField() = default;

// Does not call textDidChange itself, unlike clearText. Layout is needed as well as drawing
// because the clear button depends on whether there is text.
void UITextField::setText(const std::string& text) {
    m_editor.setText(text);
    setNeedsLayout();
    setNeedsDisplay();
}

void UITextField::setPlaceholder(const std::string& placeholder) {
    m_placeholder = placeholder;
    setNeedsDisplay();
}

void UITextField::setFont(const UIFont& font) {
    m_font = font;
    setNeedsDisplay();
}

void UITextField::setTextColor(const UIColor& color) {
    m_textColor = color;
    setNeedsDisplay();
}

void UITextField::setTextAlignment(NSTextAlignment alignment) {
    m_alignment = alignment;
    setNeedsDisplay();
}

void UITextField::setBorderStyle(UITextBorderStyle style) {
    m_borderStyle = style;
    setNeedsDisplay();
}

void UITextField::setBackground(std::shared_ptr<UIImage> image) {
    m_background = std::move(image);
    setNeedsDisplay();
}

// Null takes the view away. A new view is not added here but by the next layout, and only if its
// mode lets it show.
void UITextField::setLeftView(std::shared_ptr<UIView> view) {
    if (m_leftView)
        m_leftView->removeFromSuperview();
    m_leftView = std::move(view);
    setNeedsLayout();
}

void UITextField::setLeftViewMode(UITextFieldViewMode mode) {
    m_leftViewMode = mode;
    setNeedsLayout();
}

void UITextField::setRightView(std::shared_ptr<UIView> view) {
    if (m_rightView)
        m_rightView->removeFromSuperview();
    m_rightView = std::move(view);
    setNeedsLayout();
}

void UITextField::setRightViewMode(UITextFieldViewMode mode) {
    m_rightViewMode = mode;
    setNeedsLayout();
}

void UITextField::setClearButtonMode(UITextFieldViewMode mode) {
    m_clearButtonMode = mode;
    setNeedsLayout();
}

// Only the drawing changes; the editor goes on holding the real text.
void UITextField::setSecureTextEntry(bool on) {
    m_secure = on;
    setNeedsDisplay();
}

// Text positions.

UITextRange UITextField::selectedTextRange() const {
    NSRange r = m_editor.selectedRange();
    return {{r.location}, {r.location + r.length}};
}

void UITextField::setSelectedTextRange(const UITextRange& range) {
    // The ends may come in either order: 5 and 2 select location 2, length 3. Without sorting
    // them, the unsigned subtraction would wrap to a huge length.
    unsigned long start = std::min(range.start.offset, range.end.offset);
    unsigned long end = std::max(range.start.offset, range.end.offset);
    m_editor.setSelectedRange({start, end - start});
    setNeedsDisplay();
}

std::optional<UITextRange> UITextField::markedTextRange() const {
    auto marked = m_editor.markedRange();
    if (!marked)
        return std::nullopt;
    return UITextRange{{marked->location}, {marked->location + marked->length}};
}

std::optional<UITextPosition> UITextField::positionFromPosition(UITextPosition position, long offset) const {
    // Signed, so that a step before the start shows as negative and does not wrap. The position
    // after the last character is valid: with length 5, 3 moved by 2 gives 5, and moved by 3 gives
    // nothing.
    long to = static_cast<long>(position.offset) + offset;
    if (to < 0 || to > static_cast<long>(m_editor.length()))
        return std::nullopt;
    return UITextPosition{static_cast<unsigned long>(to)};
}

long UITextField::offsetFromPosition(UITextPosition from, UITextPosition to) const {
    return static_cast<long>(to.offset) - static_cast<long>(from.offset);
}

// The ends are kept as given; textInRange and setSelectedTextRange put them in order when they use
// them.
UITextRange UITextField::textRangeFromPosition(UITextPosition from, UITextPosition to) const {
    return {from, to};
}

std::string UITextField::textInRange(const UITextRange& range) const {
    unsigned long start = std::min(range.start.offset, range.end.offset);
    unsigned long end = std::max(range.start.offset, range.end.offset);
    return m_editor.textInRange({start, end - start});
}

// Editing.

bool UITextField::becomeFirstResponder() {
    if (isFirstResponder())
        return true;
    if (!canBecomeFirstResponder())
        return false;
    // Asked only after the cheaper checks, so the delegate is not consulted when the field already
    // has focus or cannot take it.
    if (auto d = delegate(); d && !d->textFieldShouldBeginEditing(*this))
        return false;
    return UIControl::becomeFirstResponder();
}

bool UITextField::resignFirstResponder() {
    if (!isFirstResponder())
        return true;
    if (auto d = delegate(); d && !d->textFieldShouldEndEditing(*this))
        return false;
    return UIControl::resignFirstResponder();
}

void UITextField::didBecomeFirstResponder() {
    // Set before anything else, because the delegate, the observers and the side view modes all
    // look at the editing state.
    m_editing = true;
    // This goes straight to the editor, so textFieldShouldClear is not asked. The text is already
    // empty when the delegate hears that editing began.
    if (m_clearsOnBeginEditing)
        m_editor.setText("");
    platform::KeyboardPresenter::shared().show(*this, m_inputView);
    if (auto d = delegate())
        d->textFieldDidBeginEditing(*this);
    sendActionsForControlEvents(UIControlEventEditingDidBegin);
    postNotification(UITextFieldTextDidBeginEditingNotification);
    setNeedsLayout();
    setNeedsDisplay();
}

void UITextField::didResignFirstResponder() {
    m_editing = false;
    // Text still being composed stays as it stands.
    if (m_editor.markedRange())
        m_editor.setSelectedRange(m_editor.selectedRange());
    platform::KeyboardPresenter::shared().hide();
    // Told after m_editing is off and any composition is settled, so a handler that reads the
    // field finds its finished state.
    if (auto d = delegate())
        d->textFieldDidEndEditing(*this);
    sendActionsForControlEvents(UIControlEventEditingDidEnd);
    postNotification(UITextFieldTextDidEndEditingNotification);
    setNeedsLayout();
    setNeedsDisplay();
}

void UITextField::handleTextInput(const platform::InputEvent& event) {
    m_editor.handleInput(event);
    // An event may move only the caret, which didChange does not cover, so the field is drawn
    // again after every event.
    setNeedsDisplay();
}

bool UITextField::allowChange(NSRange range, const std::string& replacement) {
    auto d = delegate();
    return !d || d->shouldChangeCharactersInRange(*this, range, replacement);
}

void UITextField::textDidChange() {
    sendActionsForControlEvents(UIControlEventEditingChanged);
    postNotification(UITextFieldTextDidChangeNotification);
    setNeedsLayout();
    setNeedsDisplay();
}

void UITextField::handleReturn() {
    // Without a delegate the event is sent. Focus is not given up here in either case.
    if (auto d = delegate(); d && !d->textFieldShouldReturn(*this))
        return;
    sendActionsForControlEvents(UIControlEventEditingDidEndOnExit);
}

void UITextField::clearText() {
    if (auto d = delegate(); d && !d->textFieldShouldClear(*this))
        return;
    m_editor.setText("");
    // Called by hand so that listeners hear of a clear as they do of typing. If the delegate then
    // refuses the focus below, the text stays cleared.
    textDidChange();
    if (!isFirstResponder())
        becomeFirstResponder();
}

void UITextField::postNotification(const char* name) {
    // shared_from_this needs the field to be owned by a shared_ptr whenever it posts.
    NSNotificationCenter::defaultCenter().postNotificationName(name, shared_from_this());
}

bool UITextField::canPerformAction(const std::string& action, const void*) const {
    NSRange selection = m_editor.selectedRange();
    // A secure field offers neither, so the hidden text is not put on the pasteboard in the clear.
    if (action == "copy:" || action == "cut:")
        return selection.length > 0 && !m_secure;
    if (action == "paste:")
        return m_editing && UIPasteboard::generalPasteboard().hasStrings();
    if (action == "selectAll:")
        return m_editor.length() > 0 && selection.length < m_editor.length();
    return false;
}

void UITextField::performAction(const std::string& action, const void*) {
    if (action == "copy:")
        m_editor.copy();
    else if (action == "cut:")
        m_editor.cut();
    else if (action == "paste:")
        m_editor.pasteFromPasteboard();
    else if (action == "selectAll:")
        m_editor.selectAll();
    setNeedsDisplay();
}

// Touches: a tap focuses the field, or places the caret when it has focus.
void UITextField::touchesEnded(const UITouchSet& touches, UIEvent* event) {
    // Read before the base call, whose targets may change the focus. The tap that gives focus must
    // not also count as one that places the caret.
    bool wasEditing = m_editing;
    UIControl::touchesEnded(touches, event);
    if (touches.empty() || !isEnabled())
        return;
    CGPoint p = touches.front()->locationInView(this);
    if (!CGRectContainsPoint(bounds(), p))
        return;
    if (!wasEditing) {
        becomeFirstResponder();
        return;
    }
    CGRect box = editingRectForBounds(bounds());
    platform::TextLayout layout(NSAttributedString(displayedText(), {{NSFontAttributeName, m_font}}), {});
    // The layout's middle height stands in for the touch's own, so a tap above or below the
    // letters still counts as on the line.
    long index = layout.characterIndexAtPoint(CGPointMake(p.x - box.origin.x, layout.size().height / 2));
    // A negative index means no character was hit, and the caret goes to the end.
    m_editor.setSelectedRange({index < 0 ? m_editor.length() : static_cast<unsigned long>(index), 0});
    setNeedsDisplay();
}

// Layout.

bool UITextField::shows(UITextFieldViewMode mode) const {
    // The answer follows m_editing, which is why both focus changes ask for a new layout.
    switch (mode) {
    case UITextFieldViewMode::Always:
        return true;
    case UITextFieldViewMode::WhileEditing:
        return m_editing;
    case UITextFieldViewMode::UnlessEditing:
        return !m_editing;
    default:
        return false;
    }
}

CGRect UITextField::leftViewRectForBounds(CGRect bounds) const {
    if (!m_leftView)
        return CGRectZero;
    // The view keeps the size its owner gave it and only its place is worked out: 20 points high
    // in a 44-point field puts it at 12.
    CGSize size = m_leftView->frame().size;
    return CGRectMake(bounds.origin.x, bounds.origin.y + (bounds.size.height - size.height) / 2, size.width,
                      size.height);
}

CGRect UITextField::rightViewRectForBounds(CGRect bounds) const {
    if (!m_rightView)
        return CGRectZero;
    CGSize size = m_rightView->frame().size;
    return CGRectMake(CGRectGetMaxX(bounds) - size.width,
                      bounds.origin.y + (bounds.size.height - size.height) / 2, size.width, size.height);
}

CGRect UITextField::clearButtonRectForBounds(CGRect bounds) const {
    // The button sits 6 points in from the edge, or from the right view while that shows. In a 200
    // by 30 field with no right view it starts at (175, 5.5).
    double right = CGRectGetMaxX(bounds) - 6;
    if (m_rightView && shows(m_rightViewMode))
        right -= m_rightView->frame().size.width;
    return CGRectMake(right - kClearButtonSize, bounds.origin.y + (bounds.size.height - kClearButtonSize) / 2,
                      kClearButtonSize, kClearButtonSize);
}

CGRect UITextField::textRectForBounds(CGRect bounds) const {
    // Each side takes the tightest limit and does not add them up. In a 200-point bordered field
    // with a 30-point left view and the clear button showing, left is the larger of 7 and 30,
    // right the smaller of 193 and 175, so the text gets 145 points.
    double inset = m_borderStyle == UITextBorderStyle::None ? 0 : kBorderInset;
    double left = bounds.origin.x + inset;
    double right = CGRectGetMaxX(bounds) - inset;
    if (m_leftView && shows(m_leftViewMode))
        left = std::max(left, CGRectGetMaxX(leftViewRectForBounds(bounds)));
    if (m_rightView && shows(m_rightViewMode))
        right = std::min(right, rightViewRectForBounds(bounds).origin.x);
    if (shows(m_clearButtonMode) && !m_editor.text().empty())
        right = std::min(right, clearButtonRectForBounds(bounds).origin.x);
    return CGRectMake(left, bounds.origin.y, std::max(0.0, right - left), bounds.size.height);
}

CGRect UITextField::editingRectForBounds(CGRect bounds) const {
    // The same box as for resting text, so the text does not jump when editing begins.
    return textRectForBounds(bounds);
}

CGRect UITextField::placeholderRectForBounds(CGRect bounds) const {
    return textRectForBounds(bounds);
}

void UITextField::layoutSubviews() {
    UIControl::layoutSubviews();
    auto place = [this](const std::shared_ptr<UIView>& view, bool shown, CGRect frame) {
        if (!view)
            return;
        if (!shown) {
            view->removeFromSuperview();
            return;
        }
        view->setFrame(frame);
        // A view already in place is not added again, so a layout pass leaves the order of the
        // subviews alone.
        if (view->superview().get() != this)
            addSubview(view);
    };
    place(m_leftView, shows(m_leftViewMode), leftViewRectForBounds(bounds()));
    place(m_rightView, shows(m_rightViewMode), rightViewRectForBounds(bounds()));
    // Must stay the same condition as in textRectForBounds, or the text would run under the button
    // or leave an empty gap for it.
    bool clear = shows(m_clearButtonMode) && !m_editor.text().empty();
    m_clearButton->setHidden(!clear);
    place(m_clearButton, clear, clearButtonRectForBounds(bounds()));
}

// Drawing.

std::string UITextField::displayedText() const {
    if (!m_secure)
        return m_editor.text();
    std::string bullets;
    // One bullet for each unit the editor counts, so an index into the real text is also the right
    // index into the bullets for the caret and the selection.
    for (unsigned long i = 0; i < m_editor.length(); ++i)
        bullets += kBullet;
    return bullets;
}

void UITextField::drawBorder(CGRect rect) {
    CGContext* context = UIGraphicsGetCurrentContext();
    // A background image takes the place of the border style altogether.
    if (m_background) {
        m_background->drawInRect(rect);
        return;
    }
    switch (m_borderStyle) {
    case UITextBorderStyle::Line:
        context->setStrokeColor(UIColor::blackColor());
        context->setLineWidth(1);
        // A stroke is centred on its path, so moving the path in by half a point keeps the whole
        // 1-point line inside the field.
        context->strokeRect(CGRectInset(rect, 0.5, 0.5));
        break;
    case UITextBorderStyle::Bezel:
        context->setStrokeColor(UIColor::colorWithWhite(0.5, 1));
        context->setLineWidth(1);
        context->strokeRect(CGRectInset(rect, 0.5, 0.5));
        break;
    case UITextBorderStyle::RoundedRect:
        context->setFillColor(UIColor::whiteColor());
        context->setStrokeColor(UIColor::colorWithWhite(0.8, 1));
        context->setLineWidth(1);
        context->beginPath();
        context->addRoundedRect(CGRectInset(rect, 0.5, 0.5), 5);
        context->drawPath(kCGPathFillStroke);
        break;
    default:
        break;
    }
}

void UITextField::drawRect(CGRect) {
    CGContext* context = UIGraphicsGetCurrentContext();
    if (!context)
        return;
    drawBorder(bounds());
    CGRect box = m_editing ? editingRectForBounds(bounds()) : textRectForBounds(bounds());
    bool empty = m_editor.text().empty();
    // An empty field being edited goes on, since it still needs its caret.
    if (empty && !m_editing && m_placeholder.empty())
        return;
    // The shown part of a long text starts at a code point a little before the caret.
    unsigned long start = 0;
    // The placeholder stays visible during editing until there is text, and is never turned into
    // bullets.
    std::string shown = empty ? m_placeholder : displayedText();
    NSRange selection = m_editor.selectedRange();
    auto marked = m_editor.markedRange();
    if (!empty && m_editor.length() > kShownUnits) {
        unsigned long caret = std::min(selection.location, m_editor.length() - kShownUnits);
        start = caret > kShownUnits / 2 ? caret - kShownUnits / 2 : 0;
        size_t from = platform::Utf16::byteOffset(shown, start);
        // Going to a byte and back makes start agree with the place where the string is really
        // cut, which shift relies on.
        start = platform::Utf16::indexOfByte(shown, from);
        shown = shown.substr(from, platform::Utf16::byteOffset(shown, start + kShownUnits) - from);
    }
    // Moves a range of the whole text into the shown part, cutting off what lies before it: with
    // start at 2500, location 2400 and length 200 become 0 and 100.
    auto shift = [start](NSRange r) {
        unsigned long a = r.location > start ? r.location - start : 0;
        unsigned long b = r.location + r.length > start ? r.location + r.length - start : 0;
        return NSRange{a, b - a};
    };
    UIColor color = empty ? UIColor::colorWithWhite(0.7, 1) : m_textColor;
    NSAttributedString text(shown, {{NSFontAttributeName, m_font}, {NSForegroundColorAttributeName, color}});
    platform::TextLayout::Options options;
    options.alignment = m_alignment;
    platform::TextLayout layout(text, options);
    double width = layout.size().width;
    double x = box.origin.x;
    // The measured width places the line in the box: 100 points of text in a box of 180 move right
    // by 40 when centred and by 80 when right-aligned. Wider text gets a negative move and hangs
    // out on the left.
    if (m_alignment == NSTextAlignment::Center)
        x += (box.size.width - width) / 2;
    else if (m_alignment == NSTextAlignment::Right)
        x += box.size.width - width;
    if (m_editing && !empty) {
        // Keep the caret in view: long text slides left.
        double caretX =
            layout.caretRectForIndex(shift({selection.location + selection.length, 0}).location).origin.x;
        // With a box from 0 to 100 and the caret 150 into the text, x becomes -52 and the caret
        // stands at 98, two points inside the edge. The outer max serves the other side:
        // right-aligned text of 150 with its caret at 0 would start at -50, and is brought back to
        // 0.
        x = std::max(std::min(x, CGRectGetMaxX(box) - 2 - caretX), box.origin.x - caretX);
    }
    CGPoint origin{x, box.origin.y + (box.size.height - layout.size().height) / 2};
    context->saveGState();
    // Text that has slid or is too long must not paint over the border or the side views; the
    // saved state is restored at the end.
    context->clipToRect(box);
    if (m_editing && !empty)
        platform::EditableTextPainter::drawSelection(*context, layout, shift(selection), origin, -1);
    // Drawn after the selection, so the highlight lies under the letters, and before the caret and
    // the composing marks, which go on top.
    layout.draw(*context, origin);
    if (m_editing) {
        // With no text the layout holds the placeholder, so the caret goes to its start.
        NSRange caretRange = empty ? NSRange{0, 0} : shift(selection);
        std::optional<NSRange> shownMark;
        if (marked)
            shownMark = shift(*marked);
        platform::EditableTextPainter::drawCaretAndMarks(*context, layout, caretRange, shownMark, origin, -1);
    }
    context->restoreGState();
}
