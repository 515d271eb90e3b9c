/*
 * Declares a one-line editable text control and the interface its owner implements to allow,
 * refuse or follow editing. The text lives in a platform::TextEditor, and the control adds
 * appearance, side views, keyboard settings and focus handling around it. Callers address parts of
 * the text by UTF-16 offsets, through the position and range methods. The delegate is held weakly
 * and looked up at the time of use, so it can disappear while the field lives on.
 */
#pragma once

#include "platform/graphics/NSAttributedString.h"
#include "platform/ui/TextEditor.h"
#include "platform/ui/UIControl.h"
#include "platform/ui/UITextInput.h"

#include <memory>
#include <optional>
#include <string>

// The delegate below takes the field by reference, so the name has to be known before the class is
// defined. UIButton and UIImage are held here by shared_ptr alone, which works with incomplete
// types; code that uses their members must include their headers.
class UITextField;
class UIButton;
class UIImage;

enum class UITextBorderStyle { None, Line, Bezel, RoundedRect };
// One scale serves the left view, the right view and the clear button; shows() turns a mode into a
// yes or no.
enum class UITextFieldViewMode { Never, WhileEditing, UnlessEditing, Always };

extern const char* const UITextFieldTextDidBeginEditingNotification;
extern const char* const UITextFieldTextDidChangeNotification;
extern const char* const UITextFieldTextDidEndEditingNotification;

// Each method has a default body, so an implementer overrides just the ones it needs. The
// questions answer true by default, which means that an empty delegate restricts nothing.
class UITextFieldDelegate {
public:
    virtual ~UITextFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(UITextField&) { return true; }
    virtual void textFieldDidBeginEditing(UITextField&) {}
    virtual bool textFieldShouldEndEditing(UITextField&) { return true; }
    virtual void textFieldDidEndEditing(UITextField&) {}
    // range in UTF-16 code units of the current text.
    virtual bool shouldChangeCharactersInRange(UITextField&, NSRange, const std::string&) { return true; }
    virtual bool textFieldShouldClear(UITextField&) { return true; }
    virtual bool textFieldShouldReturn(UITextField&) { return true; }
};

// One line of editable text. A tap makes it first responder (the keyboard
// panel slides in); typing, composition and editing keys come from the host
// through the first responder; each change is offered to the delegate first.
class UITextField : public UIControl {
public:
    explicit UITextField(CGRect frame = CGRectZero);
    ~UITextField() override;

    // A reference, not a copy: take a copy to keep the old text across an edit. Its size() counts
    // chars, not UTF-16 units, so don't use it as a text position.
    const std::string& text() const { return m_editor.text(); }
    void setText(const std::string& text);
    const std::string& placeholder() const { return m_placeholder; }
    void setPlaceholder(const std::string& placeholder);
    const UIFont& font() const { return m_font; }
    void setFont(const UIFont& font);
    const UIColor& textColor() const { return m_textColor; }
    void setTextColor(const UIColor& color);
    NSTextAlignment textAlignment() const { return m_alignment; }
    void setTextAlignment(NSTextAlignment alignment);
    UITextBorderStyle borderStyle() const { return m_borderStyle; }
    void setBorderStyle(UITextBorderStyle style);
    std::shared_ptr<UIImage> background() const { return m_background; }
    void setBackground(std::shared_ptr<UIImage> image);

    std::shared_ptr<UIView> leftView() const { return m_leftView; }
    void setLeftView(std::shared_ptr<UIView> view);
    UITextFieldViewMode leftViewMode() const { return m_leftViewMode; }
    void setLeftViewMode(UITextFieldViewMode mode);
    std::shared_ptr<UIView> rightView() const { return m_rightView; }
    void setRightView(std::shared_ptr<UIView> view);
    UITextFieldViewMode rightViewMode() const { return m_rightViewMode; }
    void setRightViewMode(UITextFieldViewMode mode);
    UITextFieldViewMode clearButtonMode() const { return m_clearButtonMode; }
    void setClearButtonMode(UITextFieldViewMode mode);
    bool clearsOnBeginEditing() const { return m_clearsOnBeginEditing; }
    // Just stores the flag: text already in the field is not touched by this call.
    void setClearsOnBeginEditing(bool on) { m_clearsOnBeginEditing = on; }

    bool isSecureTextEntry() const { return m_secure; }
    void setSecureTextEntry(bool on);
    UIKeyboardType keyboardType() const { return m_keyboardType; }
    // This setter and the two like it below only record the value; they trigger neither a redraw
    // nor a change to a keyboard panel that is already up.
    void setKeyboardType(UIKeyboardType type) { m_keyboardType = type; }
    UIReturnKeyType returnKeyType() const { return m_returnKeyType; }
    void setReturnKeyType(UIReturnKeyType type) { m_returnKeyType = type; }
    UITextAutocorrectionType autocorrectionType() const { return m_autocorrection; }
    void setAutocorrectionType(UITextAutocorrectionType type) { m_autocorrection = type; }
    // Shown in place of the keyboard panel; takes effect when editing begins
    // (a focused field resigns and becomes first responder again to switch).
    std::shared_ptr<UIView> inputView() const { return m_inputView; }
    void setInputView(std::shared_ptr<UIView> view) { m_inputView = std::move(view); }

