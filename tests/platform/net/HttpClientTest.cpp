#include "platform/net/HttpClient.h"

#include "devservice/server/LocalStandIn.h"
#include "platform/foundation/RunLoop.h"
#include "support/PartFiles.h"

#include <curl/curl.h>
#include <openssl/ssl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

using devservice::LocalStandIn;
using devservice::ScriptedReply;
using platform::HttpClient;
using platform::HttpResult;
using platform::HttpTransfer;
using platform::RunLoop;

namespace {

// Every test talks to the "space" role: plain http and unsigned, so only
// the transfer itself is under test here.
constexpr const char* kRole = "space";

// A file that cannot be opened reads as empty, the same as an empty file; tests that care about
// the difference ask the file system.
std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The temporary stream is destroyed at the end of the statement, which flushes and closes the file
// before a transfer opens it.
void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Keeps every reported value in order, so tests can check that progress rises and how it ends, and
// can use the first value as a sign that a transfer is under way.
class RecordingProgress : public platform::HttpProgressDelegate {
public:
    void setProgress(float progress) override {
        // Once false it stays false, so a single call off the main thread is remembered to the
        // end.
        onMain = onMain && RunLoop::main().isMainThread();
        values.push_back(progress);
    }
    std::vector<float> values;
    bool onMain = true;
};

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_standIn.started()) << m_standIn.error();
        std::map<std::string, std::string> resolve;
        for (const auto& [host, address] : m_standIn.service().effectiveProfile().json()["resolve"].items())
            resolve[host] = address;
        HttpClient::shared().setResolveMap(resolve);
        HttpClient::shared().setCaBundle(m_standIn.service().caPemPath());
        // The variable must be set when the tests run, because a std::string cannot be built from
        // the null pointer that getenv gives otherwise.
        m_folder = std::getenv("LYRANO_HOME");
    }

    std::string url(const std::string& path, const std::string& role = kRole) {
        return m_standIn.baseUrl(role) + path;
    }

    // Starts the transfer and runs the main loop until it is answered.
    HttpResult run(HttpTransfer transfer) {
        // The answer is written into this local while the loop runs below. If none comes within 60
        // seconds the expectation fails and the caller gets an empty result.
        std::optional<HttpResult> result;
        HttpClient::shared().start(std::move(transfer), [&](const HttpResult& r) { result = r; });
        EXPECT_TRUE(RunLoop::main().runUntil([&] { return result.has_value(); }, 60));
        return result.value_or(HttpResult{});
    }

    // Answers with the fields as the server decoded them, one per line: "key=value" for parameters
    // and "key:content" for multipart parts. What a test compares has thus been through both
    // encoding and decoding.
    static void echoForm(devservice::DevService& service) {
        service.addRoute({kRole, "/echo", [](const httplib::Request& request, httplib::Response& response) {
                              std::string text;
                              // httplib keeps parameters sorted by key, so lines come out in key
                              // order and not in the order in which they were sent.
                              for (const auto& [key, value] : request.params)
                                  text += key + "=" + value + "\n";
                              for (const auto& [key, file] : request.files)
                                  text += key + ":" + file.content + "\n";
                              response.set_content(text, "text/plain");
                          }});
    }

    LocalStandIn m_standIn{echoForm};
    std::string m_folder;
};

TEST_F(HttpClientTest, getHandsOverStatusContentTypeAndBodyOnTheMainThread) {
    m_standIn.service().scriptNext(kRole, "/list",
                                   ScriptedReply(201, "{\"a\":1}", "application/json; charset=utf-8"));
    bool onMain = false;
    std::optional<HttpResult> result;
    HttpClient::shared().start(HttpTransfer(url("/list?b=2&a=1")), [&](const HttpResult& r) {
        onMain = RunLoop::main().isMainThread();
        result = r;
    });
    // Nothing is delivered until the main loop runs, so the callback cannot have fired before this
    // line.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return result.has_value(); }));
    EXPECT_TRUE(onMain);
    EXPECT_FALSE(result->error);
    EXPECT_EQ(result->response.status, 201);
    EXPECT_EQ(result->response.contentType, "application/json; charset=utf-8");
    EXPECT_EQ(result->response.body, "{\"a\":1}");
    auto seen = m_standIn.service().requests().all();
    ASSERT_EQ(seen.size(), 1u);
    // The query reaches the server as it was written, with b still before a.
    EXPECT_EQ(seen[0].target, "/list?b=2&a=1");
}

