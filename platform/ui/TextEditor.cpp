/*
 * Edits one UTF-8 string whose positions are counted in UTF-16 units, turning them into byte
 * offsets at each change. Host events enter at handleInput and go on to insertText, setMarkedText
 * or handleKey. Typing, pasting, composing and deleting all end in replace, which changes the
 * text, caches the new length, collapses the selection to a caret and calls didChange; setText
 * alone bypasses it. Both reset selection, anchor and marked range along with the text, as old
 * positions would no longer fit it.
 */
#include "platform/ui/TextEditor.h"

#include "platform/graphics/GraphicsLog.h"
#include "platform/graphics/Utf16.h"
#include "platform/ui/UIPasteboard.h"

#include <unicode/brkiter.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>

namespace platform {

namespace {

// Pastes this long are kept whole, but are worth a line in the log: a field
// showing them lays out a very long line.
constexpr unsigned long kLongPaste = 10000;

// The iterator keeps a reference to the text, so both live together.
struct Graphemes {
    icu::UnicodeString text;
    std::unique_ptr<icu::BreakIterator> it;
};

// Null when ICU cannot build the iterator; callers then step by one unit. The struct sits on the
// heap so that the text keeps its address when the pointer is handed on.
std::unique_ptr<Graphemes> graphemes(const std::string& text) {
    UErrorCode status = U_ZERO_ERROR;
    auto g = std::make_unique<Graphemes>();
    g->text = icu::UnicodeString::fromUTF8(text);
    g->it.reset(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status) || !g->it)
        return nullptr;
    g->it->setText(g->text);
    return g;
}

} // namespace

// Neither shouldChange nor didChange hears of this, and a pending composition is dropped with the
// old text.
void TextEditor::setText(const std::string& text) {
    m_text = validated(text, "set");
    m_length = Utf16::length(m_text);
    m_marked.reset();
    m_selection = {m_length, 0};
    m_anchor = m_length;
}

std::string TextEditor::validated(const std::string& text, const char* what) const {
    std::string valid = Utf16::makeValid(text);
    if (valid != text)
        GraphicsLog::warn(std::string("text input: invalid UTF-8 in ") + what + " text, replaced");
    return valid;
}

void TextEditor::setSelectedRange(NSRange range) {
    // Checks an index by a round trip through bytes. In an "a" followed by a four-byte emoji
    // (three units), index 2 lies inside the pair: its byte offset is 5, which maps back to 3, so
    // the result is 1.
    auto snap = [this](unsigned long index) {
        index = std::min(index, m_length);
        // Inside a surrogate pair the byte offset lands after the pair.
        unsigned long back = Utf16::indexOfByte(m_text, Utf16::byteOffset(m_text, index));
        return back == index ? index : index - 1;
    };
    unsigned long start = snap(range.location);
    // The length is capped before the addition so that a huge one cannot wrap the sum. Should a
    // huge location still wrap it, the max below leaves an empty selection at start.
    unsigned long end = snap(range.location + std::min(range.length, m_length));
    m_selection = {start, std::max(start, end) - start};
    m_anchor = start;
}

std::string TextEditor::textInRange(NSRange range) const {
    size_t from = Utf16::byteOffset(m_text, range.location);
    size_t to = Utf16::byteOffset(m_text, range.location + range.length);
    return m_text.substr(from, to - from);
}

bool TextEditor::replace(NSRange range, const std::string& replacement, bool ask, bool marks) {
    if (ask && shouldChange && !shouldChange(range, replacement))
        return false;
    size_t from = Utf16::byteOffset(m_text, range.location);
    size_t to = Utf16::byteOffset(m_text, range.location + range.length);
    m_text.replace(from, to - from, replacement);
    m_length = Utf16::length(m_text);
    unsigned long units = Utf16::length(replacement);
    unsigned long caret = range.location + units;
    m_selection = {caret, 0};
    m_anchor = caret;
    // Whoever hears of the change sees whether a composition is still pending.
    m_marked.reset();
    if (marks && units > 0)
        m_marked = NSRange{range.location, units};
    // Called last, when text, length, caret and marked range already agree, since the callback may
    // read them.
    if (didChange)
        didChange();
    return true;
}

bool TextEditor::insertText(const std::string& text) {
    std::string typed = validated(text, "typed");
    if (typingFilter)
        typed = typingFilter(typed);
    NSRange range = m_marked.value_or(m_selection);
    // Empty text over an empty range changes nothing, so nobody is asked. Over a selection or a
    // composition it goes on and deletes that range.
    if (typed.empty() && range.length == 0 && !m_marked)
        return false;
    bool accepted = replace(range, typed, true);
    if (!accepted && m_marked) {
        // A refused commit takes the composed text away, back to the text before it.
        replace(range, "", false);
    }
    m_marked.reset();
    return accepted;
}

bool TextEditor::paste(const std::string& text) {
    std::string pasted = validated(text, "pasted");
    unsigned long units = Utf16::length(pasted);
    if (units > kLongPaste)
        GraphicsLog::warn("text input: a paste of " + std::to_string(units) + " characters");
    // Only the mark is dropped: the composed text stays as ordinary text, and the paste goes to
    // the selection.
    m_marked.reset();
    return replace(m_selection, pasted, true);
}

