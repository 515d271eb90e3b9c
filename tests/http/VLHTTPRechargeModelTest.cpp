#include "ModelStandInFixture.h"

#include "base/category/NSStringExtended.h"
#include "base/db/VLErrorLogDBManager.h"
#include "http/VLHTTPFactory.h"
#include "http/recharge/VLHTTPRechargeModel.h"

#include <sqlite3.h>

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

    std::string customerId() {
        std::optional<nlohmann::json> reply;
        model().fetchCustomerIDqcnubs(70, 1, 112, [&](const auto& value) { reply = value.value_or(nlohmann::json()); },
                                      nullptr);
        EXPECT_TRUE(runUntil([&] { return reply.has_value(); }));
        return VLHTTPBaseModel::stringOf(*reply, "msg");
    }

    struct Outcome {
        bool done = false;
        std::string text;
        NSErrorPtr error;
    };
    Outcome pay(const std::string& transaction, const std::string& cid) {
        const std::string receipt = nlohmann::json{{"transaction_id", transaction}, {"product_id", "coins70"},
                                                   {"quantity", "1"}, {"purchase_date", "2026-12-14"}}
                                        .dump();
        Outcome outcome;
        model().payFromAppStoreWithNum(
            "1", receipt, transaction, cid,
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
        std::string status;
        EXPECT_TRUE(runUntil([&] {
            std::vector<devservice::RecordedRequest> found;
            for (const auto& request : seen())
                if (request.path.find("/pay/upcid.htm") != std::string::npos)
                    found.push_back(request);
            if (found.size() < reports)
                return false;
            for (const auto& field : split(found.back().body))
                if (field.rfind("status=", 0) == 0)
                    status = *stringDecode(*stringDecode(field.substr(7)));
            return true;
        }));
        return status;
    }

    static std::vector<std::string> split(const std::string& form) {
        std::vector<std::string> fields;
        size_t start = 0;
        for (size_t end; (end = form.find('&', start)) != std::string::npos; start = end + 1)
            fields.push_back(form.substr(start, end - start));
        fields.push_back(form.substr(start));
        return fields;
    }

    int64_t coins() {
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
    EXPECT_EQ(coins(), before + 70);
    EXPECT_EQ(reportedStatus(1), "200");

    Outcome reused = pay("T-1", cid);
    ASSERT_TRUE(reused.error);
    EXPECT_EQ(reused.error->domain, std::string("凭证已使用"));
    EXPECT_EQ(reused.error->code, 21006);
    EXPECT_EQ(coins(), before + 70);
    EXPECT_EQ(reportedStatus(2), "凭证已使用");

    service().scriptNext("receipt", "/pay/belto/mobile", ScriptedReply(200, "<html>"));
    service().scriptNext("receipt", "/pay_TEST2/belto/mobile", ScriptedReply(200, "<html>"));
    Outcome junk = pay("T-2", cid);
    ASSERT_TRUE(junk.error);
    EXPECT_EQ(reportedStatus(3), junk.error->domain.value_or("?"));
}

TEST_F(VLHTTPRechargeModelTest, aReportThatCannotBeDeliveredIsKeptForTheNextLaunch) {
    const std::string cid = customerId();
    const size_t kept = VLErrorLogDBManager::defaultManager()->getErrorLogList().size();
    service().scriptNext("pay", "/beltopay/pay/upcid.htm", ScriptedReply::dropped(0, R"({"status":200})"));
    Outcome paid = pay("T-3", cid);
    ASSERT_FALSE(paid.error);
    ASSERT_TRUE(runUntil([&] { return VLErrorLogDBManager::defaultManager()->getErrorLogList().size() > kept; }));
    auto logs = VLErrorLogDBManager::defaultManager()->getErrorLogList();
    ASSERT_EQ(logs.size(), kept + 1);
    EXPECT_EQ(logs.back()->cid, cid);
    EXPECT_EQ(logs.back()->status, std::string("200"));
    EXPECT_EQ(logs.back()->isUploaded, 0);
}

} // namespace
