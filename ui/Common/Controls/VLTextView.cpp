#include "ui/Common/Controls/VLTextView.h"

#include "ui/Common/Category/RectFunctions.h"

#include "platform/graphics/Utf16.h"
#include "platform/ui/UILabel.h"

#include <cinttypes>
#include <cstdio>

namespace {

constexpr double kCounterHeight = 20;
constexpr double kCounterBottomMargin = 2;
constexpr double kPlaceholderInset = 5;
constexpr double kPlaceholderHeight = 20;
constexpr double kLabelFontSize = 12;

// Line feeds, and the other breaks desktop clipboards carry and the text
// layout would break lines at: carriage returns and the Unicode line and
// paragraph separators.
std::string withoutLineBreaks(const std::string& text) {
    static const std::string kLineSeparator = "\u2028";
    static const std::string kParagraphSeparator = "\u2029";
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        if (text[i] == '\n' || text[i] == '\r') {
            ++i;
        } else if (text.compare(i, 3, kLineSeparator) == 0 || text.compare(i, 3, kParagraphSeparator) == 0) {
            i += 3;
        } else {
            out += text[i++];
        }
    }
    return out;
}

std::string counterText(unsigned long length, int64_t limit) {
    char text[48];
    std::snprintf(text, sizeof text, "%lu/%" PRId64, length, limit);
    return text;
}

} // namespace

// The inner text view holds its delegate weakly; this member object stands
// for the wrapper, which cannot hand out a reference to itself while it is
// being made.
class VLTextView::Forwarder : public UITextViewDelegate {
public:
    explicit Forwarder(VLTextView* owner) : m_owner(owner) {}
    bool textViewShouldBeginEditing(UITextView& v) override { return m_owner->textViewShouldBeginEditing(v); }
    bool textViewShouldEndEditing(UITextView& v) override { return m_owner->textViewShouldEndEditing(v); }
    void textViewDidBeginEditing(UITextView& v) override { m_owner->textViewDidBeginEditing(v); }
    void textViewDidEndEditing(UITextView& v) override { m_owner->textViewDidEndEditing(v); }
    bool shouldChangeTextInRange(UITextView& v, NSRange range, const std::string& text) override {
        return m_owner->shouldChangeTextInRange(v, range, text);
    }
    void textViewDidChange(UITextView& v) override { m_owner->textViewDidChange(v); }

private:
    VLTextView* m_owner;
};

VLTextView::VLTextView(CGRect frame) : UIView(frame), m_orginBounds(bounds()) {
    m_textView = std::make_shared<UITextView>(bounds());
    m_textView->setBackgroundColor(UIColor::clearColor());
    m_textView->setReturnKeyType(UIReturnKeyType::Done);
    m_textView->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    m_forwarder = std::make_shared<Forwarder>(this);
    m_textView->setTextViewDelegate(m_forwarder);
    m_font = m_textView->font();
    m_textColor = m_textView->textColor();
    addSubview(m_textView);
    setBackgroundColor(UIColor::clearColor());
}

VLTextView::~VLTextView() {
    m_textView->setTextViewDelegate({});
}

std::string VLTextView::text() const {
    return m_textView->text();
}

void VLTextView::setText(const std::string& text) {
    m_textView->setText(text);
    textViewDidChange(*m_textView);
}

void VLTextView::setFont(const UIFont& font) {
    if (font == m_font)
        return;
    m_font = font;
    m_textView->setFont(font);
}

void VLTextView::setTextColor(const UIColor& color) {
    if (color == m_textColor)
        return;
    m_textColor = color;
    m_textView->setTextColor(color);
}

void VLTextView::setEnable(bool enable) {
    m_textView->setEditable(enable);
}

void VLTextView::setPlaceholder(const std::string& placeholder) {
    if (placeholder == m_placeholder)
        return;
    m_placeholder = placeholder;
    if (!m_placeHolderLabel)
        addPlaceHolderLabel();
    m_placeHolderLabel->setText(placeholder);
}

void VLTextView::setCharNumLimits(int64_t limit) {
    m_charNumLimits = limit;
    if (limit > 0) {
        if (!m_charCountLabel)
            addCharCountLabel();
        m_charCountLabel->setHidden(false);
    } else if (m_charCountLabel) {
        m_charCountLabel->setHidden(true);
    }
    setNeedsLayout();
}

