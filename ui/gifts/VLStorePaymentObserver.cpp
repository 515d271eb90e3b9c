/*
 * Carries store purchases from the payment queue to the pay server and reports each outcome to the
 * listening screens. A purchased transaction passes the checks in completeTransaction, goes to
 * verify, and is finished there only after a credit or a refusal with a server status. Otherwise
 * it stays queued, and a later delivery or login takes it through the same path again. Kept orders
 * tie a transaction to its customer id, and m_verifying holds the transactions whose request is
 * still running, so that repeated deliveries do not send a second one.
 */
#include "ui/gifts/VLStorePaymentObserver.h"

#include "app/VLShellNotifications.h"
#include "base/Tools/VLLog.h"
#include "base/VLConfig.h"
#include "base/account/LoginManager.h"
#include "base/db/VLStoreOrderDBManager.h"
#include "http/VLHTTPBaseModel.h"
#include "http/recharge/VLHTTPRechargeModel.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "ui/gifts/VLRechargePacks.h"

// Made with make_shared because verify calls weak_from_this, which needs an owning shared_ptr. The
// static keeps the observer alive until the program ends.
const std::shared_ptr<VLStorePaymentObserver>& VLStorePaymentObserver::shared() {
    static const auto observer = std::make_shared<VLStorePaymentObserver>();
    return observer;
}

void VLStorePaymentObserver::start() {
    auto& observer = *shared();
    if (VLConfig::isQudaoIPA() || observer.m_started)
        return;
    // Set before registering, so a second start returns early and neither registration is made
    // twice.
    observer.m_started = true;
    SKPaymentQueue::defaultQueue().addTransactionObserver(shared());
    // A purchase left waiting for a login is verified once someone logs in.
    NSNotificationCenter::defaultCenter().addObserver(&observer, VLShellNotifications::kLoginStateChanged,
                                                      [](const NSNotification&) {
                                                          // A login change that leaves nobody logged in is
                                                          // passed over, since completeTransaction would only
                                                          // answer Unconfirmed.
                                                          if (LoginManager::defaultManager().isLogin())
                                                              shared()->verifyWaitingPurchases();
                                                      });
}

// Feeds the purchased transactions through the same entry the queue uses, so all checks apply
// again. Those with a request still running are dropped by the m_verifying test. They are gathered
// into a list first because handling may finish transactions while the queue is being walked.
void VLStorePaymentObserver::verifyWaitingPurchases() {
    std::vector<SKPaymentTransaction> purchased;
    for (const auto& transaction : SKPaymentQueue::defaultQueue().transactions())
        if (transaction.transactionState == SKPaymentTransactionState::Purchased)
            purchased.push_back(transaction);
    if (!purchased.empty())
        paymentQueueUpdatedTransactions(SKPaymentQueue::defaultQueue(), purchased);
}

void VLStorePaymentObserver::stopForTesting() {
    auto& observer = *shared();
    SKPaymentQueue::defaultQueue().removeTransactionObserver(&observer);
    NSNotificationCenter::defaultCenter().removeObserver(&observer);
    // With the flag down, start registers again. The shared object itself lives on, so the answer
    // to a request already sent still finds it and settles its transaction.
    observer.m_started = false;
    observer.m_verifying.clear();
    observer.m_listeners.clear();
}

void VLStorePaymentObserver::addListener(const std::shared_ptr<VLStorePaymentListener>& listener) {
    m_listeners.push_back(listener);
}

void VLStorePaymentObserver::removeListener(const VLStorePaymentListener* listener) {
    // Listeners are held weakly, so entries whose screen is already gone are swept out along with
    // the one asked for.
    std::erase_if(m_listeners, [listener](const auto& weak) {
        auto strong = weak.lock();
        return !strong || strong.get() == listener;
    });
}

