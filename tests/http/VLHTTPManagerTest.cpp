#include "StandInFixture.h"

#include "base/Tools/VLLog.h"
#include "base/category/NSStringExtended.h"
#include "devservice/server/WireSigning.h"
#include "http/VLHTTPCacheManager.h"
#include "platform/foundation/NSDate.h"

#include <curl/curl.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sys/stat.h>

using devservice::ScriptedReply;

namespace {

constexpr const char* kOk = R"({"status":0})";

struct RequestOutcome {
    bool done = false;
    // Records the thread the block ran on, since blocks are expected on the main thread even when
    // a request fails before being sent.
    bool onMain = false;
    // Optional because an empty string is a real success: a finished download reports one.
    std::optional<std::string> reply;
    // Two levels: the outer one tells whether the failure block ran, the inner one whether it was
    // given an error. An upload can fail with an empty error.
    std::optional<NSErrorPtr> error;
};

class VLHTTPManagerTest : public StandInFixture {
protected:
    // The route installer is handed to the base constructor, before this class's own part exists,
    // so it has to be static.
    VLHTTPManagerTest() : StandInFixture(installEcho) {}

    // Echoes the multipart field "file", so the Base64 road can be checked end to end.
    static void installEcho(devservice::DevService& service) {
        service.addRoute(
            {"space", "/echo-file", [](const httplib::Request& request, httplib::Response& response) {
                 // The error status is deliberate: the body still carries the field back, and the
                 // Base64 test relies on success being reported in spite of the 500.
                 response.status = 500;
                 response.set_content(request.get_file_value("file").content, "text/plain");
             }});
    }

    VLHTTPManager& manager() { return VLHTTPManager::defaultManager(); }

    // done is set last, so whoever sees it finds the thread flag and the reply already stored.
    VLHTTPManager::Success succeed(RequestOutcome& outcome) {
        return [&outcome](const std::string& reply) {
            outcome.onMain = platform::RunLoop::main().isMainThread();
            outcome.reply = reply;
            outcome.done = true;
        };
    }
    VLHTTPManager::Failure fail(RequestOutcome& outcome) {
        return [&outcome](const NSErrorPtr& error) {
            outcome.onMain = platform::RunLoop::main().isMainThread();
            outcome.error = error;
            outcome.done = true;
        };
    }
    void wait(RequestOutcome& outcome) {
        ASSERT_TRUE(runUntil([&] { return outcome.done; }));
    }

