#pragma once

#include "app/Base/BaseViewController.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>

class UIButton;
class UIControl;
class UITextField;

// The first step of binding a mobile number to the account: the number is
// typed, and "下一步" has the service text a code to it, then opens the code
// screen. Main thread.
class VLBindPhoneViewController : public BaseViewController {
public:
    static constexpr const char* kTitle = "手机号绑定";
    static constexpr double kContentTop = 84;
    static constexpr double kSideMargin = 20;

    VLBindPhoneViewController();

    void viewDidLoad() override;

    void textFieldDidChange();
    void nextStepBtnClick();
    void getValidateWithMobile(const std::string& mobile);
    // The service texted a code: the code screen follows, with the reply's "msg" as the token to send back.
    void codeSent(const std::string& mobile, const std::optional<nlohmann::json>& reply);
    void touchBackground();

    // The views as made (tests, scenes).
    const std::shared_ptr<UITextField>& phoneNumField() const { return m_phoneNumField; }
    const std::shared_ptr<UIButton>& nextStepBtn() const { return m_nextStepBtn; }

private:
    void initSubViews();

    std::shared_ptr<UITextField> m_phoneNumField;
    std::shared_ptr<UIButton> m_nextStepBtn;
    std::shared_ptr<UIControl> m_backgroundControl;
};
