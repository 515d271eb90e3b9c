#pragma once

#include "app/Base/BaseViewController.h"
#include "platform/ui/UITextField.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>

class NSTimer;
class RichTextLabel;
class UIButton;
class UIControl;
class UIScrollView;

// Creates an own account from a mobile number, a password and an SMS code,
// logs it in at once and hands the user to the personal information screen.
// A code may be asked for again only after a 60-second count-down. Main thread.
class VLRegisterViewController : public BaseViewController, public UITextFieldDelegate {
public:
    static constexpr const char* kValidateTitle = "获取验证码";
    static constexpr int kCountDownSeconds = 60;

    VLRegisterViewController();
    ~VLRegisterViewController() override;

    void viewDidLoad() override;

    void btnClick(UIControl& sender);
    // The error text of a field, or none when it passes.
    std::optional<std::string> checkTextField(const UITextField& field) const;
    bool handleValidateTextField(const UITextField& field) const;
    void textFieldValueChanged();
    void fetchValidateCodeWithMobile(const std::string& mobile);
    // The service's answer to the code request: its "msg" is the token the registration sends back.
    void validateCodeSent(const std::optional<nlohmann::json>& reply);
    void registerWithMobile(const std::string& mobile, const std::string& code, const std::string& nick,
                            const std::string& password);
    void login();
    void setValidateBtnTitle();
    void touchBackground();
    void backBtnItemClick() override;

    bool textFieldShouldReturn(UITextField& field) override;

    // The views as made (tests, scenes).
    const std::shared_ptr<UITextField>& nameField() const { return m_nameField; }
    const std::shared_ptr<UITextField>& passwordField() const { return m_passwordField; }
    const std::shared_ptr<UITextField>& confirmPasswordField() const { return m_confirmPasswordField; }
    const std::shared_ptr<UITextField>& validateField() const { return m_validateField; }
    const std::shared_ptr<UIButton>& validateBtn() const { return m_validateBtn; }
    const std::shared_ptr<UIButton>& registerBtn() const { return m_registerBtn; }
    const std::shared_ptr<RichTextLabel>& loginTipLabel() const { return m_loginTipLabel; }
    const std::shared_ptr<UIScrollView>& bottomScrollView() const { return m_bottomScrollView; }
    const std::optional<std::string>& tm() const { return m_tm; }

private:
    void setupSubviews();
    std::shared_ptr<UITextField> addRow(const std::string& title, double y, const std::string& placeholder);
    void keyboardWillShow(CGRect keyboardEnd);
    void keyboardWillHide();
    void stopTimer();
    void handOver();
    std::shared_ptr<VLRegisterViewController> self();

    long m_timeLeft = kCountDownSeconds;
    bool m_isValidateBtnEnable = true;
    std::optional<std::string> m_tm;
    std::shared_ptr<NSTimer> m_timer;
    std::shared_ptr<UIScrollView> m_bottomScrollView;
    std::shared_ptr<UIControl> m_backgroundControl;
    std::shared_ptr<UITextField> m_nameField;
    std::shared_ptr<UITextField> m_passwordField;
    std::shared_ptr<UITextField> m_confirmPasswordField;
    std::shared_ptr<UITextField> m_validateField;
    std::shared_ptr<UIButton> m_validateBtn;
    std::shared_ptr<UIButton> m_registerBtn;
    std::shared_ptr<RichTextLabel> m_loginTipLabel;
};
