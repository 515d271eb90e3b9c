/*
 * Runs the upload of kept error reports end to end, with a real database table, a real HTTP
 * exchange and a local server that answers. A test keeps rows in the table, and
 * uploadErrorLogFeedback hands them to the sender, which posts them and calls success or failure
 * by the answer. The outcome is then read from the table, from the requests the server recorded
 * and from the log file. Delivery is asynchronous, so the tests turn the main run loop until a
 * counter or a log line shows that the work is done.
 */
#include "base/Tools/VLErrorLogManager.h"
#include "base/ServiceProfile.h"
#include "base/Tools/VLLog.h"
#include "devservice/server/LocalStandIn.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/HttpClient.h"
#include "tests/base/db/RecordTablesFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <iterator>

namespace {

constexpr const char* kPath = "/errorlog";

// The kept reports on their own file, sent to the stand-in by a sender that
// POSTs each report's fields, as the request layer's delivery does.
class VLErrorLogManagerTest : public testing::Test {
protected:
    // The server has to be running before its profile and address are read, and a failed assertion
    // here keeps the test body from running. The log is reset before writing is switched on, so
    // its first line starts a new file.
    void SetUp() override {
        ASSERT_TRUE(m_standIn.started()) << m_standIn.error();
        auto profile = ServiceProfile::fromFile(m_standIn.service().effectiveProfilePath());
        platform::HttpClient::shared().setResolveMap(profile->resolveMap());
        m_url = m_standIn.baseUrl("feedback") + kPath;
        VLLog::resetForTesting();
        VLLog::setShouldWriteLog(true);
    }
    void TearDown() override {
        VLLog::setShouldWriteLog(false);
        VLLog::resetForTesting();
    }

    // The sender and its answer callback hold the fixture's raw pointer, so the fixture must
    // outlive the transfers. Waiting for m_answered in the tests also takes care of that.
    VLErrorLogManager::FeedbackSender sender() {
        return
            [this](const VLErrorLogInfo& log, std::function<void()> success, std::function<void()> failure) {
                platform::HttpTransfer transfer(m_url);
                transfer.method = "POST";
                transfer.body = platform::HttpTransfer::Body::Form;
                // A report without a cid or status is posted with an empty field instead of being
                // held back. The content is not sent.
                transfer.formFields = {{"cid", log.cid.value_or("")}, {"status", log.status.value_or("")}};
                ++m_started;
                // Success needs both no transport error and status 200; the body of the answer is
                // not looked at.
                platform::HttpClient::shared().start(
                    std::move(transfer), [this, success, failure](const auto& result) {
                        (!result.error && result.response.status == 200 ? success : failure)();
                        // Counted after the callback has returned, so a test that sees the new
                        // count can already look for what the callback did.
                        ++m_answered;
                    });
            };
    }

    // A failed assertion in here leaves only this helper, not the test that called it.
    void keep(const std::string& cid) {
        VLErrorLogInfo log;
        log.cid = cid;
        log.content = "http://pay/verify?cid=" + cid;
        log.status = "500";
        ASSERT_TRUE(m_table->addErrorLog(log));
    }

    // A log that does not exist yet reads as an empty string, so a test can poll this before the
    // first line is written.
    std::string logText() {
        std::ifstream in(VLLog::getLogFilePath());
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    bool runUntil(const std::function<bool()>& done) { return platform::RunLoop::main().runUntil(done, 30); }

    // The pay server's stand-in for the delivery: it refuses the report of
    // cid "second" with HTTP 500 and takes every other.
    devservice::LocalStandIn m_standIn{[](devservice::DevService& service) {
        service.addRoute(
            {"feedback", kPath, [](const httplib::Request& request, httplib::Response& response) {
                 // The form body for the refused report is "cid=second&status=500", so a search
                 // for the field is enough to tell it apart.
                 const bool refused = request.body.find("cid=second") != std::string::npos;
                 response.status = refused ? 500 : 200;
                 response.set_content(refused ? "down" : "{\"status\":0}", "application/json");
             }});
    }};
    std::string m_url;
    record_tables::DatabaseFile m_file;
    // Members are built in the order they are declared, and this one opens m_file, so it has to
    // stay below it.
    std::shared_ptr<VLErrorLogDBManager> m_table = std::make_shared<VLErrorLogDBManager>(m_file.open());
    std::atomic<int> m_started{0};
    std::atomic<int> m_answered{0};
};

} // namespace

TEST_F(VLErrorLogManagerTest, emptyTableLogsTheStartAndSendsNothing) {
    VLErrorLogManager manager(m_table);
    manager.setFeedbackSender(sender());
    manager.uploadErrorLogFeedback();
    // With no rows there is no answer to wait for, so the start line in the log is the sign that
    // the upload ran.
    ASSERT_TRUE(runUntil([&] { return logText().find(" 开始发送充值反馈 ") != std::string::npos; }));
    EXPECT_EQ(m_started, 0);
    EXPECT_EQ(m_standIn.service().requests().count(), 0u);
}

TEST_F(VLErrorLogManagerTest, deliveredReportIsDeletedAndAFailedOneIsSentAgainNextLaunch) {
    keep("first");
    keep("second");
    {
        // The manager lives only in this block, as it would in one run of the app; the table
        // outlives it and carries the refused report over to the next manager.
        VLErrorLogManager launch(m_table);
        launch.setFeedbackSender(sender());
        launch.uploadErrorLogFeedback();
        ASSERT_TRUE(runUntil([&] { return m_answered == 2; }));
    }
    auto waiting = m_table->getErrorLogList();
    ASSERT_EQ(waiting.size(), 1u);
    EXPECT_EQ(waiting[0]->cid, "second");
    EXPECT_EQ(waiting[0]->isUploaded, 0);
    // Counts the rows in the database itself, so a delivered report that was merely left out of
    // getErrorLogList would still show up here.
    EXPECT_EQ(db_test::RawReader(m_file.path()).count("SELECT count(*) FROM ErrorLogList"), 1);
    const std::string log = logText();
    EXPECT_NE(log.find(" 发送充值反馈成功 "), std::string::npos);
    EXPECT_NE(log.find(" 发送充值反馈失败 "), std::string::npos);

    // Leaves only the second launch's requests to be counted. m_answered is not reset: it stands
    // at 2, so the wait below is for 3.
    m_standIn.service().requests().clear();
    VLErrorLogManager nextLaunch(m_table);
    nextLaunch.setFeedbackSender(sender());
    nextLaunch.uploadErrorLogFeedback();
    ASSERT_TRUE(runUntil([&] { return m_answered == 3; }));
    auto requests = m_standIn.service().requests().all();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_NE(requests[0].body.find("cid=second"), std::string::npos);
    EXPECT_EQ(m_table->getErrorLogList().size(), 1u);
}
