#pragma once

#include "platform/system/SKPaymentQueue.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

// What became of a store transaction, for the recharge screens that listen.
struct VLStorePaymentEvent {
    enum class Kind {
        Purchasing,
        // The pay server credited the coins.
        Credited,
        // The pay server refused the purchase; text is its message.
        Refused,
        // The pay server's word is still missing; the purchase stays queued.
        Unconfirmed,
        // The store failed the payment; text is its description.
        Failed,
        Cancelled,
        Restored,
        // The store delivered a product that is none of the packs.
        UnknownProduct,
    };
    Kind kind = Kind::Purchasing;
    std::string text;
    // The order the transaction pays (the customer id the payment carries or
    // the waiting order kept for it); "" when none is known.
    std::string customerId;
};

class VLStorePaymentListener {
public:
    virtual ~VLStorePaymentListener() = default;
    virtual void storePaymentChanged(const VLStorePaymentEvent& event) = 0;
};

// The app's one observer of the payment queue in store builds. It verifies
// every purchased transaction with the pay server under the customer id the
// payment carries (or, failing that, the waiting order kept for it), and
// finishes a transaction only once the pay server has answered for good: a
// credit or a refusal with its status. A purchase whose verification got no
// such answer stays in the queue and is verified again when the queue
// delivers it next (the next launch, or the next observer added), so no paid
// purchase is finished uncredited. Screens listen for their messages.
// Main thread.
class VLStorePaymentObserver : public SKPaymentTransactionObserver,
                               public std::enable_shared_from_this<VLStorePaymentObserver> {
public:
    static constexpr const char* kUnconfirmedText = "充值结果确认中，到账后余额会自动更新";

    static const std::shared_ptr<VLStorePaymentObserver>& shared();
    // Registers the shared observer with the payment queue; nothing in a
    // channel build or when it is registered already.
    static void start();
    // Unregisters it and forgets what it was verifying (tests).
    static void stopForTesting();

    void addListener(const std::shared_ptr<VLStorePaymentListener>& listener);
    void removeListener(const VLStorePaymentListener* listener);

    // Keeps the order behind a payment about to be added.
    void rememberOrder(const std::string& customerId, const std::string& productIdentifier);

    void paymentQueueUpdatedTransactions(SKPaymentQueue& queue,
                                         const std::vector<SKPaymentTransaction>& transactions) override;
    // Verifies again every purchased transaction the queue still holds.
    void verifyWaitingPurchases();

private:
    void completeTransaction(const SKPaymentTransaction& transaction);
    void verify(const SKPaymentTransaction& transaction, size_t packIndex, const std::string& customerId);
    void failedTransaction(const SKPaymentTransaction& transaction);
    std::string customerIdFor(const SKPaymentTransaction& transaction);
    void tell(const std::string& customerId, VLStorePaymentEvent::Kind kind, const std::string& text = {});

    std::vector<std::weak_ptr<VLStorePaymentListener>> m_listeners;
    std::set<std::string> m_verifying;
    bool m_started = false;
};
