#pragma once

#include "app/Base/BaseViewController.h"
#include "platform/system/SKProductsRequest.h"
#include "platform/ui/UICollectionView.h"
#include "ui/gifts/VLStorePaymentObserver.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class VLWalletBalanceBox;

// Buying coins: the user's balances, kept up to date by observing the login
// record, over a grid of the nine packs. In a store build a tapped pack asks
// the pay server for a customer id, asks the store for the product and adds
// the payment, which carries the customer id; the app-wide store observer
// verifies and finishes it and this screen shows what it hears. In a channel
// build a tapped pack opens the payment methods instead and the store is
// never touched. One purchase at a time. Main thread.
class VLRechargeViewController : public BaseViewController,
                                 public UICollectionViewDataSource,
                                 public UICollectionViewDelegate,
                                 public SKProductsRequestDelegate,
                                 public VLStorePaymentListener {
public:
    static constexpr const char* kCellIdentifier = "CollectionViewCellIdentify";
    static constexpr long kPackImageTag = 448;
    static constexpr double kGridTop = 219;

    VLRechargeViewController();
    ~VLRechargeViewController() override;

    void viewDidLoad() override;
    void viewDidDisappear(bool animated) override;

    // UICollectionViewDataSource, UICollectionViewDelegate
    long numberOfItemsInSection(UICollectionView& view, long section) override;
    std::shared_ptr<UICollectionViewCell> cellForItemAtIndexPath(UICollectionView& view,
                                                                 NSIndexPath path) override;
    void didSelectItemAtIndexPath(UICollectionView& view, NSIndexPath path) override;
    // SKProductsRequestDelegate
    void productsRequestDidReceiveResponse(SKProductsRequest& request,
                                           const SKProductsResponse& response) override;
    void requestDidFailWithError(SKProductsRequest& request, const NSError& error) override;
    // VLStorePaymentListener
    void storePaymentChanged(const VLStorePaymentEvent& event) override;

    int64_t paymentIndex() const { return m_paymentIndex; }
    const std::string& customerID() const { return m_customerID; }
    const std::shared_ptr<UICollectionView>& collectionView() const { return m_collectionView; }
    const std::shared_ptr<VLWalletBalanceBox>& balanceBox() const { return m_balanceBox; }

private:
    void buildGrid();
    void buildTip(double top);
    void fetchCustomerID(size_t index);
    void getProductInfo();
    void finishPay();
    void openChannelPayment(size_t index);

    std::vector<std::string> m_tableDataArray;
    int64_t m_paymentIndex = -1;
    std::string m_customerID;
    std::shared_ptr<SKProductsRequest> m_request;
    std::shared_ptr<UICollectionView> m_collectionView;
    std::shared_ptr<VLWalletBalanceBox> m_balanceBox;
    bool m_listening = false;
};
