/*
 * Follows purchases through the payment queue and the simulated store behind it, from payment to
 * finish. Adding a payment makes the store record a transaction in a file and report its states to
 * the observers through the run loop. An unfinished purchase stays on disk and is delivered again
 * to later observers, and finishing it removes the file. Those files change off the main thread,
 * so a test waits for them before looking at the disk itself, while reads through the queue need
 * no wait.
 */
#include "SystemTest.h"

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/system/PrivateFile.h"
#include "platform/system/SKPaymentQueue.h"
#include "platform/system/StoreSimulator.h"

#include <nlohmann/json.hpp>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

namespace {

using platform::StoreSimulator;

// Copies each reported transaction, so the list stays readable after the callback returns. One
// purchase fills several entries, one for each state reported.
class RecordingObserver : public SKPaymentTransactionObserver {
public:
    void paymentQueueUpdatedTransactions(SKPaymentQueue&,
                                         const std::vector<SKPaymentTransaction>& transactions) override {
        for (const auto& transaction : transactions)
            seen.push_back(transaction);
    }
    std::vector<SKPaymentTransaction> seen;
};

class StoreSimulatorTest : public SystemTest {
protected:
    // The base class has already pointed the home at a temporary folder in its constructor, so
    // these resets work on that folder and not on the user's.
    void SetUp() override {
        store().resetForTesting();
        store().setReceiptKey("store-key");
        SKPaymentQueue::defaultQueue().resetForTesting();
    }
    // Runs before the base destructor puts the old home back, so both resets still see the test's
    // own folder.
    void TearDown() override {
        SKPaymentQueue::defaultQueue().resetForTesting();
        store().resetForTesting();
    }

    static StoreSimulator& store() { return StoreSimulator::shared(); }
    static void spin() {
        // The condition is never true, so the loop runs for the full 0.05 seconds and delivers
        // what is due in that time.
        platform::RunLoop::main().runUntil([] { return false; }, 0.05);
    }
    static std::string folder() { return platform::Sandbox::library() + "/" + StoreSimulator::kQueueFolder; }

    std::shared_ptr<RecordingObserver> observe() {
        auto observer = std::make_shared<RecordingObserver>();
        SKPaymentQueue::defaultQueue().addTransactionObserver(observer);
        // Runs the loop before returning, so a purchase left unfinished earlier is already in the
        // observer's list when the caller gets it.
        spin();
        return observer;
    }
};

TEST_F(StoreSimulatorTest, anUnfinishedPurchaseIsDeliveredAgainToLaterObserversUntilFinished) {
    auto first = observe();
    SKPaymentQueue::defaultQueue().addPayment(SKPayment{"lyrano_product_id_6", 1, "C42"});
    spin();
    // One payment gives two updates: first Purchasing, then Purchased with the receipt.
    ASSERT_EQ(first->seen.size(), 2u);
    EXPECT_EQ(first->seen[0].transactionState, SKPaymentTransactionState::Purchasing);
    const SKPaymentTransaction bought = first->seen[1];
    EXPECT_EQ(bought.transactionState, SKPaymentTransactionState::Purchased);
    EXPECT_EQ(bought.payment.applicationUsername, "C42");

    auto receipt = nlohmann::json::parse(bought.transactionReceipt);
    EXPECT_EQ(receipt["transaction_id"], bought.transactionIdentifier);
    EXPECT_EQ(receipt["product_id"], "lyrano_product_id_6");
    // Signs the same fields again with the key from SetUp. The quantity goes in as the text "1",
    // and the date is taken from the receipt because it cannot be known beforehand.
    EXPECT_EQ(receipt["signature"],
              StoreSimulator::signature("store-key", bought.transactionIdentifier, "lyrano_product_id_6", "1",
                                        receipt["purchase_date"]));

    const std::string file = folder() + "/" + bought.transactionIdentifier + ".json";
    // Without this wait the stat below could run before the file has been written.
    store().waitForQueueFiles();
    struct stat info {};
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // A later observer, as after a restart, hears it again with its customer id.
    SKPaymentQueue::defaultQueue().resetForTesting();
    auto later = observe();
    ASSERT_EQ(later->seen.size(), 1u);
    EXPECT_EQ(later->seen[0].transactionIdentifier, bought.transactionIdentifier);
    EXPECT_EQ(later->seen[0].transactionReceipt, bought.transactionReceipt);
    EXPECT_EQ(later->seen[0].payment.applicationUsername, "C42");

    SKPaymentQueue::defaultQueue().finishTransaction(bought);
    store().waitForQueueFiles();
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_TRUE(observe()->seen.empty()) << "a consumable is never restored";
}

TEST_F(StoreSimulatorTest, aReadOfTheQueueSeesEveryChangeMadeBeforeIt) {
    // The files change off the main thread; nothing here waits for them but the reads themselves.
    auto& queue = SKPaymentQueue::defaultQueue();
    // Hold leaves the payment at Purchasing until decide is called, which gives the test a steady
    // state to read.
    store().setDecision(StoreSimulator::Decision::Hold);
    queue.addPayment(SKPayment{"lyrano_product_id_30", 1, "C7"});
    // The loop has not run since the payment was added, so the read itself must take in the
    // pending write.
    auto queued = queue.transactions();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].transactionState, SKPaymentTransactionState::Purchasing);
    EXPECT_EQ(queued[0].payment.applicationUsername, "C7");

    store().decide(StoreSimulator::Decision::Approve);
    queued = queue.transactions();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].transactionState, SKPaymentTransactionState::Purchased);
    EXPECT_FALSE(queued[0].transactionReceipt.empty());

    queue.finishTransaction(queued[0]);
    EXPECT_TRUE(queue.transactions().empty());
}

