/*
 * Simulates a store: a payment becomes a transaction that is saved to disk, delivered as
 * purchasing, then ended as purchased or failed and delivered again. addPayment() follows the
 * current decision to end(), to the dialog in ask(), or to the held list that decide() drains.
 * Memory changes at once, while the queue files are written, removed and read on the serial queue
 * m_files, so a read sees the changes queued before it. Finishing a transaction removes its file
 * but leaves the copy in m_ended, from which deliverAgain() repeats it.
 */
#include "platform/system/StoreSimulator.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/FormatString.h"
#include "platform/foundation/Sandbox.h"
#include "platform/system/PrivateFile.h"
#include "platform/system/SKPaymentQueue.h"
#include "platform/ui/UIAlertView.h"

#include <nlohmann/json.hpp>
#include <openssl/hmac.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <utility>

namespace platform {

namespace {

// Each number is the price in yuan and also the suffix of the product identifier, so a changed
// number changes both.
constexpr int kPacks[] = {6, 12, 18, 30, 60, 88, 158, 188, 288};

// Hears the person's answer in the purchase dialog.
class PurchaseDialogDelegate : public UIAlertViewDelegate {
public:
    explicit PurchaseDialogDelegate(std::function<void(bool)> decided) : m_decided(std::move(decided)) {}
    void clickedButtonAtIndex(UIAlertView& alert, long buttonIndex) override {
        // The callback is emptied before it runs, so a second click cannot end the same
        // transaction twice. Every button but the cancel button counts as buying.
        if (m_decided)
            std::exchange(m_decided, nullptr)(buttonIndex != alert.cancelButtonIndex());
    }

private:
    std::function<void(bool)> m_decided;
};

double now() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

// Drops the fraction and formats in UTC, so the signed receipt date does not depend on the
// machine's time zone: 86400.9 gives "1970-01-02 00:00:00".
std::string dateText(double seconds) {
    std::time_t whole = static_cast<std::time_t>(seconds);
    std::tm parts{};
    gmtime_r(&whole, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
    return text;
}

// These words are stored in the queue files. After a change to one of them, parseQueued() would
// reject files written with the old word and they would be set aside.
const char* stateName(SKPaymentTransactionState state) {
    switch (state) {
    case SKPaymentTransactionState::Purchasing:
        return "purchasing";
    case SKPaymentTransactionState::Purchased:
        return "purchased";
    case SKPaymentTransactionState::Failed:
        return "failed";
    case SKPaymentTransactionState::Restored:
        return "restored";
    }
    return "purchasing";
}

// Searches through stateName() so that writing and reading share one spelling. A state added to
// the enum must join this list too, or its files will not be read back.
std::optional<SKPaymentTransactionState> stateNamed(const std::string& name) {
    for (auto state : {SKPaymentTransactionState::Purchasing, SKPaymentTransactionState::Purchased,
                       SKPaymentTransactionState::Failed, SKPaymentTransactionState::Restored})
        if (name == stateName(state))
            return state;
    return std::nullopt;
}

} // namespace

StoreSimulator& StoreSimulator::shared() {
    // Created on first use and never deleted, so queued jobs that captured "this" stay valid until
    // the process ends.
    static auto* simulator = new StoreSimulator;
    return *simulator;
}

StoreSimulator::StoreSimulator()
    : m_catalogue(defaultCatalogue()), m_files(DispatchQueue::createSerial("StoreSimulator.queue-files")) {}

std::vector<SKProduct> StoreSimulator::defaultCatalogue() {
    std::vector<SKProduct> products;
    // The pack of 6 becomes "lyrano_product_id_6" with the texts "6元金币" and "420金币" (6 * 70) and
    // the price 6.
    for (int yuan : kPacks)
        products.push_back(
            {kProductPrefix + std::to_string(yuan), FormatString("%ld元金币", static_cast<long>(yuan)),
             FormatString("%ld金币", static_cast<long>(yuan * 70)), static_cast<double>(yuan)});
    return products;
}

std::optional<SKProduct> StoreSimulator::product(const std::string& identifier) const {
    for (const auto& product : m_catalogue)
        if (product.productIdentifier == identifier)
            return product;
    return std::nullopt;
}

std::vector<SKProduct> StoreSimulator::answerProducts(const std::set<std::string>& identifiers,
                                                      std::vector<std::string>& invalid) const {
    std::vector<SKProduct> products;
    // The set is walked in text order, so the suffix "12" is answered before "6". Unknown
    // identifiers are appended to what invalid already holds.
    for (const auto& identifier : identifiers) {
        if (auto found = product(identifier))
            products.push_back(*found);
        else
            invalid.push_back(identifier);
    }
    // Extras come only when at least one asked product was found. One that was asked for anyway is
    // not repeated, and one outside the catalogue is skipped without entering invalid.
    if (!products.empty())
        for (const auto& identifier : m_extraProducts)
            if (auto found = product(identifier); found && !identifiers.count(identifier))
                products.push_back(*found);
    return products;
}

std::string StoreSimulator::nextIdentifier() {
    // Whole seconds followed by the counter padded to four digits: second 1700000000 and counter 1
    // give "17000000000001". The counter starts again with each run, so the seconds tell runs
    // apart; within a run it tells payments of the same second apart.
    return FormatString("%ld%04ld", static_cast<long>(now()), ++m_counter);
}

std::string StoreSimulator::queueFolder() const {
    return Sandbox::library() + "/" + kQueueFolder;
}

void StoreSimulator::keep(const SKPaymentTransaction& transaction) const {
    // Path and text are built here, before the job is queued, so the file shows the transaction as
    // it is now even if the caller changes it next. A failed write is only logged and the purchase
    // goes on.
    m_files->async([path = queueFolder() + "/" + transaction.transactionIdentifier + ".json",
                    text = serialise(transaction)] {
        if (!PrivateFile::write(path, text))
            std::fprintf(stderr, "store: could not keep %s\n", path.c_str());
    });
}

void StoreSimulator::addPayment(const SKPayment& payment) {
    m_payments.push_back(payment);
    SKPaymentTransaction transaction;
    transaction.payment = payment;
    transaction.transactionIdentifier = nextIdentifier();
    transaction.transactionDate = now();
    keep(transaction);
    // Delivery waits for a later turn, so addPayment() returns before observers hear of the
    // payment. It is queued ahead of the ending below, so observers see purchasing first.
    DispatchQueue::main()->async([transaction] { SKPaymentQueue::defaultQueue().deliver({transaction}); });
    switch (m_decision) {
    case Decision::Hold:
        m_held.push_back(transaction);
        break;
    case Decision::Ask:
        ask(transaction);
        break;
    default:
        // The decision is copied now; a setDecision() call before this job runs affects later
        // payments only.
        DispatchQueue::main()->async(
            [this, transaction, decision = m_decision] { end(transaction, decision); });
        break;
    }
}

void StoreSimulator::ask(SKPaymentTransaction transaction) {
    auto delegate = std::make_shared<PurchaseDialogDelegate>([this, transaction](bool bought) {
        end(transaction, bought ? Decision::Approve : Decision::Cancel);
    });
    // Holds the delegate beyond this call, since the answer comes only when the person clicks. The
    // entries stay until resetForTesting().
    m_askings.push_back(delegate);
    // A product outside the catalogue can still be asked about: the dialog then shows its
    // identifier and a price of 0. The price is cut to whole yuan for display.
    auto price = product(transaction.payment.productIdentifier);
    auto alert = std::make_shared<UIAlertView>(
        "确认购买",
        FormatString("购买 %@，价格 %ld 元？",
                     price ? price->localizedTitle : transaction.payment.productIdentifier,
                     static_cast<long>(price ? price->price : 0)),
        delegate, "取消", std::vector<std::string>{"购买"});
    alert->show();
}

void StoreSimulator::decide(Decision decision) {
    while (!m_held.empty()) {
        SKPaymentTransaction transaction = m_held.front();
        // Removed before end() runs, because observers called from there may add or finish
        // payments and so change m_held. A payment held during the loop is ended by it as well.
        m_held.pop_front();
        end(transaction, decision);
    }
}

// Works on its own copy of the transaction. Approve signs a receipt; Cancel and the remaining
// decisions both end as Failed and differ only in the error code and text.
void StoreSimulator::end(SKPaymentTransaction transaction, Decision decision) {
    if (decision == Decision::Approve) {
        transaction.transactionState = SKPaymentTransactionState::Purchased;
        transaction.transactionReceipt = receiptFor(transaction);
    } else {
        transaction.transactionState = SKPaymentTransactionState::Failed;
        transaction.error = decision == Decision::Cancel
                                ? NSError::make("SKErrorDomain", SKErrorPaymentCancelled, "用户取消了购买")
                                : NSError::make("SKErrorDomain", SKErrorUnknown, "无法连接到商店");
    }
    // Saving and recording come before delivery. An observer may finish the transaction while it
    // is told, and the removal must then queue behind this write, or the write would bring the
    // file back.
    keep(transaction);
    m_ended[transaction.transactionIdentifier] = transaction;
    SKPaymentQueue::defaultQueue().deliver({transaction});
    // Only the identifier is captured, so the repeat looks the transaction up again and does
    // nothing if resetForTesting() has emptied m_ended by then.
    if (m_answersTwice)
        DispatchQueue::main()->async(
            [this, identifier = transaction.transactionIdentifier] { deliverAgain(identifier); });
}

bool StoreSimulator::deliverAgain(const std::string& transactionIdentifier) {
    auto ended = m_ended.find(transactionIdentifier);
    if (ended == m_ended.end())
        return false;
    SKPaymentQueue::defaultQueue().deliver({ended->second});
    return true;
}

void StoreSimulator::finishTransaction(const std::string& transactionIdentifier) {
    // Runs behind the writes already queued for this transaction. A file that is already gone is
    // no error.
    m_files->async([path = queueFolder() + "/" + transactionIdentifier + ".json"] {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    });
    // A held payment that is finished must leave the list too, or a later decide() would end it
    // and write its file again.
    std::erase_if(m_held, [&](const SKPaymentTransaction& held) {
        return held.transactionIdentifier == transactionIdentifier;
    });
}

std::vector<SKPaymentTransaction> StoreSimulator::queuedTransactions() const {
    return m_files->sync([folder = queueFolder()] { return readQueueFolder(folder); });
}

void StoreSimulator::waitForQueueFiles() const {
    // The empty job returns only after the jobs queued before it have run.
    m_files->sync([] {});
}

std::vector<SKPaymentTransaction> StoreSimulator::readQueueFolder(const std::string& folder) {
    std::vector<SKPaymentTransaction> found;
    std::error_code error;
    // With the error code passed in, a folder that does not exist yet gives an empty result
    // instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const auto path = entry.path();
        if (path.extension() != ".json")
            continue;
        auto text = PrivateFile::read(path.string());
        auto transaction = text ? parseQueued(*text) : std::nullopt;
        // The file name must match the identifier inside, because finishTransaction() builds the
        // path from the identifier and would never remove a file under another name.
        if (!transaction || transaction->transactionIdentifier != path.stem().string()) {
            std::fprintf(stderr, "store: queue file %s is no transaction; set aside\n",
                         path.filename().c_str());
            std::error_code ignored;
            // "1.json" becomes "1.json.bad", whose extension is ".bad", so the next read passes
            // over it.
            std::filesystem::rename(path, path.string() + ".bad", ignored);
            continue;
        }
        found.push_back(*transaction);
    }
    // Directory order is unspecified, so equal dates are settled by identifier to keep the result
    // the same on each read.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return a.transactionDate != b.transactionDate ? a.transactionDate < b.transactionDate
                                                      : a.transactionIdentifier < b.transactionIdentifier;
    });
    return found;
}

