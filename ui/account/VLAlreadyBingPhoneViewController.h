#pragma once

#include "app/Base/BaseViewController.h"

#include <memory>
#include <string>

class UIButton;
class UILabel;

// Shows the number bound to the account and offers to bind another one.
// Reached at the end of a binding, whose back then returns to the root
// screen, or from the account settings, whose back pops it. Main thread.
class VLAlreadyBingPhoneViewController : public BaseViewController {
public:
    explicit VLAlreadyBingPhoneViewController(std::string bindPhone);

    void viewDidLoad() override;

    bool isPopToRoot() const { return m_isPopToRoot; }
    void setIsPopToRoot(bool on) { m_isPopToRoot = on; }

    void changeBindBtnClick();
    void backBtnItemClick() override;

    // The views as made (tests, scenes).
    const std::shared_ptr<UILabel>& phoneLabel() const { return m_phoneLabel; }
    const std::shared_ptr<UIButton>& changeBindBtn() const { return m_changeBindBtn; }

private:
    void initSubViews();

    std::string m_bindPhone;
    bool m_isPopToRoot = false;
    std::shared_ptr<UILabel> m_phoneLabel;
    std::shared_ptr<UIButton> m_changeBindBtn;
};
