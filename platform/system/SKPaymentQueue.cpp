/*
 * Connects the app's payment observers with the simulated store. Payments, finishing and the list
 * of open transactions pass straight to the store; the queue itself holds only the observers, and
 * only weakly. The store's news comes back through deliver(), and a newly added observer gets the
 * open transactions in a queued block of its own.
 */
#include "platform/system/SKPaymentQueue.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/system/StoreSimulator.h"

#include <algorithm>

// The quantity is 1 and the app's opaque text is empty; a caller who wants others sets them on the
// result.
SKPayment SKPayment::paymentWithProduct(const SKProduct& product) {
    return SKPayment{product.productIdentifier, 1, {}};
}

SKPaymentQueue& SKPaymentQueue::defaultQueue() {
    // Allocated and not deleted, which keeps the this captured by queued blocks valid until the
    // process ends.
    static auto* queue = new SKPaymentQueue;
    return *queue;
}

bool SKPaymentQueue::canMakePayments() {
    return platform::StoreSimulator::shared().canMakePayments();
}

void SKPaymentQueue::addTransactionObserver(const std::shared_ptr<SKPaymentTransactionObserver>& observer) {
    if (!observer)
        return;
    // Only a weak reference is kept, so the caller must hold the observer for as long as it should
    // hear. One added twice is held and told twice, and a single removal drops both entries.
    m_observers.push_back(observer);
    // What the store still holds reaches the newcomer, as after a launch.
    std::weak_ptr<SKPaymentTransactionObserver> weak = observer;
    // The weak capture lets an observer that dies before the block runs be skipped instead of kept
    // alive. The store is asked inside the block, so the newcomer gets the transactions open at
    // that moment, and no call when there are none.
    DispatchQueue::main()->async([this, weak] {
        auto strong = weak.lock();
        if (!strong)
            return;
        auto queued = platform::StoreSimulator::shared().queuedTransactions();
        if (!queued.empty())
            strong->paymentQueueUpdatedTransactions(*this, queued);
    });
}

void SKPaymentQueue::removeTransactionObserver(const SKPaymentTransactionObserver* observer) {
    // Entries whose observer has died go in the same pass, so the list is tidied whenever someone
    // is removed.
    std::erase_if(m_observers, [observer](const auto& weak) {
        auto strong = weak.lock();
        return !strong || strong.get() == observer;
    });
}

void SKPaymentQueue::addPayment(const SKPayment& payment) {
    platform::StoreSimulator::shared().addPayment(payment);
}

void SKPaymentQueue::finishTransaction(const SKPaymentTransaction& transaction) {
    // The store is told before the observers, who are then handed the caller's own copy of the
    // transaction. They are told whether or not the store knew the identifier.
    platform::StoreSimulator::shared().finishTransaction(transaction.transactionIdentifier);
    deliverRemoved({transaction});
}

std::vector<SKPaymentTransaction> SKPaymentQueue::transactions() const {
    return platform::StoreSimulator::shared().queuedTransactions();
}

// Locks each weak entry once and returns strong references, so the observers found cannot die
// while the caller works through them.
std::vector<std::shared_ptr<SKPaymentTransactionObserver>> SKPaymentQueue::liveObservers() const {
    std::vector<std::shared_ptr<SKPaymentTransactionObserver>> live;
    for (const auto& weak : m_observers)
        if (auto strong = weak.lock())
            live.push_back(strong);
    return live;
}

void SKPaymentQueue::deliver(const std::vector<SKPaymentTransaction>& transactions) {
    // The loop runs over a snapshot, so an observer may add or remove observers while it is being
    // told. One removed in the middle of a round still hears that round.
    for (const auto& observer : liveObservers())
        observer->paymentQueueUpdatedTransactions(*this, transactions);
}

void SKPaymentQueue::deliverRemoved(const std::vector<SKPaymentTransaction>& transactions) {
    for (const auto& observer : liveObservers())
        observer->paymentQueueRemovedTransactions(*this, transactions);
}

size_t SKPaymentQueue::observerCount() const {
    return liveObservers().size();
}

void SKPaymentQueue::resetForTesting() {
    m_observers.clear();
}
