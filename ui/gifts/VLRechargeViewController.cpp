/*
 * Shows the balances and a grid of coin packs, and runs one purchase at a time. In a channel build
 * a tap opens the payment method screen; otherwise it runs fetchCustomerID, getProductInfo and
 * productsRequestDidReceiveResponse in turn, and the payment's progress comes back through
 * storePaymentChanged. m_paymentIndex is the lock that ties these steps together: it holds the
 * tapped pack while a purchase runs and -1 when none does. Each way out of the flow must set it
 * back to -1, or further taps are refused. m_customerID links the store's events to the purchase.
 */
#include "ui/gifts/VLRechargeViewController.h"

#include "base/Tools/GlobalFunctions.h"
#include "base/Tools/VLLog.h"
#include "base/VLConfig.h"
#include "base/account/LoginManager.h"
#include "base/alert/VLAlertView.h"
#include "base/category/UIImage+Extended.h"
#include "http/recharge/VLHTTPRechargeModel.h"
#include "platform/foundation/FormatString.h"
#include "platform/graphics/UIImage.h"
#include "platform/graphics/UIScreen.h"
#include "platform/system/SKPaymentQueue.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UINavigationController.h"
#include "ui/gifts/VLQudaoRechargeViewController.h"
#include "ui/gifts/VLRechargePacks.h"
#include "ui/gifts/VLWalletBalanceBox.h"

namespace {

constexpr double kRechargeSide = 20;
constexpr double kBoxTop = 84;

CGSize itemSize() {
    // On a screen 400 wide an item is 120 by 80; three of them and the grid's side insets of 10
    // take 380, so a row holds three and nine packs fill three rows.
    const double width = screenSize().width - 40;
    return CGSizeMake(width / 3, width * 2 / 9);
}

} // namespace

VLRechargeViewController::VLRechargeViewController() : m_tableDataArray(VLRechargePacks::packs()) {}

VLRechargeViewController::~VLRechargeViewController() {
    // The request is detached before it is cancelled, so it cannot call back into a screen being
    // destroyed. The balance observers hold a plain this, so they must go as well.
    if (m_request) {
        m_request->setDelegate({});
        m_request->cancel();
    }
    auto& login = LoginManager::defaultManager();
    login.removeQCChangedObserver(this);
    login.removeShellChangedObserver(this);
    if (m_listening)
        VLStorePaymentObserver::shared()->removeListener(this);
}

void VLRechargeViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setNavBarTitle("充值");
    m_balanceBox = std::make_shared<VLWalletBalanceBox>(
        CGRectMake(kRechargeSide, kBoxTop, view()->frame().size.width - 2 * kRechargeSide, VLWalletBalanceBox::kHeight));
    view()->addSubview(m_balanceBox);
    buildTip(m_balanceBox->frame().origin.y + VLWalletBalanceBox::kHeight + 10);
    buildGrid();
    addBackBottomBtn();

    auto& login = LoginManager::defaultManager();
    login.addQCChangedObserver(this, [this](int64_t, int64_t coins) {
        m_balanceBox->setCoins(platform::FormatString("%ld", static_cast<long>(coins)));
    });
    login.addShellChangedObserver(this, [this](int64_t, int64_t shells) {
        m_balanceBox->setShells(platform::FormatString("%ld", static_cast<long>(shells)));
    });
    // A channel build does not pay through the store and so does not listen; m_listening tells the
    // destructor whether there is a listener to remove. This cannot move to the constructor, where
    // shared_from_this has no owner yet.
    if (!VLConfig::isQudaoIPA()) {
        VLStorePaymentObserver::shared()->addListener(
            std::static_pointer_cast<VLRechargeViewController>(shared_from_this()));
        m_listening = true;
    }
}

// Takes down the progress HUD with the screen. The purchase itself is not stopped here, and
// m_paymentIndex is kept.
void VLRechargeViewController::viewDidDisappear(bool animated) {
    BaseViewController::viewDidDisappear(animated);
    VLAlertView::dismiss();
}

void VLRechargeViewController::buildTip(double top) {
    auto line = std::make_shared<UIView>(CGRectMake(0, top, view()->frame().size.width, 0.5));
    line->setBackgroundColor(UIColor::lightGrayColor());
    view()->addSubview(line);
    auto picture = imageFromCacheWithName("select_recharge_value_tip");
    const double height = picture ? picture->size().height : 15;
    // A button used as a left-aligned picture; touches are switched off below, so it takes no
    // taps.
    auto tip = UIButton::buttonWithType(UIButtonType::Custom);
    tip->setFrame(CGRectMake(kRechargeSide, top + 10.5, view()->frame().size.width - 2 * kRechargeSide, height));
    tip->setImage(picture, UIControlStateNormal);
    tip->setContentHorizontalAlignment(UIControlContentHorizontalAlignment::Left);
    tip->setUserInteractionEnabled(false);
    view()->addSubview(tip);
}

