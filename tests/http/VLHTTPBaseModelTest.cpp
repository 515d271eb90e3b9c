/*
 * Runs VLHTTPBaseModel against a local service that plays scripted replies, and checks which
 * callback runs, what it receives and which alerts appear. A test scripts the reply first, starts
 * the request, then pumps the main run loop until a callback sets a flag. Alerts and login are
 * shared state, so the fixture resets them around each test and loops clear the alerts for each
 * row. The last tests call the static parsers directly and need no service.
 */
#include "StandInFixture.h"

#include "base/account/LoginManager.h"
#include "base/alert/VLAlertView.h"
#include "http/VLHTTPBaseModel.h"
#include "http/VLHTTPErrorManager.h"
#include "http/VLHTTPFactory.h"
#include "platform/foundation/NSNotificationCenter.h"

#include <optional>

using devservice::ScriptedReply;
using Shown = VLAlertView::Shown;

namespace {

// done is set by either callback, so it tells "answered" apart from "failed". A success may come
// without a value, which is why value is optional and succeeded is kept on its own.
struct Outcome {
    bool done = false;
    bool succeeded = false;
    std::optional<nlohmann::json> value;
    NSErrorPtr error;
};

class VLHTTPBaseModelTest : public StandInFixture {
protected:
    // The base fixture is set up first and torn down last, so the login reset in both places
    // happens while the service fixture is in place.
    void SetUp() override {
        StandInFixture::SetUp();
        VLAlertView::resetForTesting();
        LoginManager::defaultManager().resetForTesting();
    }
    void TearDown() override {
        LoginManager::defaultManager().resetForTesting();
        StandInFixture::TearDown();
    }

    // Sends one request and blocks until it is answered. The role picks both the server that holds
    // the script and the base URL asked, so the two must match for the reply to be found.
    Outcome fetch(const ScriptedReply& reply, int kind, const std::string& role = "space") {
        // Has to come before the request, which would otherwise find no scripted reply.
        service().scriptNext(role, "/reply", reply);
        Outcome outcome;
        VLHTTPFactory::defaultOtherModel().fetchJsonDataWithURL(
            ServiceProfile::current()->baseUrl(role) + "/reply", kind,
            [&](const std::optional<nlohmann::json>& value) {
                outcome.succeeded = true;
                outcome.value = value;
                outcome.done = true;
            },
            [&](const NSErrorPtr& error) {
                outcome.error = error;
                outcome.done = true;
            });
        // ASSERT macros need a function returning void, so a timeout is only recorded here and the
        // caller gets an Outcome with done still false.
        EXPECT_TRUE(runUntil([&] { return outcome.done; }));
        return outcome;
    }