    // Sends one GET and blocks until it ends. A failure turns into a marker text that no scripted
    // reply uses, so comparisons fail plainly instead of reading an empty optional.
    std::string get(const std::string& url, const VLParameters& parameters = {}) {
        RequestOutcome outcome;
        manager().GetRequest(url, parameters, succeed(outcome), fail(outcome));
        wait(outcome);
        return outcome.reply.value_or("(failed)");
    }
};

TEST_F(VLHTTPManagerTest, getKeepsTheParameterOrderAndTestHostsGoUnsigned) {
    service().scriptNext("api_test", "/nvl/mobile/List", ScriptedReply(200, kOk));
    // The switch changes the host that getServiceHostURL returns, which is why the reply above is
    // queued for api_test and not for api.
    VLBaseUrlUtil::setInTestMode(true);
    EXPECT_EQ(get(VLBaseUrlUtil::getServiceHostURL() + "/List", {{"b", "2"}, {"a", "1"}}), kOk);
    // The whole target is compared, so b staying before a and the absence of a signature are
    // checked together.
    EXPECT_EQ(seen().back().target, "/nvl/mobile/List?b=2&a=1");
    service().scriptNext("login", "/US/2014/belto/x", ScriptedReply(200, kOk));
    VLBaseUrlUtil::setInTestMode(false);
    EXPECT_EQ(get(VLBaseUrlUtil().getBeltoLoginURL() + "/x"), kOk);
    EXPECT_EQ(seen().back().target, "/US/2014/belto/x");
}

TEST_F(VLHTTPManagerTest, productionApiAndPayRequestsAreSignedAndAccepted) {
    // A fixed clock puts a known time into the query, so everything before the signature can be
    // compared literally.
    manager().setClock([] { return int64_t{1700000000}; });
    const std::string api = VLBaseUrlUtil::getServiceHostURL();
    const std::string pay = VLBaseUrlUtil::getBeltoPayHostURL();
    service().scriptNext("api", "/nvl/mobile/Search", ScriptedReply(200, kOk));
    EXPECT_EQ(get(api + "/Search", {{"key", "中 x"}, {"Name", "x"}}), kOk);
    // Searching backwards from position 0 is a starts-with test. The caller's parameters come
    // first, in their order and escaped, then the added ones; the text stops at sign= because the
    // signature's value is not compared here.
    EXPECT_EQ(seen().back().query().rfind("key=%E4%B8%AD%20x&Name=x&time=1700000000&device_type=x86_64&"
                                          "app_key=D1CE-ID&ver=lyrano_ip_3.3.4&sign=",
                                          0),
              0u)
        << seen().back().target;

    service().scriptNext("api", "/nvl/mobile/Banner", ScriptedReply(200, kOk));
    EXPECT_EQ(get(api + "/Banner"), kOk);
    // With no parameters from the caller, the added ones open the query directly, without a
    // leading ampersand.
    EXPECT_EQ(seen().back().query().rfind("time=1700000000&device_type=", 0), 0u) << seen().back().target;

    RequestOutcome post;
    service().scriptNext("pay", "/beltopay/pay/upcid.htm", ScriptedReply(200, kOk));
    manager().PostRequest(pay + "/pay/upcid.htm", {{"cid", "1"}}, succeed(post), fail(post));
    wait(post);
    EXPECT_EQ(post.reply, kOk);
    // A POST whose URL has no query keeps its target bare: neither the body's parameters nor a
    // signature show up in it.
    EXPECT_EQ(seen().back().target, "/beltopay/pay/upcid.htm");
    // The log entry is framed by two rows of 57 equal signs, and the parameters are printed in
    // braces.
    EXPECT_NE(logText().find(std::string(57, '=') + "\nPost----url=" + pay +
                             "/pay/upcid.htm, params={cid = 1}\n" + std::string(57, '=')),
              std::string::npos)
        << logText();

    RequestOutcome postWithQuery;
    service().scriptNext("pay", "/beltopay/gift", ScriptedReply(200, kOk));
    manager().PostRequest(pay + "/gift?id=3", {{"n", "1"}}, succeed(postWithQuery), fail(postWithQuery));
    wait(postWithQuery);
    EXPECT_EQ(postWithQuery.reply, kOk);
    // Here the URL brought its own query, id=3, and so the signature is appended to it, unlike in
    // the POST before.
    EXPECT_NE(seen().back().target.find("&sign="), std::string::npos);
}

TEST_F(VLHTTPManagerTest, eachRequestFollowsTheProfileInForceWhenItStarts) {
    manager().setClock([] { return int64_t{1700000000}; });
    const auto standIn = ServiceProfile::current();
    const std::string space = standIn->json()["roles"]["space"]["host"];
    // The stand-in's profile, with the api role named by the space host: requests to it are signed.
    auto spaceSigned = standIn->json();
    // Signing goes by host. Giving the api role this host makes requests to the space service
    // count as api requests.
    spaceSigned["roles"]["api"]["host"] = space;
    // The stand-in's profile, with the space host sent where nothing listens.
    auto spaceElsewhere = standIn->json();
    spaceElsewhere["resolve"][space] = "127.0.0.2";

    // One profile with what it should lead to: whether the request arrives at all and, if it does,
    // whether its query carries a signature. signedQuery is not looked at when reached is false.
    struct Step {
        const char* what;
        std::shared_ptr<const ServiceProfile> profile;
        bool reached;
        bool signedQuery;
    };
    // The first profile comes back at the end to show that neither the signing nor the changed
    // address outlasts its own step.
    const Step steps[] = {
        {"the stand-in's profile", standIn, true, false},
        {"the space host named as the api host", ServiceProfile::fromText(spaceSigned.dump()), true, true},
        {"the space host mapped elsewhere", ServiceProfile::fromText(spaceElsewhere.dump()), false, false},
        {"the stand-in's profile again", standIn, true, false},
    };
    for (const auto& step : steps) {
        ServiceProfile::setCurrent(step.profile);
        // The step that is not reached leaves its reply in the queue. The next step queues an
        // identical one, so it makes no difference which of them is served.
        service().scriptNext("space", "/list", ScriptedReply(200, kOk));
        const size_t before = seen().size();
        RequestOutcome outcome;
        manager().GetRequest(service().baseUrl("space") + "/list", {{"a", "1"}}, succeed(outcome),
                             fail(outcome));
        wait(outcome);
        EXPECT_EQ(outcome.reply.has_value(), step.reached) << step.what;
        // The list of seen requests grows over the whole test, so each step compares against its
        // own starting size: one more if reached, otherwise none.
        ASSERT_EQ(seen().size(), before + (step.reached ? 1 : 0)) << step.what;
        if (step.reached) {
            EXPECT_EQ(seen().back().query().find("&sign=") != std::string::npos, step.signedQuery)
                << step.what << ": " << seen().back().target;
        }
    }
}

TEST_F(VLHTTPManagerTest, requestsThatCannotBeSentFailOnMainWithoutReachingTheService) {
    RequestOutcome empty;
    // No request object comes back for an empty URL, and the failure is not reported inside the
    // call: done is still false on return and is set only once the loop runs.
    EXPECT_EQ(manager().GetRequest("", succeed(empty), fail(empty)), nullptr);
    EXPECT_FALSE(empty.done);
    wait(empty);
    EXPECT_TRUE(empty.onMain);
    ASSERT_TRUE(empty.error && *empty.error);
    EXPECT_EQ((*empty.error)->code, 999);
    EXPECT_EQ((*empty.error)->domain, "url cannot is nil");

    RequestOutcome noDot;
    // A path without a dot fails with an empty error, whereas the path further down has an
    // extension but cannot be opened and fails with a filled one.
    manager().GetRequestUploadFile(VLBaseUrlUtil().getOrvuSpaceHostURL(), "/tmp/nodothere", {},
                                   succeed(noDot), fail(noDot));
    wait(noDot);
    ASSERT_TRUE(noDot.error.has_value());
    EXPECT_FALSE(noDot.error->has_value());

    RequestOutcome unopenable;
    manager().GetRequestUploadFile(VLBaseUrlUtil().getOrvuSpaceHostURL(), "/nonexistent/take.m4a", {},
                                   succeed(unopenable), fail(unopenable));
    wait(unopenable);
    ASSERT_TRUE(unopenable.error && *unopenable.error);
    EXPECT_EQ((*unopenable.error)->domain, "HttpClient");
    EXPECT_EQ((*unopenable.error)->code, CURLE_READ_ERROR);
    // Covers all three attempts above: none of them may get as far as the service.
    EXPECT_TRUE(seen().empty());
}

TEST_F(VLHTTPManagerTest, statusesOtherThan200AndHtmlDownloadsFailWith1402) {
    std::string target = std::string(std::getenv("LYRANO_HOME")) + "/song.mp3";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // first request starts.
    std::ofstream(target) << "earlier";
    struct Case {
        ScriptedReply reply;
        bool download;
    };
    // The status decides first: a 500 with a good body and a 403 with an audio type both fail. For
    // downloads a 200 fails too if the type is HTML, whatever its letter case and with or without
    // a charset.
    const Case cases[] = {
        {ScriptedReply(404, "missing", "text/plain"), false},
        {ScriptedReply(500, kOk), false},
        {ScriptedReply(200, "<html>", "text/html"), true},
        {ScriptedReply(200, "<html>", "Text/HTML; charset=utf-8"), true},
        {ScriptedReply(403, "no", "audio/mpeg"), true},
    };
    for (const auto& c : cases) {
        service().scriptNext("space", "/song.mp3", c.reply);
        RequestOutcome outcome;
        std::string url = ServiceProfile::current()->baseUrl("space") + "/song.mp3";
        if (c.download)
            manager().GetRequestDownloadFile(url, target, {}, succeed(outcome), fail(outcome));
        else
            manager().GetRequest(url, succeed(outcome), fail(outcome));
        wait(outcome);
        ASSERT_TRUE(outcome.error && *outcome.error) << c.reply.contentType;
        EXPECT_EQ((*outcome.error)->code, 1402);
        // The same text is reported for a plain GET with a wrong status, so it does not tell a
        // download from other requests.
        EXPECT_EQ((*outcome.error)->domain, "Download audio return html");
        std::ifstream file(target);
        std::string content((std::istreambuf_iterator<char>(file)), {});
        // No case may touch the file that was there before, neither the HTML answers nor the
        // refused download.
        EXPECT_EQ(content, "earlier");
    }
}

TEST_F(VLHTTPManagerTest, downloadSucceedsWithEmptyBytesAndTheFileInPlace) {
    std::string target = std::string(std::getenv("LYRANO_HOME")) + "/acc.mp3";
    std::string bytes(100000, '\x7f');
    service().scriptNext("space", "/acc.mp3", ScriptedReply(200, bytes, "audio/mpeg"));
    RequestOutcome outcome;
    manager().GetRequestDownloadFile(ServiceProfile::current()->baseUrl("space") + "/acc.mp3", target, {},
                                     succeed(outcome), fail(outcome));
    wait(outcome);
    // The bytes go to the file only; the success block gets an empty string. Comparing with the
    // optional also fails if no reply came.
    EXPECT_EQ(outcome.reply, "");
    std::ifstream file(target, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(file)), {}), bytes);
    // The partial file next to the target must be gone once the finished one is in place.
    EXPECT_FALSE(std::filesystem::exists(target + ".part"));
}