TEST_F(HttpClientTest, formAndMultipartFieldsArriveIntact) {
    HttpTransfer form(url("/echo"));
    form.method = "POST";
    form.body = HttpTransfer::Body::Form;
    // Each of these characters would change the meaning of the body if sent bare: & and = separate
    // fields, + decodes to a space and % starts an escape. The Chinese character tests bytes
    // outside ASCII.
    form.formFields = {{"v", "a&b=c 中"}, {"k y", "+%"}};
    HttpResult formResult = run(form);
    EXPECT_EQ(formResult.response.body, "k y=+%\nv=a&b=c 中\n");
    EXPECT_EQ(m_standIn.service().requests().all().back().header("Content-Type"),
              "application/x-www-form-urlencoded");

    HttpTransfer multipart(url("/echo"));
    multipart.method = "POST";
    multipart.body = HttpTransfer::Body::Multipart;
    // The line break inside the value must arrive as content, although multipart bodies also use
    // line breaks to separate their parts.
    multipart.multipartFields = {{"file", "QUJD\r\nREVG"}};
    EXPECT_EQ(run(multipart).response.body, "file:QUJD\r\nREVG\n");
}

TEST_F(HttpClientTest, fiftyMegabyteUploadArrivesByteEqual) {
    std::string bytes(50 * 1024 * 1024, '\0');
    // The first term alone repeats every 256 bytes. The second shifts the pattern by one every
    // 4099 bytes, so a lost, repeated or swapped block shows up in the comparison.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>((i * 131 + i / 4099) & 0xff);
    std::string path = m_folder + "/take.m4a";
    writeFile(path, bytes);
    m_standIn.service().scriptNext(kRole, "/upload", ScriptedReply(200, "ok", "text/plain"));
    auto progress = std::make_shared<RecordingProgress>();
    HttpTransfer upload(url("/upload"));
    upload.method = "POST";
    upload.body = HttpTransfer::Body::File;
    upload.uploadPath = path;
    upload.progress = progress;
    HttpResult result = run(upload);
    EXPECT_FALSE(result.error);
    EXPECT_EQ(result.response.body, "ok");
    auto seen = m_standIn.service().requests().all();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].header("Content-Type"), "application/octet-stream");
    // Compared as a bool on purpose: EXPECT_EQ would print both 50 MB strings on a mismatch, while
    // the size is usually enough to see what happened.
    EXPECT_TRUE(seen[0].body == bytes) << "the body arrived with " << seen[0].body.size() << " bytes";
    ASSERT_FALSE(progress->values.empty());
    EXPECT_EQ(progress->values.back(), 1.0f);
}

TEST_F(HttpClientTest, unopenableUploadFailsAsTransportErrorWithoutSending) {
    // The second path is a directory: it exists, but cannot be read as a file.
    for (std::string path : {m_folder + "/missing.m4a", m_folder}) {
        HttpTransfer upload(url("/upload"));
        upload.method = "POST";
        upload.body = HttpTransfer::Body::File;
        upload.uploadPath = path;
        HttpResult result = run(upload);
        ASSERT_TRUE(result.error) << path;
        EXPECT_EQ(result.error->domain, "HttpClient");
        EXPECT_EQ(result.error->code, CURLE_READ_ERROR);
        EXPECT_FALSE(result.error->localizedDescription.empty());
    }
    // Neither upload may reach the server, not even with an empty body, so the source has to be
    // checked before anything is sent.
    EXPECT_EQ(m_standIn.service().requests().count(), 0u);
}

