#pragma once

#include "platform/foundation/DispatchQueue.h"
#include "platform/system/SKPayment.h"
#include "platform/system/SKPaymentTransaction.h"
#include "platform/system/SKProduct.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace platform {

// The store behind SKPaymentQueue and SKProductsRequest on this machine. It
// knows the nine coin packs as consumables ("lyrano_product_id_<yuan>",
// priced in yuan) and answers other identifiers as invalid. Each payment is
// purchasing at once and then purchased, failed or cancelled as decided:
// by the test, or in the running app by the person in a small dialog.
//
// Unfinished transactions live in a queue folder under Library, one 0600
// JSON file each, so they are delivered again after a restart; a file that
// cannot be read as a transaction is renamed aside with ".bad" and logged.
// Consumables are never restored. The files are written and removed on a
// serial queue of their own, in the order the store changes them, as the
// phone's store keeps its queue outside the app's main thread; every read of
// the queue waits for the changes made before it.
//
// The receipt of a purchase is JSON text with "transaction_id",
// "product_id", "quantity" and "purchase_date", and "signature": the
// lower-case hex HMAC-SHA256, under the store key, of those four values
// joined by newlines in that order. The pay server checks it with the same
// key. Main thread.
class StoreSimulator {
public:
    static constexpr const char* kProductPrefix = "lyrano_product_id_";
    static constexpr const char* kQueueFolder = "StoreKitQueue";

    enum class Decision { Approve, Fail, Cancel, Hold, Ask };

    static StoreSimulator& shared();

    // How payments added from now on end; Hold keeps them purchasing until
    // decide() is called.
    void setDecision(Decision decision) { m_decision = decision; }
    Decision decision() const { return m_decision; }
    // Ends every held payment as decided (Approve, Fail or Cancel).
    void decide(Decision decision);
    size_t heldCount() const { return m_held.size(); }
    // A store that answers every payment it ends twice: the same transaction
    // is delivered once more on the main queue's next turn, while the app
    // still verifies the first delivery.
    void setAnswersTwice(bool twice) { m_answersTwice = twice; }
    // Delivers a transaction this store ended once more as it was delivered,
    // even when the app has finished it since; false for one it never ended.
    bool deliverAgain(const std::string& transactionIdentifier);

    void setCanMakePayments(bool can) { m_canMakePayments = can; }
    bool canMakePayments() const { return m_canMakePayments; }
    void setProductRequestsFail(bool fail) { m_productRequestsFail = fail; }
    bool productRequestsFail() const { return m_productRequestsFail; }
    void setReceiptKey(std::string key) { m_receiptKey = std::move(key); }

    // The products the store sells; the default is the nine packs.
    void setCatalogue(std::vector<SKProduct> products) { m_catalogue = std::move(products); }
    const std::vector<SKProduct>& catalogue() const { return m_catalogue; }
    static std::vector<SKProduct> defaultCatalogue();
    // Products answered after the asked ones by every products request (tests).
    void setExtraProducts(std::vector<std::string> identifiers) { m_extraProducts = std::move(identifiers); }
    std::optional<SKProduct> product(const std::string& identifier) const;
    std::vector<SKProduct> answerProducts(const std::set<std::string>& identifiers,
                                          std::vector<std::string>& invalid) const;

    // The payment queue's side.
    void addPayment(const SKPayment& payment);
    void finishTransaction(const std::string& transactionIdentifier);
    // The unfinished transactions kept in the queue folder, oldest first.
    std::vector<SKPaymentTransaction> queuedTransactions() const;
    // Waits until the queue folder holds every change made so far.
    void waitForQueueFiles() const;
    // Every payment added in this run, in order (tests).
    const std::vector<SKPayment>& payments() const { return m_payments; }

    std::string receiptFor(const SKPaymentTransaction& transaction) const;
    static std::string signature(const std::string& key, const std::string& transactionId,
                                 const std::string& productId, const std::string& quantity,
                                 const std::string& purchaseDate);

    // Reads one queue file's text; nothing when it is not a transaction.
    static std::optional<SKPaymentTransaction> parseQueued(const std::string& text);
    static std::string serialise(const SKPaymentTransaction& transaction);

    // Back to the defaults, forgetting held and recorded payments, once the
    // queue folder holds every change made so far (tests).
    void resetForTesting();

private:
    StoreSimulator();
    std::string queueFolder() const;
    void keep(const SKPaymentTransaction& transaction) const;
    void end(SKPaymentTransaction transaction, Decision decision);
    void ask(SKPaymentTransaction transaction);
    std::string nextIdentifier();
    static std::vector<SKPaymentTransaction> readQueueFolder(const std::string& folder);

    Decision m_decision = Decision::Approve;
    bool m_canMakePayments = true;
    bool m_productRequestsFail = false;
    std::string m_receiptKey;
    std::vector<SKProduct> m_catalogue;
    std::vector<std::string> m_extraProducts;
    std::deque<SKPaymentTransaction> m_held;
    bool m_answersTwice = false;
    std::map<std::string, SKPaymentTransaction> m_ended;
    std::vector<SKPayment> m_payments;
    std::vector<std::shared_ptr<void>> m_askings;
    long m_counter = 0;
    std::shared_ptr<DispatchQueue> m_files;
};

} // namespace platform
