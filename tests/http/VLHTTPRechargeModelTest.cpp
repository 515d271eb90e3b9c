/*
 * Buys coin packs from the test service and checks that a receipt credits the wallet once, that
 * doubtful receipts credit nothing, and that the outcome is reported to the pay server. A purchase
 * takes an order id from customerId, builds a signed receipt with receiptOf and sends both through
 * pay. The wallet is read straight from the service's database by coins, and the report is picked
 * out of the received requests by reportedStatus. The report travels separately from the payment,
 * so tests must wait for it even after pay has returned.
 */
#include "ModelStandInFixture.h"

#include "base/category/NSStringExtended.h"
#include "base/db/VLErrorLogDBManager.h"
#include "devservice/server/WalletRoutes.h"
#include "http/VLHTTPFactory.h"
#include "http/recharge/VLHTTPRechargeModel.h"

#include <sqlite3.h>

#include <optional>

using devservice::ScriptedReply;

namespace {

class VLHTTPRechargeModelTest : public ModelStandInFixture {
protected:
    void SetUp() override {
        ModelStandInFixture::SetUp();
        logInAs("10001");
        LoginManager::defaultManager().loginDataInfo().nickName = "Lyra";
    }

    VLHTTPRechargeModel& model() { return VLHTTPRechargeModel::defaultModel(); }

    // The id the pay server issues; "" when it refuses the order.
    std::string customerId(int64_t coins = 420, int64_t yuan = 6, int64_t payType = 112) {
        // A refused order leaves outcome.value empty and the result is "", so tests can check for
        // refusal with empty(). The defaults describe an order the service accepts: 420 coins for
        // 6 yuan is 70 coins per yuan.
        auto outcome = run([&](auto success, auto failure) {
            model().fetchCustomerIDqcnubs(coins, yuan, payType, success, failure);
        });
        return outcome.value ? VLHTTPBaseModel::stringOf(*outcome.value, "msg") : "";
    }

    struct Outcome {
        bool done = false;
        std::string text;
        NSErrorPtr error;
    };
    // The store's receipt of a pack, signed with the profile's store key.
    static nlohmann::json receiptOf(const std::string& transaction, const std::string& product) {
        // The signature covers the transaction, product, quantity and date, so the quantity and
        // date here must stay equal to those passed to receiptSignature below. Changing a field of
        // the finished receipt makes it invalid, which later tests use.
        nlohmann::json receipt = {{"transaction_id", transaction},
                                  {"product_id", product},
                                  {"quantity", "1"},
                                  {"purchase_date", "2026-12-14 10:00:00"}};
        receipt["signature"] = devservice::WalletRoutes::receiptSignature(
            ServiceProfile::current()->constant("store_receipt_key"), transaction, product, "1",
            "2026-12-14 10:00:00");
        return receipt;
    }

    // Without a receipt of its own, a call gets a correctly signed one for the 6 pack, whatever
    // cash says. A test can thus change one thing and know that it alone caused the refusal. The
    // callbacks write to a local variable, so the method waits for one of them before it returns.
    Outcome pay(const std::string& transaction, const std::string& cid, const std::string& cash = "6",
                std::optional<nlohmann::json> receipt = std::nullopt) {
        const std::string text = receipt.value_or(receiptOf(transaction, "lyrano_product_id_6")).dump();
        Outcome outcome;
        model().payFromAppStoreWithNum(
            cash, text, transaction, cid,
            [&](const std::string& text) {
                outcome.text = text;
                outcome.done = true;
            },
            [&](const NSErrorPtr& error) {
                outcome.error = error;
                outcome.done = true;
            });
        EXPECT_TRUE(runUntil([&] { return outcome.done; }));
        return outcome;
    }

    // The status of the newest recharge report the pay server received, once it has come.
    std::string reportedStatus(size_t reports) {
        // Waits until at least the given number of reports has arrived and reads the last of them,
        // so callers must count every report their test has caused so far. Without a status field
        // the result is an empty string.
        std::string status;
        EXPECT_TRUE(runUntil([&] {
            std::vector<devservice::RecordedRequest> found;
            for (const auto& request : seen())
                if (request.path.find("/pay/upcid.htm") != std::string::npos)
                    found.push_back(request);
            if (found.size() < reports)
                return false;
            // The status was escaped once as a value and once more as part of the form, so it is
            // decoded twice: "%2520" becomes "%20" and then a space. Splitting comes before
            // decoding, so an escaped "&" cannot cut a field in two.
            for (const auto& field : split(found.back().body))
                if (field.rfind("status=", 0) == 0)
                    status = *stringDecode(*stringDecode(field.substr(7)));
            return true;
        }));
        return status;
    }

    // Keeps empty fields and always adds what follows the last "&". For "a=1&b=2" the loop adds
    // "a=1" and moves start to 4, and the line after it adds "b=2".
    static std::vector<std::string> split(const std::string& form) {
        std::vector<std::string> fields;
        size_t start = 0;
        for (size_t end; (end = form.find('&', start)) != std::string::npos; start = end + 1)
            fields.push_back(form.substr(start, end - start));
        fields.push_back(form.substr(start));
        return fields;
    }