TEST_F(HttpClientTest, downloadReplacesTheFileOnlyOnSuccess) {
    std::string target = m_folder + "/song.mp3";
    // Contents from before, which every failed download must leave as they are.
    writeFile(target, "earlier");
    struct Case {
        const char* what;
        ScriptedReply reply;
        bool succeeds;
    };
    // The successful case stands last because it replaces the file; the failing ones before it all
    // expect to find "earlier".
    const Case cases[] = {
        {"a server error", ScriptedReply(500, "oops", "text/plain"), false},
        {"a body cut short", ScriptedReply::dropped(1000, std::string(4000, 'x')), false},
        {"a dropped connection", ScriptedReply::dropped(0, "abc"), false},
        {"a whole song", ScriptedReply(200, std::string(300000, 's'), "audio/mpeg"), true},
    };
    for (const auto& c : cases) {
        m_standIn.service().scriptNext(kRole, "/song.mp3", c.reply);
        HttpTransfer download(url("/song.mp3"));
        download.downloadPath = target;
        HttpResult result = run(download);
        // With a download path the body never shows up in the response, not even the short text of
        // the server error.
        EXPECT_TRUE(result.response.body.empty()) << c.what;
        EXPECT_EQ(readFile(target), c.succeeds ? c.reply.body : "earlier") << c.what;
        EXPECT_EQ(partFilesBeside(target), 0u) << c.what;
        // A 500 is an answer and not necessarily a transport error, so success here means both no
        // error and status 200.
        EXPECT_EQ(!result.error && result.response.status == 200, c.succeeds) << c.what;
    }
}

// A download cancelled and started again at once: the cancelled transfer
// tidies its part file away while the new one already writes its own.
TEST_F(HttpClientTest, aDownloadStartedAgainWhileTheCancelledOneTidiesUpArrivesWhole) {
    const std::string target = m_folder + "/again.mp3";
    m_standIn.service().scriptNext(kRole, "/again.mp3", ScriptedReply::stalled(10, std::string(100, 'a')));
    auto firstProgress = std::make_shared<RecordingProgress>();
    HttpTransfer first(url("/again.mp3"));
    first.downloadPath = target;
    first.progress = firstProgress;
    auto cancelled = HttpClient::shared().start(first, nullptr);
    // The first progress value shows that data has arrived, so this transfer is well under way
    // when the second one starts.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return !firstProgress->values.empty(); }));

    const std::string whole(400, 'b');
    // 400 bytes in pieces of 40, 0.05 seconds apart, take about half a second, which leaves room
    // to cancel the first transfer while this one is still writing.
    m_standIn.service().scriptNext(kRole, "/again.mp3", ScriptedReply::trickle(40, 0.05, whole));
    auto againProgress = std::make_shared<RecordingProgress>();
    HttpTransfer again(url("/again.mp3"));
    again.downloadPath = target;
    again.progress = againProgress;
    std::optional<HttpResult> result;
    HttpClient::shared().start(again, [&](const HttpResult& answer) { result = answer; });
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return !againProgress->values.empty(); }));
    // Both transfers are receiving at this point. Waiting for the first to finish places its
    // tidying up in the middle of the second download; with one part file for both, it would take
    // the second one's bytes away.
    cancelled->cancel();
    cancelled->waitUntilFinished();

    ASSERT_TRUE(RunLoop::main().runUntil([&] { return result.has_value(); }));
    EXPECT_FALSE(result->error) << result->error.value_or(NSError{}).localizedDescription;
    // The two replies use different letters, so bytes left from the cancelled transfer would show.
    EXPECT_EQ(readFile(target), whole);
    EXPECT_EQ(partFilesBeside(target), 0u);
}

TEST_F(HttpClientTest, downloadKeepsWhatTheCallerAccepts) {
    std::string target = m_folder + "/page.mp3";
    m_standIn.service().scriptNext(kRole, "/page.mp3", ScriptedReply(200, "<html>", "text/html"));
    HttpTransfer download(url("/page.mp3"));
    download.downloadPath = target;
    // rfind from position 0 tests only the beginning, so "text/html; charset=utf-8" is turned down
    // as well as the bare type.
    download.keepDownload = [](const platform::HttpResponse& response) {
        return response.contentType.rfind("text/html", 0) != 0;
    };
    HttpResult result = run(download);
    // A body that the caller turns down is no error: the transfer succeeds, but neither the target
    // nor a part file remains.
    EXPECT_FALSE(result.error);
    EXPECT_FALSE(std::filesystem::exists(target));
    EXPECT_EQ(partFilesBeside(target), 0u);
}

