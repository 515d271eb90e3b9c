#pragma once

#include "app/Base/BaseViewController.h"
#include "ui/gifts/VLAlixPayService.h"

#include <cstdint>
#include <memory>

class UIButton;

// The payment methods of a channel build for one pack: Alipay, debit card
// and credit card. A method asks the pay server for a customer id (100
// coins a yuan); the card methods then open the pay server's page in the
// web screen, Alipay fetches its order, which is only logged. Going back
// always re-reads the balances, as the page may have credited coins.
// Main thread.
class VLQudaoRechargeViewController : public BaseViewController, public VLAlixPayServiceDelegate {
public:
    static constexpr int64_t kAlipay = 102;
    static constexpr int64_t kYeepayDebitCard = 104;
    static constexpr int64_t kYeepayCreditCard = 105;
    static constexpr int kCustomerIdKind = 63;

    VLQudaoRechargeViewController();

    void viewDidLoad() override;
    void backBtnItemClick() override;

    int64_t rechargeRMBNumber() const { return m_rechargeRMBNumber; }
    void setRechargeRMBNumber(int64_t yuan) { m_rechargeRMBNumber = yuan; }

    void payBtnClick(UIButton& sender);
    void payWithPlatformType(int64_t type);

    const std::shared_ptr<UIButton>& alipayBtn() const { return m_alipayBtn; }
    const std::shared_ptr<UIButton>& yeepayDebitCardBtn() const { return m_yeepayDebitCardBtn; }
    const std::shared_ptr<UIButton>& yeepayCreditCardBtn() const { return m_yeepayCreditCardBtn; }

private:
    std::shared_ptr<UIButton> makeMethodButton(const char* picture);
    void buildTips(double top);
    void openPayPage(const std::string& url);
    void fetchAlipayOrder(const std::string& url);

    int64_t m_rechargeRMBNumber = 0;
    std::shared_ptr<UIButton> m_alipayBtn;
    std::shared_ptr<UIButton> m_yeepayDebitCardBtn;
    std::shared_ptr<UIButton> m_yeepayCreditCardBtn;
};
