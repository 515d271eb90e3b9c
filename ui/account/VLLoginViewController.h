#pragma once

#include "app/Base/BaseViewController.h"
#include "platform/ui/UITextField.h"

#include <memory>
#include <optional>
#include <string>

class UIButton;
class UIControl;
class UIScrollView;

// The screen on which the user logs in: with the own account (name and
// password) or, in channel builds and when sharing is on, with QQ or Weibo.
// Screens that need a login push it; a successful login pops it (or pushes
// the personal information screen on a first login) and announces the new
// state with "vlNotificationLoginStateChanged". Main thread.
class VLLoginViewController : public BaseViewController, public UITextFieldDelegate {
public:
    static constexpr const char* kLoggingIn = "正在登录，请骚等!";
    static constexpr const char* kBadName = "用户名输入错误";
    static constexpr const char* kBadPassword = "密码输入错误";
    static constexpr const char* kNoNetwork = "当前网络不可用，请检查您的网络设置";
    static constexpr const char* kLoginStateChanged = "vlNotificationLoginStateChanged";
    static constexpr const char* kProtocolPath = "/US/docs/beltoSignDoc.htm";

    VLLoginViewController();

    void viewDidLoad() override;

    // Button actions.
    void qqLoginBtnClicked();
    void sinaLoginBtnClicked();
    void loginBtnClicked();
    void registerBtnClick();
    void agreeProtocolButton(UIButton& sender);
    void protocolButtonClick();
    void backClicked();
    void textFieldValueChanged();
    void checkLoginBtnValid();

    // The two endings of a successful login.
    void loginFinished();
    void isFirstLogin(const std::optional<std::string>& flag);

    bool textFieldShouldReturn(UITextField& field) override;
    void textFieldDidBeginEditing(UITextField& field) override;
    void textFieldDidEndEditing(UITextField& field) override;

    // The terms page on the login service's host.
    static std::string protocolURLString();

    // The views as made (tests, scenes); QQ, Weibo and register are null in the form-only view.
    const std::shared_ptr<UIButton>& qqLoginBtn() const { return m_qqLoginBtn; }
    const std::shared_ptr<UIButton>& sinaLoginBtn() const { return m_sinaLoginBtn; }
    const std::shared_ptr<UIButton>& loginBtn() const { return m_loginBtn; }
    const std::shared_ptr<UIButton>& registerBtn() const { return m_registerBtn; }
    const std::shared_ptr<UIButton>& agreeBtn() const { return m_agreeBtn; }
    const std::shared_ptr<UIButton>& protocolBtn() const { return m_protocolBtn; }
    const std::shared_ptr<UITextField>& zukUserNameTxt() const { return m_zukUserNameTxt; }
    const std::shared_ptr<UITextField>& passWordTxt() const { return m_passWordTxt; }
    const std::shared_ptr<UIScrollView>& bottomScrollView() const { return m_bottomScrollView; }
    const std::shared_ptr<UIControl>& bottomControl() const { return m_bottomControl; }

private:
    void initLoginView();
    void initLoginViewForReview();
    void makeScrollView();
    void addBox(CGRect frame);
    void addLine(CGRect frame, const UIColor& color);
    void addSectionLabel(const std::string& text, CGRect frame);
    void addFieldLabel(const std::string& text, CGRect frame,
                       NSTextAlignment alignment = NSTextAlignment::Center);
    void makeFields(CGRect nameFrame, CGRect passwordFrame);
    std::shared_ptr<UIButton> makeLoginButton(CGRect frame);
    void addAgreementRow(double x, double y);
    void showLoggingIn();
    void pushPersonalInfo();
    std::shared_ptr<VLLoginViewController> self();

    std::shared_ptr<UIScrollView> m_bottomScrollView;
    std::shared_ptr<UIControl> m_bottomControl;
    std::shared_ptr<UIButton> m_qqLoginBtn;
    std::shared_ptr<UIButton> m_sinaLoginBtn;
    std::shared_ptr<UIButton> m_loginBtn;
    std::shared_ptr<UIButton> m_registerBtn;
    std::shared_ptr<UIButton> m_agreeBtn;
    std::shared_ptr<UIButton> m_protocolBtn;
    std::shared_ptr<UITextField> m_zukUserNameTxt;
    std::shared_ptr<UITextField> m_passWordTxt;
};