TEST_F(HttpClientTest, progressRunsOnMainNeverDecreasesAndEndsAtOne) {
    auto progress = std::make_shared<RecordingProgress>();
    // 200000 bytes in pieces of 20000 make ten steps, enough for several progress reports before
    // the end.
    m_standIn.service().scriptNext(kRole, "/song.mp3",
                                   ScriptedReply::trickle(20000, 0.01, std::string(200000, 'p')));
    HttpTransfer download(url("/song.mp3"));
    download.downloadPath = m_folder + "/progress.mp3";
    download.progress = progress;
    EXPECT_FALSE(run(download).error);
    // Delivers whatever progress is still queued behind the answer, so the list is complete before
    // it is checked.
    RunLoop::main().runPending();
    ASSERT_GE(progress->values.size(), 2u);
    EXPECT_TRUE(progress->onMain);
    EXPECT_TRUE(std::is_sorted(progress->values.begin(), progress->values.end()));
    EXPECT_EQ(progress->values.back(), 1.0f);
    // The final 1.0 must come once, not once for the last bytes and again for the end.
    EXPECT_EQ(std::count(progress->values.begin(), progress->values.end(), 1.0f), 1);
}

TEST_F(HttpClientTest, inactivityTimeOutFailsAStalledTransferOnlyWhereItIsShort) {
    // Scripted twice because each of the two transfers below uses up one reply; the query of the
    // second does not affect the match.
    m_standIn.service().scriptNext(kRole, "/stall", ScriptedReply::stalled(10, std::string(100, 'h')));
    m_standIn.service().scriptNext(kRole, "/stall", ScriptedReply::stalled(10, std::string(100, 'h')));
    HttpTransfer patient(url("/stall"));
    bool patientAnswered = false;
    auto patientRequest =
        HttpClient::shared().start(patient, [&](const HttpResult&) { patientAnswered = true; });
    HttpTransfer heartbeat(url("/stall?cmd=heartbeat"));
    heartbeat.connectTimeoutSeconds = 1;
    heartbeat.inactivityTimeoutSeconds = 1;
    HttpResult result = run(heartbeat);
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->code, CURLE_OPERATION_TIMEDOUT);
    // The other transfer is stalled in the same way but keeps the default limits, so it must still
    // be waiting when the short limit has struck.
    EXPECT_FALSE(patientAnswered);
    // Its callback refers to a local of this test and must not run once the test has returned.
    patientRequest->cancel();
}

TEST_F(HttpClientTest, slowButSteadyTransferOutlastsTheInactivityLimit) {
    // Twelve bytes at 0.25 seconds each take about 3 seconds, three times the limit, but no single
    // gap comes near it. A limit on the whole duration would fail this transfer.
    m_standIn.service().scriptNext(kRole, "/slow", ScriptedReply::trickle(1, 0.25, std::string(12, 't')));
    HttpTransfer slow(url("/slow"));
    slow.inactivityTimeoutSeconds = 1;
    HttpResult result = run(slow);
    EXPECT_FALSE(result.error) << result.error.value_or(NSError{}).localizedDescription;
    EXPECT_EQ(result.response.body, std::string(12, 't'));
}

