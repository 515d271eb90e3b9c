/*
 * Makes the gift folder's screens and gift manager available to other folders through shared
 * registries, so that callers need not include these classes. install fills the registries and has
 * to run before anyone asks them for a gift screen; startStorePayments separately readies and
 * starts the payment observer.
 */
#include "ui/gifts/GiftsNeighbours.h"

#include "app/neighbours/IVLGiftManager.h"
#include "app/neighbours/VLGiftNeighbours.h"
#include "app/neighbours/VLNeighbours.h"
#include "base/ServiceProfile.h"
#include "platform/system/StoreSimulator.h"
#include "ui/gifts/GiftTableViewController.h"
#include "ui/gifts/VLGiftManager.h"
#include "ui/gifts/VLGiftMoneyView.h"
#include "ui/gifts/VLRechargeHomeViewController.h"
#include "ui/gifts/VLSendGiftViewController.h"
#include "ui/gifts/VLStorePaymentObserver.h"

namespace {

// The catalogue's look-ups and picture files as other folders reach them.
class GiftManagerFront : public IVLGiftManager {
public:
    // Names are looked up through the manager's shared instance, while the path and file methods
    // below forward to static functions.
    std::optional<std::string> getGiftNameByID(int64_t giftId) override {
        return VLGiftManager::defaultManager().getGiftNameByID(giftId);
    }
    std::string getGiftPathByID(int64_t giftId) override { return VLGiftManager::getGiftPathByID(giftId); }
    bool isGiftExist(int64_t giftId) override { return VLGiftManager::isGiftExist(giftId); }
    void saveGiftImageToDisk(const std::shared_ptr<UIImage>& image, const std::string& path) override {
        VLGiftManager::saveGiftImageToDisk(image, path);
    }
};

} // namespace

// The makers run only on request and build a new controller each time; the gift manager front is
// created here once and shared.
void GiftsNeighbours::install() {
    auto& neighbours = VLNeighbours::shared();
    neighbours.setGiftMoneyPresenter(
        [](const std::shared_ptr<UIView>& view, bool animated, std::function<void()> success) {
            VLGiftMoneyView::appearInView(view, animated, std::move(success));
        });
    neighbours.setRechargeHomeViewControllerMaker(
        [] { return std::make_shared<VLRechargeHomeViewController>(); });
    neighbours.setGiftManager(std::make_shared<GiftManagerFront>());
    VLGiftNeighbours::setSendGiftViewControllerMaker(
        [](uint64_t type) { return std::make_shared<VLSendGiftViewController>(type); });
    neighbours.setGiftTableViewControllerMaker([] { return std::make_shared<GiftTableViewController>(); });
}

void GiftsNeighbours::startStorePayments() {
    // The key is set before the observer starts, so it is in place for any payment handled from
    // then on. It is read from the profile current at this moment, so a profile has to be chosen
    // first.
    platform::StoreSimulator::shared().setReceiptKey(
        ServiceProfile::current()->constant("store_receipt_key"));
    VLStorePaymentObserver::start();
}