    // The field does not keep its delegate alive, so someone else must own it. Once that owner
    // lets go, delegate() returns null, and callers have to test the result before using it.
    void setDelegate(std::weak_ptr<UITextFieldDelegate> delegate) { m_delegate = std::move(delegate); }
    std::shared_ptr<UITextFieldDelegate> delegate() const { return m_delegate.lock(); }
    bool isEditing() const { return m_editing; }

    // The text input positions (UTF-16 offsets).
    UITextPosition beginningOfDocument() const { return {0}; }
    // The position after the last unit, not the last unit itself: a text of three units runs from
    // 0 to 3. In an empty text it equals beginningOfDocument().
    UITextPosition endOfDocument() const { return {m_editor.length()}; }
    UITextRange selectedTextRange() const;
    void setSelectedTextRange(const UITextRange& range);
    // The optional separates "no composition in progress" from a range that happens to be empty.
    std::optional<UITextRange> markedTextRange() const;
    // The offset is signed so that a step can go backwards, while a position is unsigned. Moving
    // by -3 from position 2 would give -1, which no UITextPosition can hold; the optional leaves
    // room for such a case.
    std::optional<UITextPosition> positionFromPosition(UITextPosition position, long offset) const;
    // Signed, so that a target lying before the start can be told from one lying after it.
    long offsetFromPosition(UITextPosition from, UITextPosition to) const;
    UITextRange textRangeFromPosition(UITextPosition from, UITextPosition to) const;
    std::string textInRange(const UITextRange& range) const;

    // Layout rectangles, overridable as on the platform.
    virtual CGRect textRectForBounds(CGRect bounds) const;
    // These methods get the bounds as an argument and are const, so an override should compute
    // from the rectangle it is given instead of the current bounds, and must not rely on changing
    // the field.
    virtual CGRect editingRectForBounds(CGRect bounds) const;
    virtual CGRect placeholderRectForBounds(CGRect bounds) const;
    virtual CGRect leftViewRectForBounds(CGRect bounds) const;
    virtual CGRect rightViewRectForBounds(CGRect bounds) const;
    virtual CGRect clearButtonRectForBounds(CGRect bounds) const;

    // Decides only whether focus can be gained. It is read at the moment of asking, so it does not
    // by itself end editing in a field that is disabled later.
    bool canBecomeFirstResponder() const override { return isEnabled(); }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    void handleTextInput(const platform::InputEvent& event) override;
    bool canPerformAction(const std::string& action, const void* sender) const override;
    void performAction(const std::string& action, const void* sender) override;

    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;
    void layoutSubviews() override;
    void drawRect(CGRect rect) override;

protected:
    // Hooks for after the focus has changed. Other code asks for focus through the public
    // becomeFirstResponder() and resignFirstResponder(), which can refuse.
    void didBecomeFirstResponder() override;
    void didResignFirstResponder() override;

private:
    bool shows(UITextFieldViewMode mode) const;
    // Takes the same range and replacement as the delegate's shouldChangeCharactersInRange, so the
    // range is in UTF-16 units of the text before the change.
    bool allowChange(NSRange range, const std::string& replacement);
    void textDidChange();
    void handleReturn();
    void clearText();
    // Returns a new string, unlike text(), so what is drawn can differ from what is stored without
    // altering the editor's content.
    std::string displayedText() const;
    void drawBorder(CGRect bounds);
    void postNotification(const char* name);

    // The single store of the text: text() and endOfDocument() read it directly, and no second
    // copy is kept among the members.
    platform::TextEditor m_editor;
    std::string m_placeholder;
    UIFont m_font = UIFont::systemFontOfSize(17);
    UIColor m_textColor = UIColor::blackColor();
    NSTextAlignment m_alignment = NSTextAlignment::Left;
    UITextBorderStyle m_borderStyle = UITextBorderStyle::None;
    std::shared_ptr<UIImage> m_background;
    std::shared_ptr<UIView> m_leftView;
    std::shared_ptr<UIView> m_rightView;
    UITextFieldViewMode m_leftViewMode = UITextFieldViewMode::Never;
    UITextFieldViewMode m_rightViewMode = UITextFieldViewMode::Never;
    UITextFieldViewMode m_clearButtonMode = UITextFieldViewMode::Never;
    std::shared_ptr<UIButton> m_clearButton;
    bool m_clearsOnBeginEditing = false;
    bool m_secure = false;
    UIKeyboardType m_keyboardType = UIKeyboardType::Default;
    UIReturnKeyType m_returnKeyType = UIReturnKeyType::Default;
    UITextAutocorrectionType m_autocorrection = UITextAutocorrectionType::Default;
    std::shared_ptr<UIView> m_inputView;
    std::weak_ptr<UITextFieldDelegate> m_delegate;
    // A flag of its own, not derived from first responder status, so code that changes focus has
    // to keep the two in step.
    bool m_editing = false;
};