void VLStorePaymentObserver::rememberOrder(const std::string& customerId,
                                           const std::string& productIdentifier) {
    // The row records who was logged in at the time of purchase. customerIdFor later searches by
    // that user and product, and completeTransaction compares the user before verifying.
    VLStoreOrderDBManager::defaultManager()->addOrder(
        {customerId, LoginManager::defaultManager().getUID(), productIdentifier});
}

// Every listener hears every outcome with the order it belongs to; each screen picks its own.
void VLStorePaymentObserver::tell(const std::string& customerId, VLStorePaymentEvent::Kind kind,
                                  const std::string& text) {
    const VLStorePaymentEvent event{kind, text, customerId};
    // Strong references are taken before the first call, so a listener may add or remove
    // listeners, or release a screen, from inside its callback without disturbing this loop.
    std::vector<std::shared_ptr<VLStorePaymentListener>> live;
    for (const auto& weak : m_listeners)
        if (auto strong = weak.lock())
            live.push_back(strong);
    for (const auto& listener : live)
        listener->storePaymentChanged(event);
}

void VLStorePaymentObserver::paymentQueueUpdatedTransactions(
    SKPaymentQueue& queue, const std::vector<SKPaymentTransaction>& transactions) {
    for (const auto& transaction : transactions) {
        switch (transaction.transactionState) {
        case SKPaymentTransactionState::Purchasing:
            VLLOG("商品添加进列表");
            tell(customerIdFor(transaction), VLStorePaymentEvent::Kind::Purchasing);
            break;
        case SKPaymentTransactionState::Purchased:
            VLLOG("transactionIdentifier = %@", transaction.transactionIdentifier);
            completeTransaction(transaction);
            break;
        case SKPaymentTransactionState::Failed:
            failedTransaction(transaction);
            break;
        case SKPaymentTransactionState::Restored:
            VLLOG("已经购买过该商品哦");
            // A restored transaction is finished at once, with no request to the pay server.
            queue.finishTransaction(transaction);
            tell(customerIdFor(transaction), VLStorePaymentEvent::Kind::Restored);
            break;
        }
    }
}

// The id carried by the payment wins. Without one, the oldest waiting order of the logged-in user
// for the same product stands in, and "" means that neither exists.
std::string VLStorePaymentObserver::customerIdFor(const SKPaymentTransaction& transaction) {
    if (!transaction.payment.applicationUsername.empty())
        return transaction.payment.applicationUsername;
    auto order = VLStoreOrderDBManager::defaultManager()->oldestOrder(LoginManager::defaultManager().getUID(),
                                                                      transaction.payment.productIdentifier);
    return order ? order->cid : std::string();
}

void VLStorePaymentObserver::completeTransaction(const SKPaymentTransaction& transaction) {
    // The checks run from the transaction itself to the order and then the login. Each early
    // return leaves the transaction in the queue, so a later delivery can start over.
    auto pack = VLRechargePacks::indexOfProduct(transaction.payment.productIdentifier);
    if (!pack) {
        // Left in the queue: it is not ours to finish.
        VLLOG("返回的产品没找到");
        tell(customerIdFor(transaction), VLStorePaymentEvent::Kind::UnknownProduct);
        return;
    }
    if (transaction.transactionIdentifier.empty()) {
        // Paid but not verifiable: finishing it would lose the coins, so it stays queued.
        VLLOG("交易号为空，暂不处理");
        tell(customerIdFor(transaction), VLStorePaymentEvent::Kind::Unconfirmed, kUnconfirmedText);
        return;
    }
    // The same transaction can be delivered again while its request runs, for instance after a
    // login. It is skipped silently, as the running request will report the outcome.
    if (m_verifying.count(transaction.transactionIdentifier))
        return;
    const std::string customerId = customerIdFor(transaction);
    if (customerId.empty()) {
        // No order to verify against; a refusal for it would lose the purchase.
        VLLOG("获得CustomerID为空");
        tell(customerId, VLStorePaymentEvent::Kind::Unconfirmed, kUnconfirmedText);
        return;
    }
    // The order may be missing even though the payment carries a customer id. In that case the
    // user check is passed over and the purchase is verified under the current login.
    auto order = VLStoreOrderDBManager::defaultManager()->orderWithCid(customerId);
    auto& login = LoginManager::defaultManager();
    // Another user's purchase waits for that user; without a login nothing can be verified.
    if (!login.isLogin() || (order && order->uid != login.getUID())) {
        tell(customerId, VLStorePaymentEvent::Kind::Unconfirmed, kUnconfirmedText);
        return;
    }
    verify(transaction, *pack, customerId);
}

