#pragma once

#include "platform/ui/UITextView.h"
#include "platform/ui/UIView.h"

#include <cstdint>
#include <memory>
#include <string>

class UILabel;

// The owner of a VLTextView hears the inner text view's events; each carries
// the inner view.
class VLTextViewDelegate : public UITextViewDelegate {};

// A short multi-line entry (a room notice, a family introduction): a grey
// placeholder while empty, no line breaks, and with a limit above 0 at most
// that many UTF-16 units with a "n/limit" counter in the bottom right corner.
class VLTextView : public UIView, public UITextViewDelegate {
public:
    explicit VLTextView(CGRect frame = CGRectZero);
    ~VLTextView() override;

    std::string text() const;
    // Handled like typed text: line breaks go, the limit cuts, the delegate hears of it.
    void setText(const std::string& text);
    const UIFont& font() const { return m_font; }
    void setFont(const UIFont& font);
    const UIColor& textColor() const { return m_textColor; }
    void setTextColor(const UIColor& color);
    void setEnable(bool enable);
    const std::string& placeholder() const { return m_placeholder; }
    void setPlaceholder(const std::string& placeholder);
    int64_t charNumLimits() const { return m_charNumLimits; }
    void setCharNumLimits(int64_t limit);
    std::shared_ptr<VLTextViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<VLTextViewDelegate> delegate) { m_delegate = std::move(delegate); }

    const std::shared_ptr<UITextView>& textView() const { return m_textView; }
    const std::shared_ptr<UILabel>& placeHolderLabel() const { return m_placeHolderLabel; }
    const std::shared_ptr<UILabel>& charCountLabel() const { return m_charCountLabel; }
    CGRect orginBounds() const { return m_orginBounds; }

    bool becomeFirstResponder() override;
    void layoutSubviews() override;

    // The inner text view's events.
    bool textViewShouldBeginEditing(UITextView& textView) override;
    bool textViewShouldEndEditing(UITextView& textView) override;
    void textViewDidBeginEditing(UITextView& textView) override;
    void textViewDidEndEditing(UITextView& textView) override;
    bool shouldChangeTextInRange(UITextView& textView, NSRange range, const std::string& text) override;
    void textViewDidChange(UITextView& textView) override;

private:
    class Forwarder;

    void addPlaceHolderLabel();
    void addCharCountLabel();
    std::string limited(const std::string& text) const;

    std::weak_ptr<VLTextViewDelegate> m_delegate;
    int64_t m_charNumLimits = 0;
    std::string m_placeholder;
    UIFont m_font;
    UIColor m_textColor;
    std::shared_ptr<UITextView> m_textView;
    std::shared_ptr<Forwarder> m_forwarder;
    std::shared_ptr<UILabel> m_placeHolderLabel;
    std::shared_ptr<UILabel> m_charCountLabel;
    CGRect m_orginBounds;
};