std::string StoreSimulator::signature(const std::string& key, const std::string& transactionId,
                                      const std::string& productId, const std::string& quantity,
                                      const std::string& purchaseDate) {
    // The newlines keep the values apart: without them "1" and "23" would sign the same text as
    // "12" and "3".
    const std::string text = transactionId + "\n" + productId + "\n" + quantity + "\n" + purchaseDate;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
         reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest, &length);
    std::string hex;
    char two[3];
    for (unsigned int i = 0; i < length; ++i) {
        // Two digits per byte keep leading zeros, so 10 becomes "0a" and the 32 bytes of SHA-256
        // always give 64 characters.
        std::snprintf(two, sizeof two, "%02x", digest[i]);
        hex += two;
    }
    return hex;
}

std::string StoreSimulator::receiptFor(const SKPaymentTransaction& transaction) const {
    // Quantity and date are turned into text once, and the same strings are both signed and
    // stored, so a checker can rebuild the signed text from the receipt alone.
    const std::string quantity = std::to_string(transaction.payment.quantity);
    const std::string date = dateText(transaction.transactionDate);
    nlohmann::json receipt = {{"transaction_id", transaction.transactionIdentifier},
                              {"product_id", transaction.payment.productIdentifier},
                              {"quantity", quantity},
                              {"purchase_date", date}};
    receipt["signature"] = signature(m_receiptKey, transaction.transactionIdentifier,
                                     transaction.payment.productIdentifier, quantity, date);
    return receipt.dump();
}