TEST_F(VLHTTPManagerTest, cancelledDownloadLeavesTheEarlierFileAsItWas) {
    // Keeps the latest value so that the test can poll it and cancel only after some of the body
    // has arrived.
    struct Progress : platform::HttpProgressDelegate {
        void setProgress(float value) override { last = value; }
        float last = 0;
    };
    std::string target = std::string(std::getenv("LYRANO_HOME")) + "/kept.mp3";
    std::ofstream(target) << "earlier";
    // The reply is sent slowly, which leaves time to cancel in the middle of the transfer.
    service().scriptNext("space", "/kept.mp3", ScriptedReply::trickle(100, 0.02, std::string(20000, 'n')));
    auto progress = std::make_shared<Progress>();
    RequestOutcome outcome;
    auto request = manager().GetRequestDownloadFile(ServiceProfile::current()->baseUrl("space") + "/kept.mp3",
                                                    target, progress, succeed(outcome), fail(outcome));
    // Part of the body is on disk when the cancel comes.
    ASSERT_TRUE(runUntil([&] { return progress->last > 0; }));
    manager().cancelRequest(request);
    // Waits until the service itself notices the closed connection, so the cancel is shown to end
    // the transfer and not just to silence the blocks.
    EXPECT_TRUE(service().requests().waitForDisconnects(1, 20));
    // The order matters: first the request ends, then whatever it left for the main loop runs.
    // Only after both does an unset done prove that no block was called.
    request->waitUntilFinished();
    platform::RunLoop::main().runPending();
    EXPECT_FALSE(outcome.done);
    std::ifstream file(target);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(file)), {}), "earlier");
    EXPECT_FALSE(std::filesystem::exists(target + ".part"));
}