    int64_t coins() {
        // Stays at -1 when the user has no wallet row, which cannot be mistaken for an empty
        // wallet.
        int64_t value = -1;
        service().state().withDatabase([&](sqlite3* db) {
            sqlite3_stmt* statement = nullptr;
            sqlite3_prepare_v2(db, "SELECT coins FROM wallets WHERE uid = '10001'", -1, &statement, nullptr);
            if (sqlite3_step(statement) == SQLITE_ROW)
                value = sqlite3_column_int64(statement, 0);
            sqlite3_finalize(statement);
        });
        return value;
    }
};

TEST_F(VLHTTPRechargeModelTest, aReceiptTravelsInBase64LinesOf64) {
    // In Base64 100 bytes take 34 groups of 4, or 136 characters, split into lines of 64, 64 and
    // 8. Two line breaks of 2 bytes make 140. They stand at 64 and at 64 + 2 + 64 = 130, the last
    // line starts at 132, and no break follows it.
    const std::string lines = VLHTTPRechargeModel::receiptLines(std::string(100, 'r'));
    EXPECT_EQ(lines.size(), 136u + 4u);
    EXPECT_EQ(lines.find("\r\n"), 64u);
    EXPECT_EQ(lines.find("\r\n", 66), 130u);
    EXPECT_EQ(lines.size() - 132, 8u);
}

TEST_F(VLHTTPRechargeModelTest, aVerifiedReceiptCreditsTheCoinsOnceAndEveryAttemptIsReported) {
    const std::string cid = customerId();
    ASSERT_FALSE(cid.empty());
    const int64_t before = coins();
    Outcome paid = pay("T-1", cid);
    ASSERT_FALSE(paid.error) << paid.error->localizedDescription;
    EXPECT_EQ(nlohmann::json::parse(paid.text)["status"], 0);
    EXPECT_EQ(coins(), before + 420);
    EXPECT_EQ(reportedStatus(1), "200");

    // The same transaction and order again, as after an answer that got lost. It must succeed,
    // since an error would leave the client with an open purchase, but the wallet must not grow a
    // second time.
    Outcome retried = pay("T-1", cid);
    ASSERT_FALSE(retried.error) << "a retry after a lost answer succeeds";
    EXPECT_EQ(coins(), before + 420) << "and credits nothing";
    EXPECT_EQ(reportedStatus(2), "200");

    // Both receipt paths are scripted, so the unreadable answer is given whichever of them the
    // client asks.
    service().scriptNext("receipt", "/pay/belto/mobile", ScriptedReply(200, "<html>"));
    service().scriptNext("receipt", "/pay_TEST2/belto/mobile", ScriptedReply(200, "<html>"));
    Outcome junk = pay("T-2", cid);
    ASSERT_TRUE(junk.error);
    // With no status from the server to pass on, the report carries the domain of the error
    // instead.
    EXPECT_EQ(reportedStatus(3), junk.error->domain.value_or("?"));
}

TEST_F(VLHTTPRechargeModelTest, anAnswerThatSaysNeitherCreditNorRefusalKeepsThePurchaseForARetry) {
    const std::string cid = customerId();
    // Each parses; none carries the status that alone says what became of the receipt.
    for (const char* answer : {"{}", "[]", "null", "7", R"({"desc":"ok"})", R"({"status":null,"desc":"x"})"}) {
        for (const char* path : {"/pay/belto/mobile", "/pay_TEST2/belto/mobile"})
            service().scriptNext("receipt", path, ScriptedReply(200, answer));
        Outcome outcome = pay("T-20", cid);
        ASSERT_TRUE(outcome.error) << answer << " is no credit";
        // An error with a server status is a refusal; one without it leaves the fate of the
        // receipt open, and the purchase has to be kept.
        EXPECT_FALSE(VLHTTPBaseModel::carriesServerStatus(outcome.error)) << answer << " is no refusal";
        // Removes a scripted answer that was not used, which would otherwise reply to the next
        // round or to the final retry.
        service().clearScripts();
    }
    EXPECT_FALSE(pay("T-20", cid).error) << "the retry with the service's own answer is credited";
}

TEST_F(VLHTTPRechargeModelTest, theReportOfACreditWaitsForTheBalanceTheCreditAsksFor) {
    const std::string cid = customerId();
    const size_t reportsBefore = seenWith("/pay/upcid.htm");
    // The balance answers late; the report must not compete with it.
    service().scriptNext("pay", "/beltopay/acont/", ScriptedReply::late(0.5));
    // Stays empty until the balance call has ended, so a recorded count of 0 differs from no
    // answer yet.
    std::optional<size_t> reportsWhenTheBalanceCame;
    model().payFromAppStoreWithNum(
        "6", receiptOf("T-12", "lyrano_product_id_6").dump(), "T-12", cid,
        [&](const std::string&) {
            model().fetchRemainAsset(
                [&](const nlohmann::json&) { reportsWhenTheBalanceCame = seenWith("/pay/upcid.htm"); },
                [&](const NSErrorPtr&) { reportsWhenTheBalanceCame = seenWith("/pay/upcid.htm"); });
        },
        [](const NSErrorPtr& error) { ADD_FAILURE() << error->localizedDescription; });
    ASSERT_TRUE(runUntil([&] { return reportsWhenTheBalanceCame.has_value(); }));
    // The balance took half a second. Had the report been sent along with the credit, it would
    // have been counted by then.
    EXPECT_EQ(*reportsWhenTheBalanceCame, reportsBefore);
    EXPECT_EQ(reportedStatus(reportsBefore + 1), "200") << "and it is sent once the balance is in";
}

TEST_F(VLHTTPRechargeModelTest, onlyASignedReceiptOfThisUsersStoreOrderAtItsOwnPriceIsCredited) {
    const std::string cid = customerId();
    const int64_t before = coins();
    // Three ways to spoil a signature: a wrong one of 64 zeros, a product changed after signing,
    // and none at all. All three must give the same status, 21004.
    nlohmann::json forged = receiptOf("T-5", "lyrano_product_id_6");
    forged["signature"] = std::string(64, '0');
    nlohmann::json altered = receiptOf("T-6", "lyrano_product_id_6");
    altered["product_id"] = "lyrano_product_id_288";
    nlohmann::json unsignedReceipt = receiptOf("T-7", "lyrano_product_id_6");
    unsignedReceipt.erase("signature");
    const std::string cardOrder = customerId(600, 6, 104);
    // Switches to another user just long enough to get an order in that user's name, then logs the
    // first user in again.
    LoginManager::defaultManager().loginDataInfo().uid = "10002";
    LoginManager::defaultManager().loginDataInfo().sid = service().state().openSession("10002");
    const std::string othersOrder = customerId();
    logInAs("10001");
    // Credits T-0 for an order of its own, so that the last case can offer this used transaction
    // for a different order.
    ASSERT_FALSE(pay("T-0", customerId()).error);

    struct Case {
        const char* name;
        std::string transaction, cid, cash;
        std::optional<nlohmann::json> receipt;
        int64_t status;
    };
    // The order cid can serve several cases because no refusal uses it up. Where the receipt is
    // left out, pay signs a valid one, so only the named difference is wrong: cash "288", for
    // instance, meets a receipt for the 6 pack.
    const Case cases[] = {
        {"a changed amount", "T-4", cid, "288", std::nullopt, 21007},
        {"a wrong signature", "T-5", cid, "6", forged, 21004},
        {"an altered product", "T-6", cid, "6", altered, 21004},
        {"no signature", "T-7", cid, "6", unsignedReceipt, 21004},
        {"another user's order", "T-8", othersOrder, "6", std::nullopt, 21005},
        {"a card order", "T-9", cardOrder, "6", std::nullopt, 21008},
        {"a credited transaction for another order", "T-0", cid, "6", std::nullopt, 21006},
    };
    const int64_t afterFirst = coins();
    EXPECT_EQ(afterFirst, before + 420);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome refused = pay(c.transaction, c.cid, c.cash, c.receipt);
        ASSERT_TRUE(refused.error);
        EXPECT_EQ(refused.error->code, c.status);
        // Compares with the balance after the T-0 payment, which is the only credit allowed in
        // this test.
        EXPECT_EQ(coins(), afterFirst);
    }
}