    void logIn() {
        auto& info = LoginManager::defaultManager().loginDataInfo();
        info.uid = devservice::ServiceState::kSeededUid;
        // The session is opened in the service's own state, so it knows the sid that the login
        // manager now holds.
        info.sid = service().state().openSession(devservice::ServiceState::kSeededUid);
    }
};

TEST_F(VLHTTPBaseModelTest, repliesAreJudgedByStatusAndKind) {
    // A row with code 0 and no domain checks only that some error arrived; its number is left
    // open.
    struct Case {
        const char* what;
        std::string body;
        int kind;
        bool succeeds;
        bool hasValue;
        int64_t code;
        std::optional<std::string> domain;
        std::vector<Shown> shown;
    };
    // Kind 0 takes status 0, "200" or none at all as success, and 1003 as success without a value.
    // Kind 87 accepts 1 and fails on 0, 200, 1003 or a missing status. It also decodes statusdesc,
    // so "%E6%88%BF+full" becomes "房 full", whereas kind 0 passes "x%20y" on unchanged and shows a
    // fixed text. The vl_data= marker is removed only at the very start: one space before it makes
    // the reply unreadable.
    const std::vector<Case> cases = {
        {"marker then object", R"(vl_data={"status":0,"a":1})", 0, true, true, 0, {}, {}},
        {"marker after a space", R"( vl_data={"status":0})", 0, false, false, 0, {}, {}},
        {"status as text", R"({"status":"200"})", 0, true, true, 0, {}, {}},
        {"no data", R"({"status":1003})", 0, true, false, 0, {}, {}},
        {"no status at all", R"({"a":1})", 0, true, true, 0, {}, {}},
        {"top-level array", R"([1,2,3])", 0, true, true, 0, {}, {}},
        {"statusdesc without msg",
         R"({"status":5,"statusdesc":"x%20y"})",
         0,
         false,
         false,
         5,
         "x%20y",
         {{Shown::Kind::ErrorHUD, "数据获取失败"}}},
        {"msg wins over statusdesc",
         R"({"status":500,"msg":"m","statusdesc":"d"})",
         8,
         false,
         false,
         500,
         "m",
         {}},
        {"live room success", R"({"status":1})", 87, true, true, 0, {}, {}},
        {"live room 0 fails with decoded text",
         R"({"status":0,"statusdesc":"%E6%88%BF+full"})",
         87,
         false,
         false,
         0,
         "房 full",
         {{Shown::Kind::ErrorHUD, "房 full"}}},
        {"live room 200 fails silently",
         R"({"status":200,"statusdesc":"x"})",
         87,
         false,
         false,
         200,
         "x",
         {}},
        {"live room 1003 shows empty data",
         R"({"status":1003})",
         87,
         false,
         false,
         1003,
         {},
         {{Shown::Kind::ErrorHUD, "数据为空"}}},
        {"live room without status",
         R"({"statusdesc":"a+b"})",
         87,
         false,
         false,
         0,
         "a b",
         {{Shown::Kind::ErrorHUD, "a b"}}},
        {"null members read as empty texts", R"({"status":0,"msg":null})", 0, true, true, 0, {}, {}},
        {"single quotes mended", R"({'status':0})", 0, true, true, 0, {}, {}},
        {"an html page", "<html><body>502</body></html>", 0, false, false, 0, {}, {}},
        {"empty reply", "", 0, false, false, 0, {}, {}},
        {"invalid UTF-8", "{\"status\":0,\"msg\":\"\xff\xfe\"}", 0, false, false, 0, {}, {}},
        {"silent kind", R"({"status":1002})", 91, false, false, 1002, {}, {}},
    };
    for (const auto& c : cases) {
        // Alerts add up, so without this a row would also see those of the rows before it.
        VLAlertView::resetForTesting();
        Outcome outcome = fetch(ScriptedReply(200, c.body), c.kind);
        EXPECT_EQ(outcome.succeeded, c.succeeds) << c.what;
        EXPECT_EQ(outcome.value.has_value(), c.hasValue) << c.what;
        if (!c.succeeds) {
            // Stops the test when there is no error, because the checks below dereference it.
            ASSERT_TRUE(outcome.error) << c.what;
            if (c.code != 0 || c.domain) {
                EXPECT_EQ(outcome.error->code, c.code) << c.what;
            }
            if (c.domain) {
                EXPECT_EQ(outcome.error->domain, c.domain) << c.what;
            }
        }
        // Compares the whole list, so a missing, an extra or a reordered alert fails the row.
        EXPECT_EQ(VLAlertView::shownForTesting(), c.shown) << c.what;
    }
}

TEST_F(VLHTTPBaseModelTest, transportFailuresShowNothingAndPassTheErrorOn) {
    struct Case {
        const char* what;
        ScriptedReply reply;
        // nullopt means that an error must come but its number is not checked.
        std::optional<int64_t> code;
    };
    // Both HTTP failures give 1402, even the 500 whose body says status 0, so the body cannot turn
    // a failed request into a success. The junk arrives with HTTP 200, so there the failure has to
    // come from reading the 10,485,760 bytes, which are not valid UTF-8.
    const Case cases[] = {
        {"not found", ScriptedReply(404, "{}"), 1402},
        {"server error", ScriptedReply(500, R"({"status":0})"), 1402},
        {"dropped connection", ScriptedReply::dropped(0, "{}"), std::nullopt},
        {"body cut short", ScriptedReply::dropped(4, R"({"status":0,"a":"bbbbbbbb"})"), std::nullopt},
        {"ten megabytes of junk", ScriptedReply(200, std::string(10 * 1024 * 1024, '\x9c')), std::nullopt},
    };
    for (const auto& c : cases) {
        VLAlertView::resetForTesting();
        Outcome outcome = fetch(c.reply, 0);
        EXPECT_FALSE(outcome.succeeded) << c.what;
        ASSERT_TRUE(outcome.error) << c.what;
        if (c.code) {
            EXPECT_EQ(outcome.error->code, *c.code) << c.what;
        }
        EXPECT_TRUE(VLAlertView::shownForTesting().empty()) << c.what;
    }
}

TEST_F(VLHTTPBaseModelTest, expiredLoginLogsOutOnceAndReportsTheUrlWithoutPasswords) {
    logIn();
    int notices = 0;
    // Only its address is used, as the observer's identity when it is removed at the end.
    int marker = 0;
    // The handler writes to a local variable, so it must be removed before the test returns.
    NSNotificationCenter::defaultCenter().addObserver(&marker, "vlNotificationLoginOutTime",
                                                      [&](const NSNotification&) { ++notices; });
    // The password sits between two other parameters, so hiding it has to find where its value
    // ends.
    std::string url = ServiceProfile::current()->baseUrl("space") + "/reply?username=a&password=s3cretPw&x=1";
    service().scriptNext("space", "/reply", ScriptedReply(200, R"({"status":1002,"msg":"expired"})"));
    Outcome outcome;
    // No success callback is passed, since this reply must fail.
    VLHTTPFactory::defaultOtherModel().fetchJsonDataWithURL(url, 0, nullptr, [&](const NSErrorPtr& error) {
        outcome.error = error;
        outcome.done = true;
        // The log-out road runs before the caller hears of the failure.
        EXPECT_FALSE(LoginManager::defaultManager().isLogin());
    });
    ASSERT_TRUE(runUntil([&] { return outcome.done; }));
    EXPECT_EQ(outcome.error->code, 1002);
    EXPECT_EQ(notices, 1);
    EXPECT_TRUE(VLAlertView::shownForTesting().empty());
    // The report is a separate request that reaches the collector after the callback, so the test
    // waits until it is the latest one seen. Taking one copy of the list keeps the emptiness check
    // and the access to its last entry on the same data.
    ASSERT_TRUE(runUntil([&] {
        auto all = seen();
        return !all.empty() && all.back().role == "log_collector";
    }));
    std::string reported = seen().back().query();
    EXPECT_EQ(reported.find("s3cretPw"), std::string::npos) << reported;
    // The reported address is itself escaped inside the query, so "password=***" appears as
    // password%3D%2A%2A%2A.
    EXPECT_NE(reported.find("password%3D%2A%2A%2A"), std::string::npos) << reported;

    // Logged out now: another 1002 changes nothing and reports nothing.
    size_t requestsBefore = seen().size() + 1;
    Outcome again = fetch(ScriptedReply(200, R"({"status":1002})"), 0);
    EXPECT_EQ(again.error->code, 1002);
    EXPECT_EQ(notices, 1);
    // Gives work already queued on the main loop a chance to run before the requests are counted.
    platform::RunLoop::main().runPending();
    EXPECT_EQ(seen().size(), requestsBefore);
    NSNotificationCenter::defaultCenter().removeObserver(&marker);
}

// Nothing is scripted here: the service checks the session itself, and its own 1002 must log the
// user out just as a scripted one does.
TEST_F(VLHTTPBaseModelTest, theServiceItselfAnswers1002ForADeadSession) {
    auto& info = LoginManager::defaultManager().loginDataInfo();
    info.uid = devservice::ServiceState::kSeededUid;
    // A sid that was never opened in the service's state, unlike the one logIn sets.
    info.sid = "not-a-session";
    Outcome outcome;
    VLHTTPFactory::defaultOtherModel().fetchJsonDataWithURL(VLBaseUrlUtil::getServiceHostURL() +
                                                                "/GetInfo?uid=10001&sid=not-a-session",
                                                            1, nullptr, [&](const NSErrorPtr& error) {
                                                                outcome.error = error;
                                                                outcome.done = true;
                                                            });
    ASSERT_TRUE(runUntil([&] { return outcome.done; }));
    EXPECT_EQ(outcome.error->code, 1002);
    EXPECT_FALSE(LoginManager::defaultManager().isLogin());
}

// The text up to the first line end is dropped before parsing, but a reply that has no line end is
// parsed whole. Only elements with the requested name are collected, so the list element between
// the two songs is not counted.
TEST_F(VLHTTPBaseModelTest, xmlRepliesDropTheirHeaderLine) {
    struct Case {
        const char* what;
        std::string body;
        bool succeeds;
        size_t elements;
        // Tells two failures apart: a reply with nothing after its header fails with an empty
        // error, while malformed XML brings one.
        bool hasError;
    };
    const Case cases[] = {
        {"two songs and a list", "HDR\r\n<r><song id=\"1\"/><list/><song id=\"2\"/></r>", true, 2, false},
        {"no header line at all", "<r><song id=\"1\"/></r>", true, 1, false},
        {"header only", "HDR\r\n", false, 0, false},
        {"malformed", "HDR\r\n<r><song></r>", false, 0, true},
    };
    for (const auto& c : cases) {
        service().scriptNext("space", "/list.xml", ScriptedReply(200, c.body, "text/xml"));
        bool done = false;
        bool succeeded = false;
        std::vector<VLAttributes> elements;
        NSErrorPtr error;
        VLHTTPFactory::defaultOtherModel().fetchXMLDataWithURL(
            ServiceProfile::current()->baseUrl("space") + "/list.xml", "song",
            [&](const std::vector<VLAttributes>& found) {
                succeeded = true;
                elements = found;
                done = true;
            },
            [&](const NSErrorPtr& failed) {
                error = failed;
                done = true;
            });
        // Either callback ends the wait; which of them ran is judged by succeeded, not by done.
        ASSERT_TRUE(runUntil([&] { return done; })) << c.what;
        EXPECT_EQ(succeeded, c.succeeds) << c.what;
        EXPECT_EQ(elements.size(), c.elements) << c.what;
        EXPECT_EQ(error.has_value(), c.hasError) << c.what;
    }
}

// An empty reply calls neither callback, so the totals are one success and no failure for two
// requests.
TEST_F(VLHTTPBaseModelTest, plainTextPostHandsOverOnlyNonEmptyReplies) {
    int successes = 0;
    int failures = 0;
    for (const char* body : {"QUJD", ""}) {
        // Scripted by path alone, while the request below also carries a query.
        service().scriptNext("config", "/uc/s", ScriptedReply(200, body, "text/plain"));
        auto request = VLHTTPFactory::defaultOtherModel().fetchStringDataUsePostWithURL(
            ServiceProfile::current()->baseUrl("config") + "/uc/s?m=3;x",
            [&](const std::string& text) {
                EXPECT_EQ(text, "QUJD");
                ++successes;
            },
            [&](const NSErrorPtr&) { ++failures; });
        ASSERT_TRUE(request);
        // Waiting on a callback would never end for the empty reply, so the test waits for the
        // request and then runs what it queued on the main loop.
        request->waitUntilFinished();
        platform::RunLoop::main().runPending();
    }
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(failures, 0);
    // Shows that the request with the empty reply was really sent, so the silence came from the
    // handling of its reply.
    EXPECT_EQ(seen().size(), 2u);
}

TEST(VLHTTPBaseModel, keyValueTextsOfTheSongServers) {
    // Each line is split at its first "=", so c keeps "3=4". The line "b" has none and is skipped,
    // and the later a=5 replaces a=1.
    auto entries = VLHTTPBaseModel::parseSongUrl("a=1\r\nb\r\nc=3=4\r\na=5");
    EXPECT_EQ(entries, (std::map<std::string, std::string>{{"a", "5"}, {"c", "3=4"}}));
    EXPECT_TRUE(VLHTTPBaseModel::parseSongUrl("nothing here").empty());
    // A blank line ends a record. The four line ends after c=3 enclose an empty piece, which gives
    // no record, while "plain" holds text without a pair and gives an empty one: three in all.
    auto records = VLHTTPBaseModel::parseOtherString("a=1\r\nb=2\r\n\r\nc=3\r\n\r\n\r\n\r\nplain");
    // Stops before the indexing below if the count is wrong.
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0], (std::map<std::string, std::string>{{"a", "1"}, {"b", "2"}}));
    EXPECT_EQ(records[1], (std::map<std::string, std::string>{{"c", "3"}}));
    EXPECT_TRUE(records[2].empty());
}

TEST(VLHTTPBaseModel, readsGiveTheDefaultForMissingKeysAndWrongTypes) {
    // Numbers and texts convert both ways: "12" reads as 12 and 5 as "5". An object where a list
    // is wanted reads as an empty list.
    auto reply = nlohmann::json::parse(R"({"n":"12","s":5,"list":{"a":1},"flag":"YES"})");
    EXPECT_EQ(VLHTTPBaseModel::integerOf(reply, "n"), 12);
    EXPECT_EQ(VLHTTPBaseModel::stringOf(reply, "s"), "5");
    EXPECT_EQ(VLHTTPBaseModel::stringOf(reply, "missing", "d"), "d");
    EXPECT_TRUE(VLHTTPBaseModel::arrayOf(reply, "list").empty());
    EXPECT_TRUE(VLHTTPBaseModel::boolOf(reply, "flag"));
    // An array has no keys at all, so the read must return the default 7 and not throw.
    auto array = nlohmann::json::parse("[1]");
    EXPECT_EQ(VLHTTPBaseModel::integerOf(array, "status", 7), 7);
}

} // namespace