TEST_F(VLHTTPManagerTest, heartbeatTimesOutWhileOtherRequestsToTheSameRouteKeepWaiting) {
    // The second value is the short time-out that heartbeats get; other requests get the 30.
    manager().setTimeoutsForTesting(30, 1);
    const std::string room = VLBaseUrlUtil::getLiveRoomHostURL();
    // Two stalls are queued for the same path, one for each request below.
    service().scriptNext("live_room", "/servlet", ScriptedReply::stalled(0, "x"));
    service().scriptNext("live_room", "/servlet", ScriptedReply::stalled(0, "x"));
    RequestOutcome other;
    auto otherRequest = manager().GetRequest(room + "/servlet?cmd=enter", succeed(other), fail(other));
    RequestOutcome heartbeat;
    // Only the cmd value in the query differs from the request above, so the choice of time-out
    // cannot rest on the path.
    manager().GetRequest(room + "/servlet?cmd=heartbeat", succeed(heartbeat), fail(heartbeat));
    wait(heartbeat);
    ASSERT_TRUE(heartbeat.error && *heartbeat.error);
    EXPECT_EQ((*heartbeat.error)->code, CURLE_OPERATION_TIMEDOUT);
    EXPECT_FALSE(other.done);
    // The request is still open and its blocks refer to a local outcome, so it is cancelled before
    // the test returns.
    manager().cancelRequest(otherRequest);
}

