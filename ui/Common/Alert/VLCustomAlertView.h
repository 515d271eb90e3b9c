#pragma once

#include "platform/ui/UIView.h"

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class UIButton;
class UILabel;
class VLCustomAlertView;

class VLCustomAlertViewDelegate {
public:
    virtual ~VLCustomAlertViewDelegate() = default;
    virtual void alertViewButtonClickAtIndex(VLCustomAlertView&, long) {}
};

// A self-drawn alert: a grey gradient panel with a title and a message (or
// content of the caller's own) above a row of buttons. It pops in over a
// dimmed screen, fades out when closed, and moves up out of the keyboard's
// way when made with the plain constructor.
class VLCustomAlertView : public UIView {
public:
    using ButtonClick = std::function<void(VLCustomAlertView& alert, long buttonIndex)>;

    static constexpr double kButtonHeight = 50;
    static constexpr double kAnimationSeconds = 0.2;

    // One button, "确定", and keyboard avoidance.
    VLCustomAlertView();
    VLCustomAlertView(const std::string& title, const std::string& message,
                      const std::vector<std::string>& buttonTitlesArray, ButtonClick onBtnClick);
    ~VLCustomAlertView() override;

    // Lays the panel out and pops it in on the application's first window.
    void show();
    // Fades out, then leaves the window.
    void close();
    // Content of the caller's own in place of the title and message.
    void setSubView(std::shared_ptr<UIView> subView) { m_containerView = std::move(subView); }

    std::shared_ptr<VLCustomAlertViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<VLCustomAlertViewDelegate> delegate) { m_delegate = std::move(delegate); }
    const std::string& title() const { return m_title; }
    void setTitle(const std::string& title) { m_title = title; }
    const std::string& message() const { return m_message; }
    void setMessage(const std::string& message) { m_message = message; }
    const std::vector<std::string>& buttonTitles() const { return m_buttonTitles; }
    void setButtonTitles(std::vector<std::string> titles) { m_buttonTitles = std::move(titles); }
    std::map<std::string, std::any>& userInfo() { return m_userInfo; }
    void setOnButtonClick(ButtonClick block) { m_onButtonClick = std::move(block); }
    const std::shared_ptr<UIView>& dialogView() const { return m_dialogView; }
    const std::shared_ptr<UIView>& containerView() const { return m_containerView; }
    const std::shared_ptr<UILabel>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<UILabel>& messageLabel() const { return m_messageLabel; }
    const std::vector<std::shared_ptr<UIButton>>& buttons() const { return m_buttons; }

    void customIOS7dialogButtonTouchUpInside(UIButton& sender);

private:
    std::shared_ptr<UIView> createContainerView();
    void makeDialogView();
    void addButtonsToView(UIView& panel, double top);
    void keyboardWillShow(CGRect beginFrame);
    void keyboardWillHide();

    std::string m_title;
    std::string m_message;
    std::vector<std::string> m_buttonTitles;
    std::map<std::string, std::any> m_userInfo;
    ButtonClick m_onButtonClick;
    std::weak_ptr<VLCustomAlertViewDelegate> m_delegate;
    std::shared_ptr<UIView> m_dialogView;
    std::shared_ptr<UIView> m_containerView;
    std::shared_ptr<UILabel> m_titleLabel;
    std::shared_ptr<UILabel> m_messageLabel;
    std::vector<std::shared_ptr<UIButton>> m_buttons;
    bool m_observesKeyboard = false;
};