TEST_F(HttpClientTest, cancelDuringATrickleIsSilentAndDropsTheConnection) {
    // Left alone, this reply would take about 8 seconds, so the cancel surely falls in the middle
    // of it.
    m_standIn.service().scriptNext(kRole, "/slow", ScriptedReply::trickle(1, 0.02, std::string(400, 't')));
    auto progress = std::make_shared<RecordingProgress>();
    bool answered = false;
    HttpTransfer slow(url("/slow"));
    slow.progress = progress;
    auto request = HttpClient::shared().start(slow, [&](const HttpResult&) { answered = true; });
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return !progress->values.empty(); }));
    request->cancel();
    // Checks from the server's side that the connection is really closed, and not merely that the
    // client has stopped listening.
    EXPECT_TRUE(m_standIn.service().requests().waitForDisconnects(1, 20));
    // Once the transfer has finished and the queue has run, any answer would have been delivered,
    // so silence here is final.
    request->waitUntilFinished();
    RunLoop::main().runPending();
    EXPECT_FALSE(answered);
    EXPECT_LT(progress->values.back(), 1.0f);
}

TEST_F(HttpClientTest, cancelAfterTheTransferEndedButBeforeDeliveryIsSilent) {
    m_standIn.service().scriptNext(kRole, "/quick", ScriptedReply(200, "done", "text/plain"));
    bool answered = false;
    auto request =
        HttpClient::shared().start(HttpTransfer(url("/quick")), [&](const HttpResult&) { answered = true; });
    // Blocks without running the main loop. The transfer is over, but its answer is still
    // undelivered when the cancel comes.
    request->waitUntilFinished();
    request->cancel();
    RunLoop::main().runPending();
    EXPECT_FALSE(answered);
}

TEST_F(HttpClientTest, operationsListEachTransferUntilItsDeliveryAndClearingSilencesIt) {
    auto contains = [](const std::shared_ptr<platform::HttpRequest>& request) {
        auto running = HttpClient::shared().operations();
        return std::find(running.begin(), running.end(), request) != running.end();
    };
    m_standIn.service().scriptNext(kRole, "/slow", ScriptedReply::trickle(1, 0.02, std::string(400, 't')));
    m_standIn.service().scriptNext(kRole, "/quick", ScriptedReply(200, "done", "text/plain"));
    auto progress = std::make_shared<RecordingProgress>();
    bool slowAnswered = false;
    HttpTransfer slow(url("/slow"));
    slow.progress = progress;
    auto slowRequest = HttpClient::shared().start(slow, [&](const HttpResult&) { slowAnswered = true; });
    bool quickAnswered = false;
    // Declared ahead of the start because the callback refers to it. The callback runs from the
    // main loop, by which time the assignment is done.
    std::shared_ptr<platform::HttpRequest> quickRequest;
    quickRequest = HttpClient::shared().start(HttpTransfer(url("/quick")), [&](const HttpResult&) {
        quickAnswered = true;
        EXPECT_FALSE(contains(quickRequest)) << "a delivered request has left the list";
    });
    // The main loop has not run yet, so even a transfer that is already complete has not been
    // delivered and must still be listed.
    EXPECT_TRUE(contains(slowRequest));
    EXPECT_TRUE(contains(quickRequest));
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return quickAnswered && !progress->values.empty(); }));

    // Progress already on its way to the main queue must not arrive either.
    slowRequest->clearDelegatesAndCancel();
    // The count is taken after clearing, so any value added later is one that slipped through to
    // the old delegate.
    size_t reported = progress->values.size();
    EXPECT_TRUE(slowRequest->isCancelled());
    EXPECT_FALSE(slowRequest->progressDelegate());
    EXPECT_TRUE(m_standIn.service().requests().waitForDisconnects(1, 20));
    slowRequest->waitUntilFinished();
    RunLoop::main().runPending();
    EXPECT_FALSE(slowAnswered);
    EXPECT_EQ(progress->values.size(), reported);
    EXPECT_FALSE(contains(slowRequest));
}

// Each test ends by emptying the main queue: an answer dropped there unrun
// must not leave its request under way for every later test that waits for
// the requests under way.
TEST_F(HttpClientTest, anAnswerDroppedWithTheMainQueueLeavesNoRequestUnderWay) {
    m_standIn.service().scriptNext(kRole, "/quick", ScriptedReply(200, "done", "text/plain"));
    bool answered = false;
    auto request =
        HttpClient::shared().start(HttpTransfer(url("/quick")), [&](const HttpResult&) { answered = true; });
    // The transfer ends here while its answer still waits for the main loop, so the reset below
    // throws it away without running it.
    request->waitUntilFinished();
    RunLoop::main().resetForTesting();
    auto running = HttpClient::shared().operations();
    EXPECT_EQ(std::find(running.begin(), running.end(), request), running.end());
    RunLoop::main().runPending();
    EXPECT_FALSE(answered);
}