TEST_F(VLHTTPManagerTest, base64RoadDeliversOnMainAndSucceedsEvenOnAServerError) {
    std::string data;
    // Because 7 is odd, the products run through all 256 byte values, zero included, so a step
    // that treated the data as text would spoil it.
    for (int i = 0; i < 1000; ++i)
        data += static_cast<char>(i * 7);
    RequestOutcome outcome;
    // This overload takes the bytes themselves instead of a file path, and the service receives
    // them as Base64 text in a multipart field.
    EXPECT_TRUE(manager().GetRequestUploadFile(ServiceProfile::current()->baseUrl("space") + "/echo-file",
                                               data, succeed(outcome), fail(outcome)));
    wait(outcome);
    EXPECT_TRUE(outcome.onMain);
    ASSERT_TRUE(outcome.reply);
    std::string lines = *outcome.reply;
    EXPECT_NE(lines.find("\r\n"), std::string::npos);
    // The encoded text is broken into lines of 64 characters. The 1000 bytes give 1336 characters,
    // so there are several lines.
    EXPECT_EQ(lines.find("\r\n"), 64u);
    std::string plain;
    // The line breaks are taken out before decoding, leaving only the Base64 characters.
    for (char c : lines)
        if (c != '\r' && c != '\n')
            plain += c;
    auto decoded = base64Decode(plain);
    EXPECT_EQ(std::string(decoded.begin(), decoded.end()), data);
}

TEST_F(VLHTTPManagerTest, logHoldsNoSecretOfLoginPasswordChangeOrReceiptRequests) {
    // A session the service really opened, so the password change carries a live sid in its URL.
    std::string sid = service().state().openSession(devservice::ServiceState::kSeededUid);
    service().scriptNext("login", "/US/2014/belto/login_zv_2014.jsp",
                         ScriptedReply(200, R"({"result":"succ","uid":"10001","sid":"s3ssi0nValue"})"));
    get(VLBaseUrlUtil().getBeltoLoginURL() + "/login_zv_2014.jsp",
        {{"username", "lyra"}, {"password", "pa55wordValue"}, {"dev_name", "x"}});
    RequestOutcome change;
    service().scriptNext("account_zone", "/pwd", ScriptedReply(200, kOk));
    // Secrets travel in both places here: the sid in the query and the passwords in the body. The
    // log has to hide them in either.
    manager().PostRequest(ServiceProfile::current()->baseUrl("account_zone") + "/pwd?uid=10001&sid=" + sid,
                          {{"oldpwd", "0ldPwdValue"}, {"newpwd", "n3wPwdValue"}}, succeed(change),
                          fail(change));
    wait(change);
    RequestOutcome receipt;
    service().scriptNext("receipt", "/pay/belto/mobile", ScriptedReply(200, kOk));
    manager().PostRequest(VLBaseUrlUtil().getAppStorePayHostURL() + "?key=k3yValue&token=t0kenValue",
                          {{"receipt-data", "r3ceiptValue"}, {"sessionId", "s3ssionIdValue"}},
                          succeed(receipt), fail(receipt));
    wait(receipt);
    get(VLBaseUrlUtil::getServiceHostURL() + "/Info", {{"access_token", "acc3ssValue"}});
    std::string log = logText();
    // Makes sure something was logged at all; otherwise the searches below would pass on an empty
    // log.
    EXPECT_NE(log.find("request:"), std::string::npos);
    for (std::string secret :
         {std::string("pa55wordValue"), std::string("s3ssi0nValue"), sid, std::string("0ldPwdValue"),
          std::string("n3wPwdValue"), std::string("k3yValue"), std::string("t0kenValue"),
          std::string("acc3ssValue")})
        EXPECT_EQ(log.find(secret), std::string::npos) << secret << " in\n" << log;
    // The last request seen is the Info call to the production api host, which is signed. Its
    // signature is whatever follows the final sign=, five characters long, and must not be logged
    // either.
    std::string signature = seen().back().query().substr(seen().back().query().rfind("sign=") + 5);
    EXPECT_EQ(log.find(signature), std::string::npos);
}

