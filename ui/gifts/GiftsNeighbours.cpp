#include "ui/gifts/GiftsNeighbours.h"

#include "app/neighbours/VLNeighbours.h"
#include "base/ServiceProfile.h"
#include "platform/system/StoreSimulator.h"
#include "ui/gifts/GiftTableViewController.h"
#include "ui/gifts/VLGiftMoneyView.h"
#include "ui/gifts/VLRechargeHomeViewController.h"
#include "ui/gifts/VLStorePaymentObserver.h"

void GiftsNeighbours::install() {
    auto& neighbours = VLNeighbours::shared();
    neighbours.setGiftMoneyPresenter([](const std::shared_ptr<UIView>& view, bool animated) {
        VLGiftMoneyView::appearInView(view, animated);
    });
    neighbours.setRechargeHomeViewControllerMaker(
        [] { return std::make_shared<VLRechargeHomeViewController>(); });
    neighbours.setGiftTableViewControllerMaker([] { return std::make_shared<GiftTableViewController>(); });
}

void GiftsNeighbours::startStorePayments() {
    platform::StoreSimulator::shared().setReceiptKey(
        ServiceProfile::current()->constant("store_receipt_key"));
    VLStorePaymentObserver::start();
}