TEST_F(HttpClientTest, longTransfersNeverHoldUpAShortOne) {
    std::vector<std::shared_ptr<platform::HttpRequest>> stalled;
    // None of these twelve ever completes. If they used up a limited number of places, the quick
    // transfer below would have to wait and run() would give up after 60 seconds.
    for (int i = 0; i < 12; ++i) {
        m_standIn.service().scriptNext(kRole, "/stall", ScriptedReply::stalled(0, "zz"));
        stalled.push_back(HttpClient::shared().start(HttpTransfer(url("/stall")), nullptr));
    }
    m_standIn.service().scriptNext(kRole, "/quick", ScriptedReply(200, "beat", "text/plain"));
    EXPECT_EQ(run(HttpTransfer(url("/quick"))).response.body, "beat");
    for (auto& request : stalled)
        request->cancel();
}

TEST_F(HttpClientTest, workAfterTheRequestsUnderWayWaitsForEachOfThemAndNoLonger) {
    // Earlier tests' transfers are ended first.
    for (const auto& request : HttpClient::shared().operations())
        request->cancel();
    // Cancelled transfers still need a moment to end, and the check for an idle client below holds
    // only once they have.
    ASSERT_TRUE(RunLoop::main().runUntil(
        [] {
            auto running = HttpClient::shared().operations();
            return std::all_of(running.begin(), running.end(), [](const auto& r) { return r->isFinished(); });
        },
        30));
    bool ranAtOnce = false;
    HttpClient::shared().afterRequestsUnderWay(30, [&] { ranAtOnce = true; });
    // The main loop has not run in between, so the work must have been done inside the call
    // itself.
    EXPECT_TRUE(ranAtOnce) << "nothing was under way";

    auto lateReply = [](double seconds) {
        ScriptedReply reply(200, "late", "text/plain");
        reply.delaySeconds = seconds;
        return reply;
    };
    // The delays, 0.3 and 1.5 seconds, are far enough apart for the expected order to hold on a
    // slow machine too.
    m_standIn.service().scriptNext(kRole, "/late", lateReply(0.3));
    m_standIn.service().scriptNext(kRole, "/later", lateReply(1.5));
    std::vector<std::string> order;
    auto note = [&](const char* what) { return [&order, what](const HttpResult&) { order.push_back(what); }; };
    HttpClient::shared().start(HttpTransfer(url("/late")), note("late"));
    // Cancelled at once, so it must never add its note, yet the work below must not wait forever
    // for it.
    HttpClient::shared().start(HttpTransfer(url("/quick")), note("cancelled"))->cancel();
    HttpClient::shared().afterRequestsUnderWay(30, [&] { order.push_back("work"); });
    // Started after the work was handed in, so the work must not wait for this one.
    HttpClient::shared().start(HttpTransfer(url("/later")), note("later"));
    // Three entries are expected: "late", "work" and "later". A note from the cancelled transfer
    // would take one of the places and break the comparison below.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return order.size() == 3; }, 30));
    EXPECT_EQ(order, (std::vector<std::string>{"late", "work", "later"}))
        << "after the last request under way, cancelled ones included; not after those started later";

    m_standIn.service().scriptNext(kRole, "/stall", ScriptedReply::stalled(0, "zz"));
    auto stalled = HttpClient::shared().start(HttpTransfer(url("/stall")), nullptr);
    bool ranAfterPatience = false;
    // The transfer never answers, so only the patience of 0.3 seconds can release the work.
    HttpClient::shared().afterRequestsUnderWay(0.3, [&] { ranAfterPatience = true; });
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return ranAfterPatience; }, 20));
    auto running = HttpClient::shared().operations();
    EXPECT_NE(std::find(running.begin(), running.end(), stalled), running.end())
        << "a request that does not answer holds the work back no longer than its patience";
    stalled->cancel();
}

