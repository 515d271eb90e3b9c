/*
 * Keeps the placeholder text and user data its host sets and hands the same values back by
 * reference, while the delegate it is offered is dropped. It refuses to become first responder, so
 * a caller asking for the keyboard gets false.
 */
#pragma once

#include "app/neighbours/IVLChatInputView.h"
#include "platform/ui/UIView.h"

// Stands for the chat input bar: it keeps what it is given and never takes the keyboard.
class VLPlaceholderChatInputView : public UIView, public IVLChatInputView {
public:
    explicit VLPlaceholderChatInputView(CGRect frame) : UIView(frame) {}
    void setDelegate(std::weak_ptr<VLChatInputViewDelegate>) override {}
    const std::string& placeholder() const override { return m_placeholder; }
    void setPlaceholder(const std::string& placeholder) override { m_placeholder = placeholder; }
    const nlohmann::json& userDataInfo() const override { return m_userDataInfo; }
    void setUserDataInfo(nlohmann::json info) override { m_userDataInfo = std::move(info); }
    // Nothing here writes m_text, so this is always the empty string.
    const std::string& getInputText() const override { return m_text; }
    bool becomeFirstResponder() override { return false; }
    bool resignFirstResponder() override { return UIView::resignFirstResponder(); }

private:
    std::string m_placeholder;
    std::string m_text;
    nlohmann::json m_userDataInfo;
};