void VLRechargeViewController::buildGrid() {
    auto layout = std::make_shared<UICollectionViewFlowLayout>();
    layout->itemSize = itemSize();
    layout->sectionInset = UIEdgeInsetsMake(10, 10, 10, 10);
    layout->minimumLineSpacing = 20;
    layout->minimumInteritemSpacing = 0;
    const CGSize screen = screenSize();
    m_collectionView = std::make_shared<UICollectionView>(
        CGRectMake(0, kGridTop, view()->frame().size.width, screen.height - 267), layout);
    m_collectionView->setBackgroundColor(UIColor::whiteColor());
    m_collectionView->registerClass(
        kCellIdentifier, [](const std::string& id) { return std::make_shared<UICollectionViewCell>(id); });
    auto self = std::static_pointer_cast<VLRechargeViewController>(shared_from_this());
    m_collectionView->setDataSource(std::static_pointer_cast<UICollectionViewDataSource>(self));
    m_collectionView->setCollectionDelegate(std::static_pointer_cast<UICollectionViewDelegate>(self));
    m_collectionView->reloadData();
    view()->addSubview(m_collectionView);
}

long VLRechargeViewController::numberOfItemsInSection(UICollectionView&, long) {
    // Must match the pack table: an item past its end would get a cell without a new picture, and
    // a tap on it would be ignored.
    return 9;
}

std::shared_ptr<UICollectionViewCell> VLRechargeViewController::cellForItemAtIndexPath(UICollectionView& view,
                                                                                       NSIndexPath path) {
    auto cell = view.dequeueReusableCellWithReuseIdentifier(kCellIdentifier, path);
    if (!cell || path.item() < 0 || path.item() >= static_cast<long>(m_tableDataArray.size()))
        return cell;
    auto imageView = std::dynamic_pointer_cast<UIImageView>(cell->viewWithTag(kPackImageTag));
    // A reused cell already has its image view, found by its tag; adding one each time would pile
    // them up.
    if (!imageView) {
        const CGSize size = itemSize();
        imageView = std::make_shared<UIImageView>(CGRectMake(0, 0, size.width, size.height));
        imageView->setTag(kPackImageTag);
        cell->contentView()->addSubview(imageView);
    }
    imageView->setImage(imageFromCacheWithName(VLRechargePacks::pictureName(
        m_tableDataArray[static_cast<size_t>(path.item())], VLConfig::isQudaoIPA())));
    return cell;
}

void VLRechargeViewController::didSelectItemAtIndexPath(UICollectionView&, NSIndexPath path) {
    if (m_paymentIndex != -1) {
        VLLOG("正在处理充值中..");
        return;
    }
    if (path.item() < 0 || path.item() >= static_cast<long>(m_tableDataArray.size()))
        return;
    m_paymentIndex = path.item();
    // With the id empty, storePaymentChanged ignores all events until the new id arrives, so a
    // late one from an earlier purchase cannot reset m_paymentIndex.
    m_customerID.clear();
    const auto index = static_cast<size_t>(path.item());
    if (VLConfig::isQudaoIPA()) {
        openChannelPayment(index);
        return;
    }
    VLAlertView::showLoadingHUD(std::string("获取数据中..."));
    fetchCustomerID(index);
}

void VLRechargeViewController::openChannelPayment(size_t index) {
    auto channel = std::make_shared<VLQudaoRechargeViewController>();
    channel->setRechargeRMBNumber(std::stoll(m_tableDataArray[index]));
    // Freed before the push, as the payment is handled on the other screen; otherwise the grid
    // would refuse taps after the user comes back.
    m_paymentIndex = -1;
    if (auto navigation = navigationController())
        navigation->pushViewController(channel, true);
}

void VLRechargeViewController::fetchCustomerID(size_t index) {
    // The store rate is 70 coins a yuan, so 6 yuan asks for 420 coins, against 600 in a channel
    // build. stoll needs each pack to start with digits, or it throws.
    const int64_t yuan = std::stoll(m_tableDataArray[index]);
    std::weak_ptr<VLRechargeViewController> weak =
        std::static_pointer_cast<VLRechargeViewController>(shared_from_this());
    VLHTTPRechargeModel::defaultModel().fetchCustomerIDqcnubs(
        yuan * VLRechargePacks::kStoreCoinsPerYuan, yuan, VLHTTPRechargeModel::kStorePayType,
        [weak](const std::optional<nlohmann::json>& reply) {
            auto self = weak.lock();
            if (!self)
                return;
            self->m_customerID = reply ? VLHTTPBaseModel::stringOf(*reply, "msg") : std::string();
            // No reply or an empty id ends the attempt without an alert: only the HUD goes.
            if (self->m_customerID.empty()) {
                VLLOG("获得CustomerID为空");
                VLAlertView::dismiss();
                self->m_paymentIndex = -1;
            } else if (SKPaymentQueue::canMakePayments()) {
                self->getProductInfo();
            } else {
                VLAlertView::showErrorHUD("设备禁用了app store支付");
                self->m_paymentIndex = -1;
            }
        },
        [weak](const NSErrorPtr&) {
            VLLOG("获得CustomerID失败");
            VLAlertView::showErrorHUD("获取失败");
            if (auto self = weak.lock())
                self->m_paymentIndex = -1;
        });
}