TEST_F(HttpClientTest, tlsPeerIsVerifiedAgainstTheGivenBundle) {
    // This role is served over TLS, unlike the role that the other tests mostly use.
    m_standIn.service().scriptNext("receipt", "/pay/belto/mobile", ScriptedReply(200, "{\"status\":0}"));
    HttpResult trusted = run(HttpTransfer(url("/pay/belto/mobile", "receipt")));
    EXPECT_FALSE(trusted.error) << trusted.error.value_or(NSError{}).localizedDescription;
    EXPECT_EQ(trusted.response.body, "{\"status\":0}");

    HttpClient::shared().setCaBundle("");
    HttpResult untrusted = run(HttpTransfer(url("/pay/belto/mobile", "receipt")));
    ASSERT_TRUE(untrusted.error);
    EXPECT_EQ(untrusted.error->domain, "HttpClient");
    EXPECT_EQ(untrusted.error->code, CURLE_PEER_FAILED_VERIFICATION);
}

TEST_F(HttpClientTest, eachTransferConnectsWhereTheMapInForceAtItsStartSendsItsHostAndPort) {
    // One host name reached on two listeners: the TLS one of its role and the plain one.
    const auto& roles = m_standIn.service().effectiveProfile().json()["roles"];
    const std::string host = roles["receipt"]["host"];
    const std::string onTls = "https://" + host + ":" + std::to_string(roles["receipt"]["port"].get<int>());
    const std::string onPlain = "http://" + host + ":" + std::to_string(roles[kRole]["port"].get<int>());
    // Kept as the starting point, so the steps differ from the working map only in the one host
    // under test.
    const std::map<std::string, std::string> standIn = HttpClient::shared().resolveMap();
    std::map<std::string, std::string> elsewhere = standIn;
    elsewhere[host] = "127.0.0.2"; // loopback too, but nothing listens there

    struct Step {
        const char* what;
        // A reference, so both maps must outlive the table of steps, as the two locals above do.
        const std::map<std::string, std::string>& map;
        std::string base;
        bool reached;
    };
    const Step steps[] = {
        {"the stand-in's map", standIn, onTls, true},
        {"the same host on another port", standIn, onPlain, true},
        {"a map sending the host elsewhere", elsewhere, onTls, false},
        {"the stand-in's map again", standIn, onTls, true},
    };
    for (const auto& step : steps) {
        // The map changes while connections of earlier steps may still be open. The third step has
        // the same host and port as the first, so reusing that connection would wrongly reach the
        // server.
        HttpClient::shared().setResolveMap(step.map);
        // No reply is scripted for this path and the status is not checked; any answer at all
        // proves that the connection was made.
        HttpResult result = run(HttpTransfer(step.base + "/anything"));
        if (step.reached) {
            EXPECT_FALSE(result.error)
                << step.what << ": " << result.error.value_or(NSError{}).localizedDescription;
        } else {
            ASSERT_TRUE(result.error) << step.what;
            EXPECT_EQ(result.error->code, CURLE_COULDNT_CONNECT) << step.what;
        }
    }
}

TEST_F(HttpClientTest, aSecondTlsConnectionToAHostResumesTheFirstOnesSession) {
    // The stand-in answers whether the connection resumed a session.
    m_standIn.service().addRoute({"receipt", "/resumed", [](const httplib::Request& request,
                                                            httplib::Response& response) {
                                      // The pointer is null on a plain connection, so it is tested
                                      // before OpenSSL is asked.
                                      const bool resumed = request.ssl && SSL_session_reused(request.ssl);
                                      response.set_content(resumed ? "resumed" : "full", "text/plain");
                                  }});
    // Whatever an earlier test left, the second of two connections in a row resumes.
    run(HttpTransfer(url("/resumed", "receipt")));
    // The server reports on the connection that carries the request, so "resumed" needs a new
    // connection that takes up the session of an earlier one.
    EXPECT_EQ(run(HttpTransfer(url("/resumed", "receipt"))).response.body, "resumed");
}

} // namespace