TEST_F(StoreSimulatorTest, queueFilesThatAreNoTransactionAreSetAsideAndTheQueueKeepsWorking) {
    SKPaymentQueue::defaultQueue().addPayment(SKPayment{"lyrano_product_id_12", 1, "C1"});
    spin();
    auto good = SKPaymentQueue::defaultQueue().transactions();
    ASSERT_EQ(good.size(), 1u);
    // The text of a genuine transaction is the raw material for the truncated and the wrongly
    // named file below.
    const std::string text = StoreSimulator::serialise(good[0]);
    // The third entry is valid JSON with a number where the identifier's text belongs and text
    // where the quantity's number belongs. The last one is a sound transaction, but its file name
    // is not its identifier.
    const std::pair<const char*, std::string> bad[] = {
        {"truncated", text.substr(0, text.size() / 2)},
        {"not-json", "\x01\x02 binary"},
        {"wrong-types", R"({"state":3,"identifier":7,"product":"x","quantity":"1"})"},
        {"other-name", text},
    };
    for (const auto& [name, bytes] : bad)
        ASSERT_TRUE(platform::PrivateFile::write(folder() + "/" + name + ".json", bytes));

    // This read is what sorts the folder: it returns the one good transaction and renames the four
    // bad files.
    auto left = SKPaymentQueue::defaultQueue().transactions();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].transactionIdentifier, good[0].transactionIdentifier);
    for (const auto& [name, bytes] : bad) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(std::filesystem::exists(folder() + "/" + name + ".json"));
        // The bytes are kept under a ".bad" name instead of being deleted, and are no longer
        // picked up as queue entries.
        EXPECT_TRUE(std::filesystem::exists(folder() + "/" + name + ".json.bad"));
    }
    SKPaymentQueue::defaultQueue().addPayment(SKPayment{"lyrano_product_id_18", 1, "C2"});
    spin();
    // The first purchase was never finished, so it still counts beside the new one.
    EXPECT_EQ(SKPaymentQueue::defaultQueue().transactions().size(), 2u);
}

TEST_F(StoreSimulatorTest, productRequestsAnswerThePacksAndNameTheRestInvalid) {
    std::vector<std::string> invalid;
    // Known packs are returned and unknown ids are added to the list passed in. Of the two asked
    // for, 288 is a pack and 7 is not.
    auto products = store().answerProducts({"lyrano_product_id_288", "lyrano_product_id_7"}, invalid);
    ASSERT_EQ(products.size(), 1u);
    EXPECT_EQ(products[0].price, 288);
    EXPECT_EQ(invalid, std::vector<std::string>{"lyrano_product_id_7"});
    EXPECT_EQ(StoreSimulator::defaultCatalogue().size(), 9u);
}

} // namespace