void VLStorePaymentObserver::verify(const SKPaymentTransaction& transaction, size_t packIndex,
                                    const std::string& customerId) {
    m_verifying.insert(transaction.transactionIdentifier);
    std::weak_ptr<VLStorePaymentObserver> weak = weak_from_this();
    // Shared end of both answers. The id leaves m_verifying either way, so an unanswered purchase
    // can be tried again, but only a definitive answer finishes the transaction and drops its
    // order. The transaction is captured by value because the caller's reference does not outlast
    // the request. False means the observer is gone and nobody should be told.
    auto settle = [weak, transaction, customerId](bool definitive) {
        auto self = weak.lock();
        if (!self)
            return false;
        self->m_verifying.erase(transaction.transactionIdentifier);
        if (definitive) {
            SKPaymentQueue::defaultQueue().finishTransaction(transaction);
            VLStoreOrderDBManager::defaultManager()->removeOrder(customerId);
        }
        return true;
    };
    VLHTTPRechargeModel::defaultModel().payFromAppStoreWithNum(
        VLRechargePacks::packs()[packIndex], transaction.transactionReceipt,
        transaction.transactionIdentifier, customerId,
        [weak, settle, customerId](const std::string&) {
            if (!weak.lock())
                return;
            // The person waits for the new balance, not for the queue's and the table's
            // bookkeeping: the request leaves first.
            LoginManager::defaultManager().fetchRemainQCValue();
            if (!settle(true))
                return;
            weak.lock()->tell(customerId, VLStorePaymentEvent::Kind::Credited);
        },
        [weak, settle, customerId](const NSErrorPtr& error) {
            VLLOG("请求商务接口失败");
            // An error carrying a server status is the pay server's own decision and settles the
            // purchase. Any other error, such as a lost connection, says nothing about the coins,
            // so transaction and order are both kept for the next attempt.
            const bool refused = VLHTTPBaseModel::carriesServerStatus(error);
            if (!settle(refused))
                return;
            auto self = weak.lock();
            if (refused)
                self->tell(customerId, VLStorePaymentEvent::Kind::Refused, error->domain.value_or(""));
            else
                self->tell(customerId, VLStorePaymentEvent::Kind::Unconfirmed, kUnconfirmedText);
        });
}

void VLStorePaymentObserver::failedTransaction(const SKPaymentTransaction& transaction) {
    // A failure without an error object counts as Failed with an empty text, not as Cancelled.
    const bool cancelled = transaction.error && transaction.error->code == SKErrorPaymentCancelled;
    const std::string description =
        transaction.error ? transaction.error->localizedDescription : std::string();
    if (cancelled)
        VLLOG("用户取消交易");
    else
        VLLOG("购买失败:%@", description);
    // Looked up before the order is removed below, so that the listeners still get the id.
    const std::string customerId = customerIdFor(transaction);
    SKPaymentQueue::defaultQueue().finishTransaction(transaction);
    // Only an order named by the payment itself is removed. An id found through the oldest waiting
    // order is a match by user and product, and that order is left in place.
    if (!transaction.payment.applicationUsername.empty())
        VLStoreOrderDBManager::defaultManager()->removeOrder(transaction.payment.applicationUsername);
    tell(customerId, cancelled ? VLStorePaymentEvent::Kind::Cancelled : VLStorePaymentEvent::Kind::Failed,
         description);
}