TEST_F(VLHTTPManagerTest, theLogFileGetsTheRedactedLinesToo) {
    // Without a sink the lines go to the log file, which is what this test reads, and not to the
    // captured text.
    VLHTTPLog::setSink(nullptr);
    VLLog::resetForTesting();
    VLLog::setShouldWriteLog(true);
    service().scriptNext("login", "/US/2014/belto/login_zv_2014.jsp", ScriptedReply(200, R"({"sid":"s3ss"})"));
    get(VLBaseUrlUtil().getBeltoLoginURL() + "/login_zv_2014.jsp", {{"username", "lyra"}, {"password", "pw0rdX"}});
    VLLog::setShouldWriteLog(false);
    VLLog::resetForTesting();
    std::ifstream file(VLLog::getLogFilePath());
    std::string log((std::istreambuf_iterator<char>(file)), {});
    // Redaction works by parameter: the user name stays readable and only the password becomes
    // asterisks. The sid checked below came in the reply, so answers are covered too.
    EXPECT_NE(log.find("login_zv_2014.jsp?username=lyra&password=***"), std::string::npos) << log;
    EXPECT_EQ(log.find("pw0rdX"), std::string::npos);
    EXPECT_EQ(log.find("s3ss"), std::string::npos);
}

TEST_F(VLHTTPManagerTest, brokenTransfersEndInATransportError) {
    struct Case {
        const char* what;
        ScriptedReply reply;
    };
    // The first case delivers no body bytes and the second 3 of 6. Both must count as failures, so
    // a partial body never reaches the success block.
    const Case cases[] = {
        {"a dropped connection", ScriptedReply::dropped(0, "abcdef")},
        {"a body cut short", ScriptedReply::dropped(3, "abcdef")},
    };
    for (const auto& c : cases) {
        service().scriptNext("space", "/x", c.reply);
        RequestOutcome outcome;
        manager().GetRequest(ServiceProfile::current()->baseUrl("space") + "/x", succeed(outcome),
                             fail(outcome));
        wait(outcome);
        ASSERT_TRUE(outcome.error && *outcome.error) << c.what;
        // Errors of the transfer itself carry this domain, which sets them apart from the 1402
        // given for a wrong status.
        EXPECT_EQ((*outcome.error)->domain, "HttpClient") << c.what;
    }
}

TEST_F(VLHTTPManagerTest, everyGetReachesTheServiceAndItsAnswerIsKeptPrivately) {
    // Starts from an empty folder, as the test later counts the files in it.
    VLHTTPCacheManager::defaultManager().clearCache();
    std::string url = ServiceProfile::current()->baseUrl("space") + "/same";
    service().scriptNext("space", "/same", ScriptedReply(200, "one"));
    // Replies for the same path are served in the order they were queued.
    service().scriptNext("space", "/same", ScriptedReply(200, "two"));
    EXPECT_EQ(get(url), "one");
    // The first answer is already stored and still current at this point, yet the second GET goes
    // out: answers are written to the cache but not read back in its place.
    EXPECT_EQ(get(url), "two");
    EXPECT_EQ(seen().size(), 2u);
    EXPECT_TRUE(VLHTTPCacheManager::defaultManager().isCachedDataCurrentForRequest(url));
    auto folder = VLHTTPCacheManager::cacheFolder();
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        ++files;
        struct stat info {};
        ASSERT_EQ(stat(entry.path().c_str(), &info), 0);
        // The mask drops the file type bits. What remains must be read and write for the owner and
        // nothing for anyone else.
        EXPECT_EQ(info.st_mode & 0777, 0600u);
    }
    // Two answers to one URL leave a single file, so the later one replaces the earlier.
    EXPECT_EQ(files, 1u);
    VLHTTPCacheManager::defaultManager().clearCache();
    // is_empty throws for a missing path, so this also shows that clearing removes the files but
    // keeps the folder.
    EXPECT_TRUE(std::filesystem::is_empty(folder));
    EXPECT_FALSE(VLHTTPCacheManager::defaultManager().isCachedDataCurrentForRequest(url));
}

