#pragma once

#include "platform/graphics/CGGeometry.h"
#include "platform/ui/InputEvent.h"

#include <functional>
#include <optional>
#include <string>

namespace platform {

// The text, selection and composition of one editable view, with positions in
// UTF-16 code units as the platform counts them. Every change the person makes
// (typing, a committed composition, a deletion, a paste) is first offered to
// shouldChange with the range it replaces; composing shows marked text without
// asking, and its commit is asked once for the whole marked range.
class TextEditor {
public:
    std::function<bool(NSRange range, const std::string& replacement)> shouldChange;
    std::function<void()> didChange;
    // Filters typed (not pasted) text, e.g. digits only; null keeps everything.
    std::function<std::string(const std::string&)> typingFilter;

    const std::string& text() const { return m_text; }
    unsigned long length() const { return m_length; }
    // Replaces everything without asking; the caret goes to the end.
    void setText(const std::string& text);

    NSRange selectedRange() const { return m_selection; }
    // Clamped to the text; a position inside a surrogate pair moves before it.
    void setSelectedRange(NSRange range);
    std::optional<NSRange> markedRange() const { return m_marked; }
    std::string textInRange(NSRange range) const;
    std::string selectedText() const { return textInRange(m_selection); }

    // A person typing (or pasting) text over the selection or the marked text.
    // False when refused; the text is then as it was before composing began.
    bool insertText(const std::string& text);
    bool paste(const std::string& text);
    // Composition: the composed text replaces the marked text (or the
    // selection) and stays marked; an empty text ends composing.
    void setMarkedText(const std::string& text);
    // The selection, else the character (a whole grapheme) before the caret.
    bool deleteBackward();
    void selectAll();
    // Editing keys: backspace, delete, arrows, home/end, select all, and
    // copy, cut and paste with the general pasteboard.
    void handleKey(int keyCode, unsigned modifiers);
    // Typed text, composition and keys from the host. Return goes to onReturn
    // when set (a one-line field), else it types a new line.
    void handleInput(const InputEvent& event);
    std::function<void()> onReturn;

    void copy() const;
    void cut();
    bool pasteFromPasteboard();

private:
    // marks: the replacement is composed text and stays marked.
    bool replace(NSRange range, const std::string& replacement, bool ask, bool marks = false);
    std::string validated(const std::string& text, const char* what) const;
    unsigned long previousBoundary(unsigned long index) const;
    unsigned long nextBoundary(unsigned long index) const;
    void moveCaret(unsigned long to, bool extend);
    void handleShortcut(int keyCode);

    std::string m_text;
    unsigned long m_length = 0;
    NSRange m_selection{0, 0};
    unsigned long m_anchor = 0; // where a shift-extended selection started
    std::optional<NSRange> m_marked;
};

} // namespace platform