// Each call carries the whole composition so far. With the caret at 3, "k" is marked as {3, 1};
// "ka" then replaces that range and is marked as {3, 2}.
void TextEditor::setMarkedText(const std::string& text) {
    std::string composed = validated(text, "composed");
    NSRange range = m_marked.value_or(m_selection);
    replace(range, composed, false, true);
}

unsigned long TextEditor::previousBoundary(unsigned long index) const {
    if (index == 0)
        return 0;
    auto it = graphemes(m_text);
    if (!it)
        return index - 1;
    int32_t before = it->it->preceding(static_cast<int32_t>(index));
    return before == icu::BreakIterator::DONE ? 0 : static_cast<unsigned long>(before);
}

unsigned long TextEditor::nextBoundary(unsigned long index) const {
    if (index >= m_length)
        return m_length;
    auto it = graphemes(m_text);
    if (!it)
        return index + 1;
    int32_t after = it->it->following(static_cast<int32_t>(index));
    return after == icu::BreakIterator::DONE ? m_length : static_cast<unsigned long>(after);
}

bool TextEditor::deleteBackward() {
    if (m_marked) {
        // Backspace while composing shortens the composition, as input methods expect.
        return false;
    }
    NSRange range = m_selection;
    if (range.length == 0) {
        unsigned long start = previousBoundary(range.location);
        range = {start, range.location - start};
    }
    if (range.length == 0)
        return false;
    return replace(range, "", true);
}

void TextEditor::selectAll() {
    m_selection = {0, m_length};
    m_anchor = 0;
}

// Extending leaves the anchor alone: with the anchor at 5, moving to 3 selects {3, 2}, and a later
// move to 7 selects {5, 2}.
void TextEditor::moveCaret(unsigned long to, bool extend) {
    if (!extend) {
        m_selection = {to, 0};
        m_anchor = to;
        return;
    }
    unsigned long start = std::min(m_anchor, to);
    m_selection = {start, std::max(m_anchor, to) - start};
}

void TextEditor::handleKey(int keyCode, unsigned modifiers) {
    if (m_marked)
        return; // the input method owns the keys while it composes
    bool shift = modifiers & Modifier::Shift;
    // The moving end is the one away from the anchor. With the anchor at 5 and {3, 2} selected it
    // is 3, so Shift with Right shrinks the selection to {4, 1} in plain letters.
    unsigned long caret =
        m_selection.location == m_anchor ? m_selection.location + m_selection.length : m_selection.location;
    switch (keyCode) {
    case Key::Backspace:
        deleteBackward();
        break;
    case Key::Delete: {
        NSRange range = m_selection;
        if (range.length == 0)
            range.length = nextBoundary(range.location) - range.location;
        if (range.length)
            replace(range, "", true);
        break;
    }
    case Key::Left:
        // Without Shift an existing selection collapses to its left edge, and the caret goes no
        // further.
        moveCaret(!shift && m_selection.length ? m_selection.location : previousBoundary(caret), shift);
        break;
    case Key::Right:
        moveCaret(!shift && m_selection.length ? m_selection.location + m_selection.length
                                               : nextBoundary(caret),
                  shift);
        break;
    case Key::Home:
    case Key::Up:
        moveCaret(0, shift);
        break;
    case Key::End:
    case Key::Down:
        moveCaret(m_length, shift);
        break;
    default:
        if (modifiers & Modifier::Ctrl)
            handleShortcut(keyCode);
        break;
    }
}

void TextEditor::handleShortcut(int keyCode) {
    switch (keyCode) {
    case 'a':
        selectAll();
        break;
    case 'c':
        copy();
        break;
    case 'x':
        cut();
        break;
    case 'v':
        pasteFromPasteboard();
        break;
    default:
        break;
    }
}

void TextEditor::handleInput(const InputEvent& event) {
    switch (event.type) {
    case InputEvent::Type::Text:
        insertText(event.text);
        break;
    case InputEvent::Type::TextEditing:
        setMarkedText(event.text);
        break;
    case InputEvent::Type::KeyDown:
        // While composing, Return goes to handleKey, which ignores it, so it neither calls
        // onReturn nor breaks the line.
        if (event.keyCode == Key::Return && !m_marked) {
            if (onReturn)
                onReturn();
            else
                insertText("\n");
        } else {
            handleKey(event.keyCode, event.modifiers);
        }
        break;
    default:
        break;
    }
}

void TextEditor::copy() const {
    if (m_selection.length)
        UIPasteboard::generalPasteboard().setString(selectedText());
}

void TextEditor::cut() {
    if (!m_selection.length)
        return;
    // Taken first because replace collapses the selection; the pasteboard is written only once the
    // deletion was accepted.
    std::string taken = selectedText();
    if (replace(m_selection, "", true))
        UIPasteboard::generalPasteboard().setString(taken);
}

bool TextEditor::pasteFromPasteboard() {
    std::string text = UIPasteboard::generalPasteboard().string();
    // An empty pasteboard must stop here, since pasting empty text would delete the selection.
    return !text.empty() && paste(text);
}

} // namespace platform
