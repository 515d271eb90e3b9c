#include "AppStartFixture.h"

#include "devservice/server/ReplyScript.h"
#include "devservice/server/WalletRoutes.h"
#include "http/recharge/VLHTTPRechargeModel.h"
#include "platform/foundation/DispatchQueue.h"
#include "support/ChildProgram.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>

namespace {

// What the test below hands the child it starts: the stand-in's profile and a session of the seeded user.
constexpr const char* kProfileVariable = "LYRANO_REPORT_CHILD_PROFILE";
constexpr const char* kSessionVariable = "LYRANO_REPORT_CHILD_SESSION";
constexpr const char* kChildTest = "RechargeReportChild.paysAndEndsWhileTheReportWaits";
constexpr const char* kTransaction = "T-END-1";

// The store's receipt of the 6-yuan pack, signed with the profile's store key.
std::string receiptOf(const std::string& transaction) {
    const std::string product = "lyrano_product_id_6";
    const std::string date = "2026-12-14 10:00:00";
    nlohmann::json receipt = {
        {"transaction_id", transaction}, {"product_id", product}, {"quantity", "1"}, {"purchase_date", date}};
    receipt["signature"] = devservice::WalletRoutes::receiptSignature(
        ServiceProfile::current()->constant("store_receipt_key"), transaction, product, "1", date);
    return receipt.dump();
}

std::string waitForCustomerId() {
    std::string cid;
    VLHTTPRechargeModel::defaultModel().fetchCustomerIDqcnubs(
        420, 6, VLHTTPRechargeModel::kStorePayType,
        [&](const std::optional<nlohmann::json>& reply) {
            cid = reply ? VLHTTPBaseModel::stringOf(*reply, "msg", "?") : "?";
        },
        [&](const NSErrorPtr&) { cid = "?"; });
    platform::RunLoop::main().runUntil([&] { return !cid.empty(); }, 30);
    return cid;
}

// The program of the test below, started by it: it buys the pack and ends, as
// a kill ends it, as soon as the pay server's answer is in, while the report
// of the purchase still waits for the balance the answer asks for.
TEST(RechargeReportChild, paysAndEndsWhileTheReportWaits) {
    const char* profile = std::getenv(kProfileVariable);
    const char* session = std::getenv(kSessionVariable);
    if (!profile || !session)
        GTEST_SKIP() << "runs only as the child of RechargeReportTest";
    ServiceProfile::setCurrent(ServiceProfile::fromFile(profile));
    LyranoProgram::installServices();
    auto& info = LoginManager::defaultManager().loginDataInfo();
    info.uid = devservice::ServiceState::kSeededUid;
    info.sid = session;
    info.nickName = "Lyra";
    const std::string cid = waitForCustomerId();
    ASSERT_NE(cid, "?");
    auto& model = VLHTTPRechargeModel::defaultModel();
    model.payFromAppStoreWithNum(
        "6", receiptOf(kTransaction), kTransaction, cid,
        [cid](const std::string&) {
            // As the wallet does after a credit; the report, made right after
            // this block, waits for it.
            VLHTTPRechargeModel::defaultModel().fetchRemainAsset([](const nlohmann::json&) {},
                                                                 [](const NSErrorPtr&) {});
            DispatchQueue::main()->async([cid] {
                std::printf("verified %s\n", cid.c_str());
                std::fflush(stdout);
                std::raise(SIGKILL);
            });
        },
        [](const NSErrorPtr& error) {
            std::printf("refused %s\n", error ? error->localizedDescription.c_str() : "");
            std::fflush(stdout);
        });
    platform::RunLoop::main().runUntil([] { return false; }, 30);
    FAIL() << "the program should have ended once the purchase was verified";
}

class RechargeReportTest : public AppStartFixture {};

// A program that ends while the report of a paid purchase waits to be sent
// leaves the report kept; the next start sends it and, once the pay server
// has it, no longer keeps it.
TEST_F(RechargeReportTest, aReportCutOffByTheProgramsEndIsSentAtTheNextStart) {
    // The balance after the credit answers late: the report waits for it.
    standIn.service().scriptNext("pay", "/beltopay/acont/", devservice::ScriptedReply::late(5));
    const std::string session = standIn.service().state().openSession(devservice::ServiceState::kSeededUid);
    testing_support::ChildProgram child(
        {std::filesystem::read_symlink("/proc/self/exe").string(), std::string("--gtest_filter=") + kChildTest},
        {{testing_support::kSharedHomeVariable, std::getenv("LYRANO_HOME")},
         {kProfileVariable, standIn.service().effectiveProfilePath()},
         {kSessionVariable, session}});
    const std::string cid = child.waitForMatch(std::regex("verified (\\S+)\\n"), 120);
    ASSERT_FALSE(cid.empty()) << child.output();
    EXPECT_EQ(child.wait(30), 128 + SIGKILL) << child.output();
    EXPECT_TRUE(requests("pay", "/pay/upcid.htm").empty()) << "the ended program sent no report";

    auto kept = VLErrorLogDBManager::defaultManager()->getErrorLogList();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0]->cid, cid);
    EXPECT_EQ(kept[0]->status, std::string("200"));
    EXPECT_NE(kept[0]->content.value_or("").find(kTransaction), std::string::npos);

    start();
    ASSERT_TRUE(waitFor([&] { return !requests("pay", "/pay/upcid.htm").empty(); }));
    EXPECT_NE(requests("pay", "/pay/upcid.htm")[0].body.find(cid), std::string::npos);
    EXPECT_TRUE(waitFor([] { return VLErrorLogDBManager::defaultManager()->getErrorLogList().empty(); }));
}

} // namespace