TEST_F(VLHTTPRechargeModelTest, customerIdsAreIssuedForThePacksAtEachRoadsRateOnly) {
    EXPECT_FALSE(customerId(420, 6, 112).empty());
    EXPECT_FALSE(customerId(600, 6, 104).empty());
    // 600 coins for 6 yuan is a rate of 100, which pay type 104 accepts and 112 does not. The next
    // line has the right rate of 70 but a price of 1 yuan that is not sold, so both conditions are
    // checked.
    EXPECT_TRUE(customerId(600, 6, 112).empty()) << "the store's rate is 70";
    EXPECT_TRUE(customerId(70, 1, 112).empty()) << "no such pack";
}

TEST_F(VLHTTPRechargeModelTest, aReportThatCannotBeDeliveredIsKeptForTheNextLaunch) {
    const std::string cid = customerId();
    // Other tests may have left reports in the shared table, so only the growth by one is checked.
    const size_t kept = VLErrorLogDBManager::defaultManager()->getErrorLogList().size();
    service().scriptNext("pay", "/beltopay/pay/upcid.htm", ScriptedReply::dropped(0, R"({"status":200})"));
    Outcome paid = pay("T-3", cid);
    ASSERT_FALSE(paid.error);
    // pay returns once the credit is answered, and the report fails and is stored only later.
    ASSERT_TRUE(
        runUntil([&] { return VLErrorLogDBManager::defaultManager()->getErrorLogList().size() > kept; }));
    auto logs = VLErrorLogDBManager::defaultManager()->getErrorLogList();
    ASSERT_EQ(logs.size(), kept + 1);
    EXPECT_EQ(logs.back()->cid, cid);
    // The kept status is the payment's own result and not that of the failed delivery.
    EXPECT_EQ(logs.back()->status, std::string("200"));
    EXPECT_EQ(logs.back()->isUploaded, 0);
}

} // namespace
