#pragma once

#include "app/Base/BaseViewController.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>

class NSTimer;
class UIButton;
class UIControl;
class UILabel;
class UITextField;

// The second step of binding a number: the code the service texted is typed
// and bound to the account; a new code may be asked for once the 60-second
// count-down has run out. Main thread.
class VLGetValidateCodeViewController : public BaseViewController {
public:
    static constexpr const char* kReSendTitle = "重新获取";
    static constexpr long kCountDownSeconds = 60;

    VLGetValidateCodeViewController(std::string phoneNum, std::string tm);
    ~VLGetValidateCodeViewController() override;

    void viewDidLoad() override;

    void beginCountDown();
    void countDown();
    void textFieldDidChange();
    void nextStepBtnClick();
    void reSendBtnClick();
    void getValidateWithMobile(const std::string& mobile);
    // A new code was texted: the reply's "msg" is the token the binding sends back.
    void codeSent(const std::optional<nlohmann::json>& reply);
    void bindPhone();
    void bindSuccess();
    void touchBackground();
    void backBtnItemClick() override;

    const std::string& tm() const { return m_tm; }
    bool isCountingDown() const { return m_timer != nullptr; }
    // The views as made (tests, scenes).
    const std::shared_ptr<UITextField>& validateCodeField() const { return m_validateCodeField; }
    const std::shared_ptr<UIButton>& nextStepBtn() const { return m_nextStepBtn; }
    const std::shared_ptr<UIButton>& reSendBtn() const { return m_reSendBtn; }
    const std::shared_ptr<UILabel>& hintLabel() const { return m_hintLabel; }

private:
    void initSubViews();
    void stopTimer();
    std::shared_ptr<VLGetValidateCodeViewController> self();

    std::string m_phoneNum;
    std::string m_tm;
    long m_countDown = kCountDownSeconds;
    std::shared_ptr<NSTimer> m_timer;
    std::shared_ptr<UITextField> m_validateCodeField;
    std::shared_ptr<UIButton> m_nextStepBtn;
    std::shared_ptr<UIButton> m_reSendBtn;
    std::shared_ptr<UILabel> m_hintLabel;
    std::shared_ptr<UIControl> m_backgroundControl;
};