// The counterpart of parseQueued(): a key renamed here must be renamed there. The quantity stays a
// number here, unlike in the receipt, and the error's domain is not stored.
std::string StoreSimulator::serialise(const SKPaymentTransaction& transaction) {
    nlohmann::json text = {{"state", stateName(transaction.transactionState)},
                           {"identifier", transaction.transactionIdentifier},
                           {"product", transaction.payment.productIdentifier},
                           {"quantity", transaction.payment.quantity},
                           {"username", transaction.payment.applicationUsername},
                           {"receipt", transaction.transactionReceipt},
                           {"date", transaction.transactionDate}};
    if (transaction.error)
        text["error"] = {{"code", transaction.error->code},
                         {"text", transaction.error->localizedDescription}};
    return text.dump();
}

std::optional<SKPaymentTransaction> StoreSimulator::parseQueued(const std::string& text) {
    // With exceptions turned off, broken JSON gives a discarded value, which the object test below
    // rejects.
    auto json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object())
        return std::nullopt;
    auto textOf = [&](const char* key) -> std::optional<std::string> {
        auto found = json.find(key);
        if (found == json.end() || !found->is_string())
            return std::nullopt;
        return found->get<std::string>();
    };
    auto state = textOf("state");
    auto identifier = textOf("identifier");
    auto product = textOf("product");
    auto quantity = json.find("quantity");
    // State, identifier, product and quantity are required, and a quantity of 1.0 is refused
    // because it is no integer. The other values fall back to defaults; a missing date becomes 0
    // and sorts first.
    if (!state || !stateNamed(*state) || !identifier || identifier->empty() || !product ||
        quantity == json.end() || !quantity->is_number_integer())
        return std::nullopt;
    SKPaymentTransaction transaction;
    transaction.transactionState = *stateNamed(*state);
    transaction.transactionIdentifier = *identifier;
    transaction.payment.productIdentifier = *product;
    transaction.payment.quantity = quantity->get<int64_t>();
    transaction.payment.applicationUsername = textOf("username").value_or("");
    transaction.transactionReceipt = textOf("receipt").value_or("");
    auto date = json.find("date");
    transaction.transactionDate = date != json.end() && date->is_number() ? date->get<double>() : 0;
    auto error = json.find("error");
    if (error != json.end() && error->is_object()) {
        auto code = error->find("code");
        auto description = error->find("text");
        transaction.error = NSError::make(
            "SKErrorDomain",
            code != error->end() && code->is_number_integer() ? code->get<int64_t>() : SKErrorUnknown,
            description != error->end() && description->is_string() ? description->get<std::string>() : "");
    }
    return transaction;
}

void StoreSimulator::resetForTesting() {
    // Lets pending file changes finish first. The queue files themselves, the receipt key and the
    // counter are kept, so identifiers do not start over between tests.
    waitForQueueFiles();
    m_decision = Decision::Approve;
    m_canMakePayments = true;
    m_productRequestsFail = false;
    m_catalogue = defaultCatalogue();
    m_extraProducts.clear();
    m_held.clear();
    m_answersTwice = false;
    m_ended.clear();
    m_payments.clear();
    m_askings.clear();
}

} // namespace platform
