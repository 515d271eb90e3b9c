#pragma once

#include "app/Base/BaseViewController.h"

#include <memory>

class VLExchangeViewController;
class VLRechargeViewController;
class VLSegmentedControl;

// The wallet the side menu opens: a switch in the bar between buying coins
// ("充值金币") and exchanging shells for coins ("兑换贝壳"). Both children are
// made with the wallet and kept for its life; the exchange child's view is
// loaded the first time it is chosen, so its balance request runs then and
// only once. Main thread.
class VLRechargeHomeViewController : public BaseViewController {
public:
    static constexpr long kRechargeSegment = 0;
    static constexpr long kExchangeSegment = 1;

    VLRechargeHomeViewController();

    void viewDidLoad() override;
    void segmentAction(VLSegmentedControl& control);

    const std::shared_ptr<VLSegmentedControl>& segmentedControl() const { return m_segmentedControl; }
    const std::shared_ptr<VLRechargeViewController>& rechargeViewController() const {
        return m_rechargeViewController;
    }
    const std::shared_ptr<VLExchangeViewController>& exchangeViewController() const {
        return m_exchangeViewController;
    }

private:
    std::shared_ptr<VLSegmentedControl> m_segmentedControl;
    std::shared_ptr<VLRechargeViewController> m_rechargeViewController;
    std::shared_ptr<VLExchangeViewController> m_exchangeViewController;
};