// Needs m_paymentIndex to be a valid index, since -1 cast to size_t would point far outside the
// table.
void VLRechargeViewController::getProductInfo() {
    const std::string identifier =
        VLRechargePacks::productIdentifier(m_tableDataArray[static_cast<size_t>(m_paymentIndex)]);
    if (m_request) {
        // The delegate methods ignore which request calls them, so an old one must be silenced or
        // its late answer would be taken for the new one's.
        m_request->setDelegate({});
        m_request->cancel();
        m_request.reset();
    }
    m_request = SKProductsRequest::initWithProductIdentifiers({identifier});
    m_request->setDelegate(std::static_pointer_cast<VLRechargeViewController>(shared_from_this()));
    m_request->start();
}

void VLRechargeViewController::productsRequestDidReceiveResponse(SKProductsRequest&,
                                                                 const SKProductsResponse& response) {
    // An index below 0 means that no purchase is running, so no payment is queued for the answer.
    if (response.products.empty() || m_paymentIndex < 0) {
        m_paymentIndex = -1;
        VLAlertView::dismiss();
        VLAlertView::shareAlertView().showTipAlert("您要购买的产品不存在");
        return;
    }
    for (const auto& product : response.products) {
        VLLOG("Product title: %@", product.localizedTitle);
        VLLOG("Product desc: %@", product.localizedDescription);
        VLLOG("Product price:%@", platform::FormatString("%.2f", product.price));
        VLLOG("Product id: %@", product.productIdentifier);
    }
    for (const auto& invalid : response.invalidProductIdentifiers)
        VLLOG("Invalid product id:%@", invalid);
    // Only one identifier was asked for, so the front product is the tapped pack.
    SKPayment payment = SKPayment::paymentWithProduct(response.products.front());
    // The payment carries the customer id, which storePaymentChanged later compares with the
    // event's. The order is remembered before addPayment, so the observer has it before the queue
    // can report on the payment.
    payment.applicationUsername = m_customerID;
    VLStorePaymentObserver::shared()->rememberOrder(m_customerID, payment.productIdentifier);
    SKPaymentQueue::defaultQueue().addPayment(payment);
}

void VLRechargeViewController::requestDidFailWithError(SKProductsRequest&, const NSError& error) {
    VLLOG("获取产品信息失败:%@", error.localizedDescription);
    VLAlertView::showErrorHUD("获取失败");
    m_paymentIndex = -1;
}

// m_customerID stays, but with the index at -1 storePaymentChanged ignores whatever still arrives
// for this purchase.
void VLRechargeViewController::finishPay() {
    VLAlertView::dismiss();
    m_paymentIndex = -1;
}

void VLRechargeViewController::storePaymentChanged(const VLStorePaymentEvent& event) {
    // Only the screen whose purchase runs speaks, and only of that purchase:
    // an older transaction the store delivers again meanwhile is not its own.
    if (m_paymentIndex == -1 || m_customerID.empty() || event.customerId != m_customerID)
        return;
    using Kind = VLStorePaymentEvent::Kind;
    auto& alerts = VLAlertView::shareAlertView();
    switch (event.kind) {
    // The one kind that does not end the purchase: the lock stays on until another kind arrives.
    case Kind::Purchasing:
        VLAlertView::showLoadingHUD(std::string("购买中..."));
        break;
    case Kind::Credited:
        finishPay();
        alerts.showTipAlert("金币充值成功");
        break;
    case Kind::Refused:
        alerts.showTipAlert(platform::FormatString("金币充值失败:%@", event.text));
        finishPay();
        break;
    case Kind::Unconfirmed:
        finishPay();
        alerts.showTipAlert(VLStorePaymentObserver::kUnconfirmedText);
        break;
    case Kind::Failed:
        finishPay();
        alerts.showTipAlert(platform::FormatString("购买失败:%@", event.text));
        break;
    // Both end without an alert; the grid just becomes free again.
    case Kind::Cancelled:
    case Kind::Restored:
        finishPay();
        break;
    case Kind::UnknownProduct:
        finishPay();
        alerts.showTipAlert("您要购买的产品不存在");
        break;
    }
}