TEST_F(VLHTTPManagerTest, getsASecondApartBothReachTheServiceAndExpiredAnswersGo) {
    double now = 1700000000;
    // The source reads the local variable by reference, so adding to it moves the clock. It must
    // be taken out again before the test ends, as the variable goes with it.
    NSDate::setNowSourceForTesting([&now] { return now; });
    VLHTTPCacheManager::defaultManager().clearCache();
    std::string first = ServiceProfile::current()->baseUrl("space") + "/feed";
    std::string second = ServiceProfile::current()->baseUrl("space") + "/other";
    service().scriptNext("space", "/feed", ScriptedReply(200, "at 0"));
    service().scriptNext("space", "/feed", ScriptedReply(200, "at 1"));
    EXPECT_EQ(get(first), "at 0");
    now += 1;
    EXPECT_EQ(get(first), "at 1");
    EXPECT_EQ(seen().size(), 2u);
    // Each answer is kept for five seconds from its own arrival.
    now += 4.5;
    // The clock is 5.5 past the start, but only 4.5 past the second answer, so the five seconds
    // count from the latest write.
    EXPECT_TRUE(VLHTTPCacheManager::defaultManager().isCachedDataCurrentForRequest(first));
    now += 1;
    // Now 6.5 past the start, the second answer is 5.5 old and no longer current.
    EXPECT_FALSE(VLHTTPCacheManager::defaultManager().isCachedDataCurrentForRequest(first));
    // The next write clears the expired answer away.
    service().scriptNext("space", "/other", ScriptedReply(200, "x"));
    EXPECT_EQ(get(second), "x");
    EXPECT_TRUE(VLHTTPCacheManager::defaultManager().isCachedDataCurrentForRequest(second));
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator(VLHTTPCacheManager::cacheFolder()))
        ++files;
    // Two URLs were stored, but storing the second removed the expired file of the first, so one
    // is left.
    EXPECT_EQ(files, 1u);
    NSDate::setNowSourceForTesting(nullptr);
}

// Needs no service, as it only looks up policies and sends nothing.
TEST(VLHTTPCacheManager, namedPoliciesByTheirExactNames) {
    struct Case {
        const char* name;
        int number;
        int64_t lifetime;
    };
    // Names must match exactly: onemonth in small letters and the empty name both fall back to 0.
    // One month counts as 28 days, 28 times 86400 being 2419200, while OneYear has a number of its
    // own but a lifetime of 0.
    const Case cases[] = {
        {"VLHTTPCache_Default", 0, 0},
        {"VLHTTPCacheType_FiveSeconds", 1, 5},
        {"VLHTTPCacheType_OneMonth", 11, 2419200},
        {"VLHTTPCacheType_OneYear", 12, 0},
        {"VLHTTPCacheType_onemonth", 0, 0},
        {"", 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VLHTTPCacheManager::getCacheTypeWithTypeStr(c.name), c.number) << c.name;
        EXPECT_EQ(VLHTTPCacheManager::defaultManager().setCachePolicyWithTypeStr(c.name).lifetimeSeconds,
                  c.lifetime)
            << c.name;
    }
    // The policy chosen by URL is not affected by the lifetime of 0 from the last name in the
    // loop. It stores answers for five seconds without reading them, as the cache tests above
    // observe.
    auto policy = VLHTTPCacheManager::defaultManager().setCachePolicyWithUrl("http://any");
    EXPECT_FALSE(policy.readsFromCache);
    EXPECT_TRUE(policy.storesAnswers);
    EXPECT_EQ(policy.lifetimeSeconds, 5);
}

TEST_F(VLHTTPManagerTest, reachabilityCountsLoopbackWhileTheApiHostLivesThere) {
    platform::NetworkInterface loopback{"lo", true, true, true, true};
    // Replaces the machine's real interfaces, so the result does not depend on where the test
    // runs.
    manager().setInterfaceLister([&] { return std::vector<platform::NetworkInterface>{loopback}; });
    EXPECT_EQ(manager().getCurrentReachabilityStatus(), 2);
    // The api host now has another name and no mapping to a local address. Loopback alone no
    // longer counts, and the same interface that gave 2 gives 0.
    ServiceProfile::setCurrent(ServiceProfile::fromText(
        R"({"roles":{"api":{"scheme":"http","host":"api.example","port":80}},"resolve":{}})"));
    EXPECT_EQ(manager().getCurrentReachabilityStatus(), 0);
    manager().setInterfaceLister([] {
        return std::vector<platform::NetworkInterface>{{"wwan0", true, true, false, true}};
    });
    // Under that same profile wwan0 does count, but it yields 1, not the 2 seen for loopback.
    EXPECT_EQ(manager().getCurrentReachabilityStatus(), 1);
}

} // namespace