// Sits inside the text view so that it lies on the first line of the text.
void VLTextView::addPlaceHolderLabel() {
    m_placeHolderLabel = std::make_shared<UILabel>(CGRectMake(kPlaceholderInset, kPlaceholderInset,
                                                              bounds().size.width - 2 * kPlaceholderInset,
                                                              kPlaceholderHeight));
    m_placeHolderLabel->setFont(UIFont::systemFontOfSize(kLabelFontSize));
    m_placeHolderLabel->setTextColor(UIColor::lightGrayColor());
    m_placeHolderLabel->setBackgroundColor(std::nullopt);
    m_placeHolderLabel->setHidden(!m_textView->text().empty());
    m_textView->addSubview(m_placeHolderLabel);
}

void VLTextView::addCharCountLabel() {
    m_charCountLabel = std::make_shared<UILabel>();
    m_charCountLabel->setTextAlignment(NSTextAlignment::Right);
    m_charCountLabel->setFont(UIFont::systemFontOfSize(kLabelFontSize));
    m_charCountLabel->setTextColor(UIColor::lightGrayColor());
    m_charCountLabel->setBackgroundColor(std::nullopt);
    m_charCountLabel->setText(counterText(0, m_charNumLimits));
    addSubview(m_charCountLabel);
}

bool VLTextView::becomeFirstResponder() {
    UIView::becomeFirstResponder();
    m_textView->becomeFirstResponder();
    return true;
}

// The inner view keeps to the bounds the wrapper was made with, less the
// counter's strip, so the text never runs under the counter.
void VLTextView::layoutSubviews() {
    UIView::layoutSubviews();
    const CGRect b = bounds();
    if (m_charCountLabel)
        m_charCountLabel->setFrame(RectInsideBottom(b, kCounterHeight, kCounterBottomMargin));
    if (m_placeHolderLabel)
        m_placeHolderLabel->setFrame(
            CGRectMake(kPlaceholderInset, kPlaceholderInset, b.size.width, kPlaceholderHeight));
    if (!m_charCountLabel || m_charCountLabel->isHidden())
        m_textView->setFrame(m_orginBounds);
    else
        m_textView->setFrame(RectInsideTop(
            m_orginBounds,
            static_cast<float>(m_orginBounds.size.height - m_charCountLabel->frame().size.height), 0));
}

bool VLTextView::textViewShouldBeginEditing(UITextView& textView) {
    auto d = delegate();
    return !d || d->textViewShouldBeginEditing(textView);
}

bool VLTextView::textViewShouldEndEditing(UITextView& textView) {
    auto d = delegate();
    return !d || d->textViewShouldEndEditing(textView);
}

void VLTextView::textViewDidBeginEditing(UITextView& textView) {
    if (auto d = delegate())
        d->textViewDidBeginEditing(textView);
}

void VLTextView::textViewDidEndEditing(UITextView& textView) {
    if (auto d = delegate())
        d->textViewDidEndEditing(textView);
}

// At the limit, a change that would lengthen the text is refused without
// asking the delegate. Below it anything goes through, even a paste that
// overshoots: the change handling cuts it.
bool VLTextView::shouldChangeTextInRange(UITextView& textView, NSRange range, const std::string& text) {
    if (m_charNumLimits > 0) {
        const auto length = static_cast<int64_t>(platform::Utf16::length(textView.text()));
        if (length >= m_charNumLimits && platform::Utf16::length(text) > range.length)
            return false;
    }
    auto d = delegate();
    return !d || d->shouldChangeTextInRange(textView, range, text);
}

// The first limit units; a character whose two units the cut would split goes.
std::string VLTextView::limited(const std::string& text) const {
    const auto limit = static_cast<unsigned long>(m_charNumLimits);
    size_t end = platform::Utf16::byteOffset(text, limit);
    if (platform::Utf16::indexOfByte(text, end) > limit) {
        // The offset landed after a pair; step back over its four bytes.
        end -= 4;
    }
    return text.substr(0, end);
}

void VLTextView::textViewDidChange(UITextView& textView) {
    std::string text = withoutLineBreaks(textView.text());
    // A composition still pending may run past the limit; its commit is cut.
    if (m_charNumLimits > 0 && !textView.markedTextRange() &&
        static_cast<int64_t>(platform::Utf16::length(text)) > m_charNumLimits)
        text = limited(text);
    if (text != textView.text())
        textView.setText(text);
    const unsigned long length = platform::Utf16::length(text);
    if (m_charCountLabel)
        m_charCountLabel->setText(counterText(length, m_charNumLimits));
    if (m_placeHolderLabel)
        m_placeHolderLabel->setHidden(length > 0);
    if (auto d = delegate())
        d->textViewDidChange(textView);
}
