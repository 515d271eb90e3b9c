#pragma once

#include "app/Base/BaseViewController.h"

#include <memory>
#include <string>

class NSTimer;
class UIButton;
class UILabel;
class UIScrollView;
class UITextField;
class VLWalletBalanceBox;

// Turning shells into coins, one for one. The screen reads both balances
// itself when it loads and offers the whole shell balance; a number above
// zero and not above the shell balance is sent to the pay server, and a
// success closes the wallet a second after its notice. Main thread.
class VLExchangeViewController : public BaseViewController {
public:
    static constexpr double kSuccessDelay = 1.0;

    VLExchangeViewController();
    ~VLExchangeViewController() override;

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

    void fetchUserRemainAsset();
    void shellFieldValuedChange();
    void confirmBtnClick();
    void exchangeBkToQc(const std::string& shells);
    void exChangeSuccess();

    const std::shared_ptr<UIScrollView>& bottomScrollView() const { return m_bottomScrollView; }
    const std::shared_ptr<VLWalletBalanceBox>& balanceBox() const { return m_balanceBox; }
    const std::shared_ptr<UITextField>& shellField() const { return m_shellField; }
    const std::shared_ptr<UILabel>& exchangeQcLabel() const { return m_exchangeQcLabel; }
    const std::shared_ptr<UILabel>& exchangeWordLabel() const { return m_exchangeWordLabel; }
    const std::shared_ptr<UIButton>& confirmButton() const { return m_confirmButton; }

private:
    void buildExchangeBox(double top);
    void observeKeyboard();
    void keyboardWillShow(double keyboardHeight);
    void keyboardWillHide();
    void touchBackground();
    std::shared_ptr<UILabel> addBoxLabel(UIView& box, CGRect frame, const std::string& text);

    std::shared_ptr<UIScrollView> m_bottomScrollView;
    std::shared_ptr<VLWalletBalanceBox> m_balanceBox;
    std::shared_ptr<UITextField> m_shellField;
    std::shared_ptr<UILabel> m_exchangeQcLabel;
    std::shared_ptr<UILabel> m_exchangeWordLabel;
    std::shared_ptr<UIButton> m_confirmButton;
    std::shared_ptr<NSTimer> m_successTimer;
};
