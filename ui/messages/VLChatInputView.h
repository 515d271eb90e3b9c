#pragma once

#include "app/neighbours/IVLChatInputView.h"
#include "platform/ui/UIView.h"
#include "ui/Common/Views/JxFaceView.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>

class UIButton;
class UITextField;
struct NSNotification;

// The one-line input bar of private chats, comments, replies and room chat:
// a cancel button, a face button and a text field whose input is either the
// keyboard or the face panel. The bar rides on top of whichever input is up
// (it reacts to every keyboard of the app, as the screens that embed it
// expect) and goes back to where it was made when the input goes away. It
// refuses empty texts and hands an accepted one to its delegate. Owners make
// it 50 points high and as wide as the screen, in a view covering the screen.
class VLChatInputView : public UIView, public JxFaceViewDelegate, public IVLChatInputView {
public:
    static constexpr double kMoveDuration = 0.3;
    static constexpr const char* kEmptyText = "请输入要发出的内容";
    static constexpr const char* kOnlySpaces = "请输入要发出的内容,内容不能全为空格";

    explicit VLChatInputView(CGRect frame);
    ~VLChatInputView() override;

    void setDelegate(std::weak_ptr<VLChatInputViewDelegate> delegate) override {
        m_delegate = std::move(delegate);
    }
    std::shared_ptr<VLChatInputViewDelegate> delegate() const { return m_delegate.lock(); }
    // The owner's context for the text being written; the bar never reads it.
    const nlohmann::json& userDataInfo() const override { return m_userDataInfo; }
    void setUserDataInfo(nlohmann::json info) override { m_userDataInfo = std::move(info); }
    const std::string& placeholder() const override;
    void setPlaceholder(const std::string& placeholder) override;

    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    const std::string& getInputText() const override;
    void setInputText(const std::string& text);

    // The face panel's operations.
    void selectedFace(const std::string& code) override;
    void deleteFace() override;
    void sendMessage() override;

    // The buttons' actions.
    void cancelBtnClick();
    void faceBtnClick();
    // The text field's questions.
    bool textFieldShouldReturn();
    bool textFieldShouldBeginEditing();

    bool isFaceMode() const;
    UIButton* cancelButton() const { return m_cancelButton.get(); }
    UIButton* faceButton() const { return m_faceButton.get(); }
    UITextField* textField() const { return m_textField.get(); }
    JxFaceView* faceBoard() const { return m_faceBoard.get(); }
    double oldTop() const { return m_oldTop; }

    // What the face panel's delete does to a text with the cursor at a
    // position (UTF-16 units): the face code or the one character before the
    // cursor goes, and the cursor stands where it was. Nothing when the text
    // is empty or the cursor at its start.
    struct Deletion {
        std::string text;
        unsigned long cursor = 0;
    };
    static std::optional<Deletion> deletingBefore(const std::string& text, unsigned long cursor);

private:
    class Relay;

    void keyboardWillShow(const NSNotification& note);
    void keyboardWillHide();
    void showFaceImages(bool faceMode);
    void accept();

    std::shared_ptr<Relay> m_relay;
    std::shared_ptr<JxFaceView> m_faceBoard;
    std::shared_ptr<UIButton> m_cancelButton;
    std::shared_ptr<UIButton> m_faceButton;
    std::shared_ptr<UITextField> m_textField;
    bool m_changTextFiledInput = false;
    double m_oldTop = 0;
    std::weak_ptr<VLChatInputViewDelegate> m_delegate;
    nlohmann::json m_userDataInfo;
};
