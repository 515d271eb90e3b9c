/*
 * Declares a scrolling, multi-line text editor and its delegate, which also receives the scroll
 * view's calls. Text, selection and marked range stay in the editor member, while the view holds
 * style, keyboard settings and focus rules. Private callbacks connect the editor to the delegate,
 * and a separate content view calls back into the text view to be drawn.
 */
#pragma once

#include "platform/graphics/NSAttributedString.h"
#include "platform/ui/TextEditor.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UITextInput.h"

#include <memory>
#include <optional>
#include <string>

class UITextView;

extern const char* const UITextViewTextDidChangeNotification;

// Deriving from the scroll delegate lets one object serve both roles; setTextViewDelegate()
// registers it for both.
class UITextViewDelegate : public UIScrollViewDelegate {
public:
    virtual bool textViewShouldBeginEditing(UITextView&) { return true; }
    virtual void textViewDidBeginEditing(UITextView&) {}
    virtual bool textViewShouldEndEditing(UITextView&) { return true; }
    virtual void textViewDidEndEditing(UITextView&) {}
    // range in UTF-16 code units; return types a new line ("\n") through here.
    virtual bool shouldChangeTextInRange(UITextView&, NSRange, const std::string&) { return true; }
    virtual void textViewDidChange(UITextView&) {}
    // Sent after handled input that leaves a different selection; setSelectedRange() does not send
    // it, so a delegate may set the selection without being called back for that.
    virtual void textViewDidChangeSelection(UITextView&) {}
};

// Text of many lines, wrapped to the width and scrolled when taller than the
// view; editable like a text field (return types a new line).
class UITextView : public UIScrollView {
public:
    explicit UITextView(CGRect frame = CGRectZero);
    ~UITextView() override;

    const std::string& text() const { return m_editor.text(); }
    void setText(const std::string& text);
    const UIFont& font() const { return m_font; }
    void setFont(const UIFont& font);
    const UIColor& textColor() const { return m_textColor; }
    void setTextColor(const UIColor& color);
    NSTextAlignment textAlignment() const { return m_alignment; }
    void setTextAlignment(NSTextAlignment alignment);
    UIEdgeInsets textContainerInset() const { return m_textInset; }
    void setTextContainerInset(UIEdgeInsets inset);
    bool isEditable() const { return m_editable; }
    void setEditable(bool on);
    UIKeyboardType keyboardType() const { return m_keyboardType; }
    // The typing filter reads this value each time it runs, so a change affects the very next
    // typed text. Text set through setText() does not pass through this setting here.
    void setKeyboardType(UIKeyboardType type) { m_keyboardType = type; }
    UIReturnKeyType returnKeyType() const { return m_returnKeyType; }
    void setReturnKeyType(UIReturnKeyType type) { m_returnKeyType = type; }
    std::shared_ptr<UIView> inputView() const { return m_inputView; }
    // Only stored; it is passed to the keyboard presenter when the view gains focus.
    void setInputView(std::shared_ptr<UIView> view) { m_inputView = std::move(view); }

    NSRange selectedRange() const { return m_editor.selectedRange(); }
    void setSelectedRange(NSRange range);
    std::optional<UITextRange> markedTextRange() const;

    // Use this one to set the delegate. Setting just the base class delegate would leave the text
    // callbacks with the previous object.
    void setTextViewDelegate(std::weak_ptr<UITextViewDelegate> delegate);
    std::shared_ptr<UITextViewDelegate> textViewDelegate() const { return m_textDelegate.lock(); }

    // A read-only view never gains focus, and so shows no keyboard, caret or selection highlight,
    // but it can still scroll.
    bool canBecomeFirstResponder() const override { return m_editable; }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    void handleTextInput(const platform::InputEvent& event) override;
    bool canPerformAction(const std::string& action, const void* sender) const override;
    void performAction(const std::string& action, const void* sender) override;

    void layoutSubviews() override;
    void didMoveToSuperview() override;
    // What the text view draws; the content view calls it.
    void drawContent(CGRect rect);

protected:
    void didBecomeFirstResponder() override;
    void didResignFirstResponder() override;

private:
    bool allowChange(NSRange range, const std::string& replacement);
    void textDidChange();
    NSAttributedString attributedText() const;
    // For changes that may alter the height; a change of looks alone needs only a redraw of
    // m_content.
    void updateContent();
    void handleTap(CGPoint point);

    platform::TextEditor m_editor;
    UIFont m_font = UIFont::systemFontOfSize(12);
    UIColor m_textColor = UIColor::blackColor();
    NSTextAlignment m_alignment = NSTextAlignment::Left;
    // In the order top, left, bottom, right. The side values narrow the wrapping width, and the
    // top and bottom ones add to the content height.
    UIEdgeInsets m_textInset{8, 4, 8, 4};
    bool m_editable = true;
    UIKeyboardType m_keyboardType = UIKeyboardType::Default;
    UIReturnKeyType m_returnKeyType = UIReturnKeyType::Default;
    std::shared_ptr<UIView> m_inputView;
    // Typed as a plain UIView because its real class is local to the source file. The constructor
    // fills it, and the other methods rely on it not being null.
    std::shared_ptr<UIView> m_content;
    // Created in the constructor but attached in didMoveToSuperview(), so this member keeps it
    // alive in between.
    std::shared_ptr<UIGestureRecognizer> m_tap;
    // Kept beside the base class's delegate so that the text methods can be called without a cast.
    // It is weak, so each use locks it and checks for null.
    std::weak_ptr<UITextViewDelegate> m_textDelegate;
};
