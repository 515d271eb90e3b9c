#pragma once

#include "platform/system/SKPayment.h"
#include "platform/system/SKPaymentTransaction.h"

#include <memory>
#include <vector>

class SKPaymentQueue;

class SKPaymentTransactionObserver {
public:
    virtual ~SKPaymentTransactionObserver() = default;
    virtual void paymentQueueUpdatedTransactions(SKPaymentQueue& queue,
                                                 const std::vector<SKPaymentTransaction>& transactions) = 0;
    virtual void paymentQueueRemovedTransactions(SKPaymentQueue&, const std::vector<SKPaymentTransaction>&) {}
};

// The store's queue of payments. Transactions that are not finished stay in
// it, across launches too, and are delivered again to every observer added
// later; finishing one removes it. Observers hear on the main thread. The
// store behind it is platform::StoreSimulator. Main thread.
class SKPaymentQueue {
public:
    static SKPaymentQueue& defaultQueue();
    static bool canMakePayments();

    void addTransactionObserver(const std::shared_ptr<SKPaymentTransactionObserver>& observer);
    void removeTransactionObserver(const SKPaymentTransactionObserver* observer);
    void addPayment(const SKPayment& payment);
    void finishTransaction(const SKPaymentTransaction& transaction);
    // The transactions not finished yet.
    std::vector<SKPaymentTransaction> transactions() const;

    // Tells every observer (the store's side calls this).
    void deliver(const std::vector<SKPaymentTransaction>& transactions);
    void deliverRemoved(const std::vector<SKPaymentTransaction>& transactions);
    size_t observerCount() const;
    // Forgets the observers (tests).
    void resetForTesting();

private:
    SKPaymentQueue() = default;
    std::vector<std::shared_ptr<SKPaymentTransactionObserver>> liveObservers() const;

    std::vector<std::weak_ptr<SKPaymentTransactionObserver>> m_observers;
};
