#include "devservice/server/DevService.h"
#include "devservice/server/LocalStandIn.h"
#include "devservice/server/StateSql.h"
#include "devservice/server/WireSigning.h"
#include "devservice/server/WorkerPool.h"
#include "devservice/server/community/CommunityStore.h"
#include "platform/foundation/PercentEscapes.h"
#include "platform/foundation/ReplyCensus.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include <unistd.h>

using devservice::LocalStandIn;
using devservice::ScriptedReply;
using devservice::StateSql;
using devservice::WireSigning;

namespace {

// Talks to the stand-in the way the wire does, with the Host header of a
// role, so the stand-in's checks are tested apart from the client.
class DevServiceTest : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test's body, so tests can rely on bound ports.
    void SetUp() override { ASSERT_TRUE(m_standIn.started()) << m_standIn.error(); }

    // The result is false only when the transfer itself failed; an HTTP error still gives a true
    // result. That is why tests check the result first and the status after it.
    httplib::Result get(const std::string& role, const std::string& target) {
        return client(role).Get(target.c_str(), hostHeader(role));
    }

    // Sends the fields in the body and leaves the target's query as given.
    httplib::Result postForm(const std::string& role, const std::string& target,
                             const httplib::Params& form) {
        return client(role).Post(target.c_str(), hostHeader(role), form);
    }

    // Reads from the running service's own profile, so the tests sign with the value the service
    // checks against.
    std::string constant(const std::string& name) {
        return m_standIn.service().effectiveProfile().constant(name);
    }

    // Appends the signature to the items without reordering them, since signatureOf sorts its own
    // list. The items must already be escaped exactly as they are to be sent.
    std::string signedQuery(const std::string& items) {
        std::vector<std::string> list;
        size_t start = 0;
        while (true) {
            size_t end = items.find('&', start);
            // For the last item end is npos, and substr cuts the oversized count at the end of the
            // string. "a=1&b=2" gives "a=1" from 0 to 3, then "b=2" from 4 on, and only then does
            // the loop stop.
            list.push_back(items.substr(start, end - start));
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
        return items + "&sign=" + WireSigning::signatureOf(list, constant("sign_constant"));
    }

    LocalStandIn m_standIn;

private:
    int port(const std::string& role) {
        return m_standIn.service().effectiveProfile().json()["roles"][role]["port"];
    }
    httplib::Headers hostHeader(const std::string& role) {
        std::string host = m_standIn.service().effectiveProfile().json()["roles"][role]["host"];
        return {{"Host", host + ":" + std::to_string(port(role))}};
    }
    // A reply may first have the stand-in write a work's media, which takes
    // longer than the client's own limit on a busy machine.
    httplib::Client& client(const std::string& role) {
        // Each call replaces the client before it, so a reference from an earlier call is dead by
        // then, and two threads must not use these helpers at once.
        m_client = std::make_unique<httplib::Client>("127.0.0.1", port(role));
        m_client->set_read_timeout(60);
        return *m_client;
    }
    std::unique_ptr<httplib::Client> m_client;
};

// No route answers Echo, so a body status of 404 shows that the request got past the signature
// check, while 1009 shows that it was stopped there.
TEST_F(DevServiceTest, signatureIsCheckedOnTheProductionApiAndPayHostsOnly) {
    std::string good = signedQuery("b=2&A=1&time=5&device_type=x&app_key=k&ver=lyrano_ip_3.3.4");
    std::string tampered = good;
    // Changes one value and keeps the old signature, so the two no longer match.
    tampered.replace(tampered.find("b=2"), 3, "b=3");
    struct Case {
        const char* role;
        std::string target;
        int expectedStatus;
    };
    // The pay and api roles refuse a wrong or absent signature; their test counterparts and the
    // login role let the same kind of request through unsigned.
    const Case cases[] = {
        {"api", "/nvl/mobile/Echo?" + good, 404},      {"pay", "/beltopay/Echo?" + good, 404},
        {"api", "/nvl/mobile/Echo?" + tampered, 1009}, {"api", "/nvl/mobile/Echo", 1009},
        {"pay", "/beltopay/Echo?a=1", 1009},           {"api_test", "/nvl/mobile/Echo?a=1", 404},
        {"pay_test", "/beltopay/Echo?a=1", 404},       {"login", "/US/2014/belto/x?a=1", 404},
    };
    for (const auto& c : cases) {
        auto result = get(c.role, c.target);
        ASSERT_TRUE(result) << c.role << c.target;
        auto body = nlohmann::json::parse(result->body, nullptr, false);
        EXPECT_EQ(body.value("status", -1), c.expectedStatus) << c.role << c.target;
        if (c.expectedStatus == 1009) {
            EXPECT_EQ(body.value("msg", ""), "sign error");
        }
    }
}

TEST_F(DevServiceTest, escapedValuesAreHashedAsSentAndPostsWithoutQueryPassUnsigned) {
    m_standIn.service().scriptNext("api", "/nvl/mobile/Search", ScriptedReply(200, R"({"status":0})"));
    // The signature is made over the escaped text. If the service decoded "%E4%B8%AD%20x" before
    // hashing, the sums would differ and the scripted reply would not come back.
    auto escaped = get("api", "/nvl/mobile/Search?" + signedQuery("key=%E4%B8%AD%20x&time=1"));
    ASSERT_TRUE(escaped);
    EXPECT_EQ(escaped->body, R"({"status":0})");

    m_standIn.service().scriptNext("pay", "/beltopay/pay/upcid.htm", ScriptedReply(200, R"({"status":0})"));
    // The pay role checks signatures, yet this post has no query at all and passes; its form field
    // is covered by no signature.
    auto post = postForm("pay", "/beltopay/pay/upcid.htm", {{"cid", "1"}});
    ASSERT_TRUE(post);
    EXPECT_EQ(post->body, R"({"status":0})");
}

TEST_F(DevServiceTest, aReplyScriptedForOneCommandWaitsForItWhileOtherCommandsGetTheRoute) {
    ScriptedReply forB(200, R"({"status":7})");
    // Ties the reply to requests whose command is "b".
    forB.command = "b";
    m_standIn.service().scriptNext("api", "/nvl/mobile/Search", forB);
    auto other = get("api", "/nvl/mobile/Search?" + signedQuery("cmd=a&time=1"));
    ASSERT_TRUE(other);
    // The other command asks first on purpose: a reply handed to whichever request came next on
    // the path would already be spent here.
    EXPECT_NE(other->body, R"({"status":7})");
    auto mine = get("api", "/nvl/mobile/Search?" + signedQuery("cmd=b&time=1"));
    ASSERT_TRUE(mine);
    EXPECT_EQ(mine->body, R"({"status":7})");
}

// A held reply stays out however long the test takes, and a hold already
// released lets the next reply held under its name go at once.
TEST_F(DevServiceTest, aHeldReplyGoesOutOnlyWhenItsHoldIsReleased) {
    auto& service = m_standIn.service();
    ScriptedReply held(200, R"({"status":7})");
    // Names the hold that release() must be called with before this reply goes out.
    held.hold = "search";
    service.scriptNext("api", "/nvl/mobile/Search", held);
    std::atomic<bool> answered{false};
    std::string body;
    // Until the join, only this thread may call get(), because get() replaces the fixture's
    // client. The main thread talks to the service object directly.
    std::thread asker([&] {
        if (auto reply = get("api", "/nvl/mobile/Search?" + signedQuery("cmd=b&time=1")))
            body = reply->body;
        answered = true;
    });
    // The stand-in records a request before it answers it.
    for (int tries = 0; tries < 3000 && service.requests().all().empty(); ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The loop waits up to 3000 times 10 ms, about 30 seconds. One recorded request means it has
    // arrived, so the next check looks at a request under way and not at one still to be sent.
    EXPECT_EQ(service.requests().all().size(), 1u);
    EXPECT_FALSE(answered) << "the reply waits for its release";
    service.release("search");
    // The body is a plain string, so it may be read only after the join.
    asker.join();
    EXPECT_EQ(body, R"({"status":7})");

    service.scriptNext("api", "/nvl/mobile/Search", held);
    // If the hold had to be released again, this call would run into the client's 60-second limit
    // and give no result.
    auto again = get("api", "/nvl/mobile/Search?" + signedQuery("cmd=b&time=2"));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->body, R"({"status":7})");
}

// Uses the api_test role, which asks for no signature, so that a refusal can come only from the
// session check.
TEST_F(DevServiceTest, uidAndSidNeedALiveSession) {
    auto& state = m_standIn.service().state();
    std::string sid = state.openSession(devservice::ServiceState::kSeededUid);
    std::string uid = devservice::ServiceState::kSeededUid;
    m_standIn.service().scriptNext("api_test", "/nvl/mobile/Info", ScriptedReply(200, R"({"status":0})"));
    auto live = get("api_test", "/nvl/mobile/Info?uid=" + uid + "&sid=" + sid);
    ASSERT_TRUE(live);
    EXPECT_EQ(live->body, R"({"status":0})");

    // An unknown sid is refused, and so are a uid and sid that are present but empty.
    const std::string refusedTargets[] = {"/nvl/mobile/Info?uid=" + uid + "&sid=wrong",
                                          "/nvl/mobile/Info?uid=&sid="};
    for (const auto& target : refusedTargets) {
        auto refused = get("api_test", target);
        ASSERT_TRUE(refused);
        EXPECT_EQ(nlohmann::json::parse(refused->body).value("status", -1), 1002) << target;
    }
    // From here on, the sid that was accepted above must be refused.
    state.endSessions(uid);
    auto ended = get("live_room_test", "/?cmd=enter&uid=" + uid + "&sid=" + sid);
    ASSERT_TRUE(ended);
    auto body = nlohmann::json::parse(ended->body);
    EXPECT_EQ(body.value("status", -1), 1002);
    // The live room's refusal must also carry a "statusdesc" entry.
    EXPECT_TRUE(body.contains("statusdesc"));
}

TEST_F(DevServiceTest, logCollectorAsksForMoreAndEveryRequestIsRecordedRaw) {
    auto result = get("log_collector", "/melno/log_ios.html?url=http%3A%2F%2Fx%2F%3Fa%3D1");
    ASSERT_TRUE(result);
    auto body = nlohmann::json::parse(result->body);
    EXPECT_EQ(body.value("status", -1), 0);
    EXPECT_EQ(body.value("continue_send_log", false), true);
    auto seen = m_standIn.service().requests().all();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].role, "log_collector");
    EXPECT_EQ(seen[0].method, "GET");
    EXPECT_EQ(seen[0].path, "/melno/log_ios.html");
    EXPECT_EQ(seen[0].query(), "url=http%3A%2F%2Fx%2F%3Fa%3D1");
}

TEST_F(DevServiceTest, theRequestLogFileHidesPasswordsWhileTheRecordKeepsThemRaw) {
    const auto file =
        std::filesystem::temp_directory_path() / ("lyrano-requests-" + std::to_string(::getpid()) + ".log");
    std::filesystem::remove(file);
    m_standIn.service().requests().setLogFile(file.string());
    // The passwords stand in the middle, at the end and under two other names. Each holds an
    // escaped "&", which belongs to the value and must be hidden with it.
    const char* const targets[] = {
        "/US/2014/belto/login_zv_2014.jsp?username=lyra&password=Secret%26pw1&dev_name=x&dev_id=y",
        "/US/2014/belto/sign_mobile.jsp?mobile=13800138000&tm=t&code=1234&nick=n&password=Secret%26pw2",
        "/mlog/ChangePwdZuk?sid=s&uid=10001&oldpwd=Secret%26pw3&newpwd=Secret%26pw4",
    };
    // The answers don't matter here, only what gets logged.
    for (const char* target : targets)
        get(std::string(target).starts_with("/US") ? "login" : "account_zone", target);
    m_standIn.service().requests().setLogFile("");
    std::ifstream in(file);
    std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(file);
    EXPECT_EQ(log.find("Secret"), std::string::npos) << log;
    // "***" directly before "&dev_name" shows that the whole value is gone; a mask that stopped at
    // "%26" would leave "pw1" behind.
    EXPECT_NE(log.find("GET login /US/2014/belto/login_zv_2014.jsp?username=lyra&password=***&dev_name=x"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("oldpwd=***&newpwd=***"), std::string::npos) << log;
    auto seen = m_standIn.service().requests().all();
    ASSERT_EQ(seen.size(), 3u);
    // Only the file is masked; the records in memory keep the target as it was sent.
    EXPECT_NE(seen[0].target.find("password=Secret%26pw1"), std::string::npos) << "checks still see it";
}

TEST_F(DevServiceTest, unknownHostsAndRoutesGetNotFound) {
    // A client of its own, because get() would send the role's proper Host header.
    httplib::Client raw("127.0.0.1", m_standIn.service().effectiveProfile().json()["roles"]["space"]["port"]);
    auto stranger = raw.Get("/", {{"Host", "elsewhere.example"}});
    ASSERT_TRUE(stranger);
    // This is the HTTP status, whereas the signature test above reads a status inside the JSON
    // body.
    EXPECT_EQ(stranger->status, 404);
    auto missing = get("space", "/nothing/here");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);
}

// A road's controls from outside the app: a host down and up again, and a
// work's media that stops coming at its half until it is asked for from there.
TEST_F(DevServiceTest, theControlsCloseAHostAndStallAWorksMediaHalfway) {
    auto stall = get("api_test", "/devservice/stall-media?wid=5001");
    ASSERT_TRUE(stall);
    ASSERT_EQ(stall->status, 200) << stall->body;
    const auto stalled = nlohmann::json::parse(stall->body);
    const std::string path = stalled["path"];
    // Without "at" the transfer stalls at the half; the control reports the exact byte, and the
    // checks below build on it.
    const size_t half = stalled["stallsAfter"];
    // An unknown work, both ends of the range and a word instead of a number are refused.
    for (const char* refused : {"wid=999", "wid=5001&at=0", "wid=5001&at=100", "wid=5001&at=half"})
        EXPECT_EQ(get("api_test", std::string("/devservice/stall-media?") + refused)->status, 404) << refused;

    httplib::Client media("127.0.0.1",
                          m_standIn.service().effectiveProfile().json()["roles"]["media"]["port"].get<int>());
    // One second without data ends a stalled transfer as a failure; the fixture's client would
    // wait 60.
    media.set_read_timeout(1, 0);
    const std::string host = m_standIn.service().effectiveProfile().json()["roles"]["media"]["host"];
    const httplib::Headers headers{{"Host", host}};
    // Every transfer that runs into the half stops there, from the start or from inside the first half.
    for (size_t from : {size_t{0}, half / 2}) {
        SCOPED_TRACE(from);
        httplib::Headers ranged = headers;
        ranged.emplace("Range", "bytes=" + std::to_string(from) + "-");
        size_t received = 0;
        // Counts what arrives and keeps returning true, so the transfer is not cancelled from this
        // side.
        auto cut = media.Get(path.c_str(), ranged, [&](const char*, size_t length) {
            received += length;
            return true;
        });
        EXPECT_FALSE(cut) << "the stalled transfer never ends";
        // With a half of 1000 bytes, a start at 0 receives 1000 and a start at 500 receives 500.
        EXPECT_EQ(received, half - from);
    }
    httplib::Headers rest = headers;
    rest.emplace("Range", "bytes=" + std::to_string(half) + "-");
    // Asking from the half on is what lifts the stall, so this has to come before the request for
    // the whole file.
    auto picked = media.Get(path.c_str(), rest);
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->status, 206);
    auto whole = media.Get(path.c_str(), headers);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->status, 200);
    // The division rounds down: a file of 1001 bytes has its half at 500 and a rest of 501.
    EXPECT_EQ(whole->body.size() / 2, half) << "the stall is over once the rest was asked for";
    EXPECT_EQ(picked->body, whole->body.substr(half)) << "the rest, from the half";

    struct Case {
        std::string query;
        int controlStatus;
        int mediaStatus;
    };
    // The order matters. The refused control for an unknown role changes nothing, so media still
    // answers 503 from the case before, and the last case opens it again. The controls go through
    // api_test, which stays up meanwhile.
    for (const auto& c : std::vector<Case>{{"role=media&closed=1", 200, 503},
                                           {"role=nosuch&closed=1", 404, 503},
                                           {"role=media&closed=0", 200, 200}}) {
        EXPECT_EQ(get("api_test", "/devservice/close-role?" + c.query)->status, c.controlStatus) << c.query;
        auto reply = media.Get(path.c_str(), headers);
        ASSERT_TRUE(reply) << c.query;
        EXPECT_EQ(reply->status, c.mediaStatus) << c.query;
    }
}

// The control that scripts an app request's next reply: taken only by the
// request of its command ("act" where a route has no "cmd"), a cut-off reply
// fails the transfer, junk is a web page, and a late reply is the route's own.
TEST_F(DevServiceTest, theControlsScriptTheNextReplyOfOneCommand) {
    struct Case {
        std::string control;
        int controlStatus;
        // False when the client should get no result at all, as with the dropped reply.
        bool transferEnds;
        std::string bodyHas;
    };
    const std::string path = "&path=/nvl/mobile/Search&command=b";
    for (const auto& c :
         std::vector<Case>{{"role=api&reply=dropped" + path, 200, false, ""},
                           {"role=api&reply=junk" + path, 200, true, "<html>"},
                           {"role=api&reply=late&seconds=0.1" + path, 200, true, "\"status\""},
                           {"role=api&reply=late" + path, 404, true, ""},
                           {"role=nosuch&reply=junk" + path, 404, true, ""},
                           {"role=api&reply=loud" + path, 404, true, ""}}) {
        auto control = get("api_test", "/devservice/script-next?" + c.control);
        ASSERT_TRUE(control) << c.control;
        ASSERT_EQ(control->status, c.controlStatus) << c.control;
        // A refused control, such as a late reply without seconds, has no reply to look for.
        if (c.controlStatus != 200)
            continue;
        // The other command goes first and must not use up the scripted reply.
        auto other = get("api", "/nvl/mobile/Search?" + signedQuery("act=a&time=1"));
        ASSERT_TRUE(other) << c.control;
        EXPECT_EQ(other->body.find("<html>"), std::string::npos) << c.control;
        auto mine = get("api", "/nvl/mobile/Search?" + signedQuery("act=b&time=1"));
        EXPECT_EQ(static_cast<bool>(mine), c.transferEnds) << c.control;
        if (mine && c.transferEnds) {
            // For the late reply this finds the route's own "status", for junk the "<html>" of the
            // page.
            EXPECT_NE(mine->body.find(c.bodyHas), std::string::npos) << c.control << mine->body;
        }
    }
}

// The reply census names an operation of a folder route by its file name's first word, without
// the user, the signature and figures the name carries, so every user's request counts as one route.
TEST_F(DevServiceTest, theReplyCensusNamesARoutesOperationWithoutItsFigures) {
    struct Case {
        const char* role;
        std::string target;
        std::string route;
    };
    // Only the pay role's targets need this; pay_test takes requests unsigned.
    const std::string signedTail = "?" + signedQuery("time=1");
    // Two users' gift requests must end up under the same "/beltopay/usergift/ug". In totalranking
    // the figures fill the whole file name, so the folder alone names the route.
    for (const auto& c : std::vector<Case>{
             {"pay_test", "/beltopay/usergift/ug-10002.htm", "/beltopay/usergift/ug"},
             {"pay_test", "/beltopay/usergift/ug-10003.htm", "/beltopay/usergift/ug"},
             {"pay", "/beltopay/ranking/totalranking/10001.htm" + signedTail,
              "/beltopay/ranking/totalranking"},
             {"pay", "/beltopay/acont/wvandpoint-10001.htm" + signedTail, "/beltopay/acont/wvandpoint"}}) {
        auto reply = get(c.role, c.target);
        ASSERT_TRUE(reply && reply->status == 200) << c.target;
        const auto routes = platform::ReplyCensus::routes();
        EXPECT_NE(std::find(routes.begin(), routes.end(), c.route), routes.end()) << c.target;
        // Rules out a second, longer entry such as "/beltopay/usergift/ug-10002" beside the
        // expected one.
        EXPECT_TRUE(std::none_of(routes.begin(), routes.end(), [&](const std::string& route) {
            return route.starts_with(c.route) && route != c.route;
        })) << c.target;
    }
}

// Every answer that shows a user shows one picture of the user, and a
// family's applicant has the levels the login gives: for a user with a
// profile (Lyra) and one without (Reed). They comment, write to Bo, send
// him a notice and apply to the seeded family.
TEST_F(DevServiceTest, aUserLooksTheSameInEveryAnswerThatShowsTheUser) {
    auto& service = m_standIn.service();
    // Works on the service's own state, so rows written here show up in the answers asked for over
    // the wire.
    devservice::CommunityStore store(service.state());
    const std::string boSid = service.state().openSession("10002");
    // The family's applicants are asked for under this session.
    const std::string leaderSid = service.state().openSession("20001");
    // Targets on signed roles must come with their signature. A failed transfer gives a null value
    // instead of ending the test here.
    auto json = [&](const std::string& role, const std::string& target) {
        auto reply = get(role, target);
        return reply ? nlohmann::json::parse(reply->body, nullptr, false) : nlohmann::json();
    };
    auto decoded = [](const nlohmann::json& text) {
        // The fallback text can equal no picture address, so a broken escape shows up as a failed
        // comparison.
        return platform::PercentEscapes::unescape(text.get<std::string>()).value_or("(undecodable)");
    };
    // The lists carry uid as a number while the tests hold it as text, hence the conversion. A
    // user who isn't listed gives an empty object.
    auto entryOf = [](const nlohmann::json& list, const std::string& uid) {
        for (const auto& entry : list)
            if (entry.value("uid", int64_t{0}) == std::stoll(uid))
                return entry;
        return nlohmann::json::object();
    };
    for (const auto& [uid, account] : {std::pair{"10001", "lyra"}, std::pair{"10012", "reed"}}) {
        SCOPED_TRACE(account);
        store.execute(
            "INSERT INTO comments (wid, uid, pid, content, created, level) VALUES (5006, ?, 0, 'hi', 1, 1)",
            {uid});
        store.execute(
            "INSERT INTO notices (uid, kind, from_uid, wid, text, created) VALUES ('10002', 2, ?, 5006, "
            "'hi', 1)",
            {uid});
        store.execute(
            "INSERT INTO private_messages (from_uid, to_uid, nick, content, created) VALUES (?, '10002', "
            "'n', 'hi', 1)",
            {uid});
        // Replaces a row that would collide instead of failing on it.
        store.execute("INSERT OR REPLACE INTO family_applications (fid, uid) VALUES (1, ?)", {uid});

        const auto login = json("login", "/US/2014/belto/login_zv_2014.jsp?username=" + std::string(account) +
                                             "&password=lyrano123&dev_name=x");
        // The login's picture is the yardstick for the four answers below.
        const std::string picture = login.value("pic", "");
        // Pins the form itself, such as "/pic/u10001s.jpg" on the image host, so the answers can't
        // all agree on a wrong address.
        EXPECT_EQ(picture, service.baseUrl("image") + "/pic/u" + uid + "s.jpg");

        const auto comments =
            json("api", "/nvl/mobile/comment?" + signedQuery("act=list&wid=5006&page=1&size=50&time=1"));
        EXPECT_EQ(decoded(entryOf(comments["list"], uid)["avatar"]), picture) << "comments";
        const auto notices =
            json("api", "/nvl/mobile/NoticeNew?" + signedQuery("uid=10002&sid=" + boSid + "&type=2&time=1"));
        EXPECT_EQ(decoded(entryOf(notices["list"], uid)["avatar"]), picture) << "notices";
        const auto messages =
            json("api", "/nvl/mobile/message?" + signedQuery("act=list&uid=10002&sid=" + boSid + "&time=1"));
        std::string sender = "(not listed)";
        // Each entry of this list is keyed by the other user's uid, so the key is looked up where
        // the other lists compare a field.
        for (const auto& entry : messages["userlist"])
            if (entry.contains(uid))
                sender = decoded(entry[uid]["pic"]);
        EXPECT_EQ(sender, picture) << "messages";
        const auto applicants =
            json("api_test", "/nvl/mobile/GetFamilyApply?fid=1&uid=20001&sid=" + leaderSid);
        const auto applicant = entryOf(applicants["ulist"], uid);
        EXPECT_EQ(applicant.value("pic", ""), picture) << "applicants";
        // The login gives levels as text and the applicant list as numbers. The defaults become
        // "-1" and "", which differ, so a level absent on both sides still fails.
        EXPECT_EQ(std::to_string(applicant.value("rickLevel", -1)), login.value("richLevel", ""))
            << "applicants";
        EXPECT_EQ(std::to_string(applicant.value("hotLevel", -1)), login.value("hotLevel", ""))
            << "applicants";
    }
}

// The shake screen plays a work from its 20th second on: only a longer work
// is handed out.
TEST_F(DevServiceTest, theShakeHandsOutOnlyWorksLongerThanWhereItsExcerptStarts) {
    devservice::CommunityStore store(m_standIn.service().state());
    // Leaves a single work to draw from, which makes the random pick predictable.
    store.execute("UPDATE community_works SET deleted = 1 WHERE id <> 5006");
    // The limit itself is excluded: 20 seconds gives nothing, 21 is enough.
    for (const auto& [seconds, handedOut] :
         {std::pair{20, false}, std::pair{21, true}, std::pair{70, true}}) {
        store.execute("UPDATE work_media SET seconds = ? WHERE wid = 5006", {std::to_string(seconds)});
        auto reply = get("api", "/nvl/mobile/getRadomWork?" + signedQuery("time=1"));
        ASSERT_TRUE(reply);
        auto body = nlohmann::json::parse(reply->body);
        // With no work long enough the answer has status 1003.
        EXPECT_EQ(body.value("status", -1), handedOut ? 0 : 1003) << seconds;
        if (handedOut) {
            EXPECT_EQ(body["msg"].value("wid", int64_t{0}), 5006) << seconds;
        }
    }
}

// A family's dividend history written for a road to page through.
TEST_F(DevServiceTest, theControlsWriteAFamilysDividendHistory) {
    // Writing a history needs the uid of a family's leader; 10001 only belongs to one.
    EXPECT_EQ(get("api_test", "/devservice/family-dividends?leader=10001&count=3")->status, 404)
        << "a member leads nothing";
    ASSERT_EQ(get("api_test", "/devservice/family-dividends?leader=20001&count=5")->status, 200);
    std::vector<std::string> rows;
    // Reads the rows in the order they were written, as "receiver:qc".
    m_standIn.service().state().withDatabase([&](sqlite3* db) {
        for (const auto& row :
             StateSql(db).rows("SELECT receiver, qc FROM family_dividends WHERE fid = 1 AND "
                               "giver = '20001' ORDER BY id"))
            rows.push_back(row.at("receiver") + ":" + row.at("qc"));
    });
    // Three members take turns, so the fourth row returns to 10001, while the amounts count from 1
    // to 5. The leader gives and receives nothing.
    EXPECT_EQ(rows, (std::vector<std::string>{"10001:1", "20002:2", "20003:3", "10001:4", "20002:5"}))
        << "each member in turn";
}

TEST_F(DevServiceTest, effectiveProfileNamesTheBoundPortsAndTheCa) {
    const auto& profile = m_standIn.service().effectiveProfile();
    std::ifstream ca(profile.json()["ca_bundle"].get<std::string>());
    std::string firstLine;
    std::getline(ca, firstLine);
    // Shows that the path in the profile leads to a readable PEM certificate.
    EXPECT_EQ(firstLine, "-----BEGIN CERTIFICATE-----");
    for (const auto& role : profile.roles()) {
        EXPECT_GT(role.port, 0) << role.name;
        EXPECT_EQ(profile.json()["resolve"][role.host], "127.0.0.1") << role.name;
        // The top-level domain .test is reserved, so these names belong to no public host; the
        // resolve entries lead them to this machine.
        EXPECT_NE(role.host.find(".test"), std::string::npos) << role.name;
    }
    // The media CDN base names the media role as bound, so work addresses built on it reach the stand-in.
    EXPECT_EQ(profile.constant("media_cdn_base"),
              "http://media.lyrano.test:" + profile.json()["roles"]["media"]["port"].dump());
    std::ifstream written(m_standIn.service().effectiveProfilePath());
    auto reread = nlohmann::json::parse(written, nullptr, false);
    // Whoever reads the profile from disk must see the same ports as the running service.
    EXPECT_EQ(reread, profile.json());
}

// The threads of this process that carry the given name.
size_t threadsNamed(const std::string& name) {
    size_t count = 0;
    // Linux lists each thread of the process here, with its name in the file comm. The kernel
    // keeps at most 15 characters, so a longer name would never match.
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string line;
        std::getline(comm, line);
        // Adds 1 for a match and 0 otherwise; a thread that ended in the meantime leaves an empty
        // line and isn't counted.
        count += line == name;
    }
    return count;
}

// Requests that wait in their handler until the test lets them go.
class HeldRequests {
public:
    // Counts the arrival before it waits, so a test can tell when a worker is occupied. The wait
    // ends by itself after 60 seconds, so a test that fails before release() doesn't block its
    // worker for good.
    void handle(httplib::Response& response) {
        std::unique_lock lock(m_mutex);
        ++m_arrived;
        m_changed.notify_all();
        m_changed.wait_for(lock, std::chrono::seconds(60), [this] { return m_released; });
        response.set_content("{}", "application/json");
    }
    // Returns false if the count isn't reached within 60 seconds.
    bool waitForArrivals(size_t count) {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(60), [&] { return m_arrived >= count; });
    }
    size_t arrived() {
        std::lock_guard lock(m_mutex);
        return m_arrived;
    }
    // Stays in force: requests that arrive afterwards pass straight through.
    void release() {
        std::lock_guard lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    // Serves both directions, arrivals and release, so every change wakes all waiters and each
    // checks its own condition.
    std::condition_variable m_changed;
    size_t m_arrived = 0;
    bool m_released = false;
};

TEST(DevServiceWorkers, startWithoutNewWorkersAndServeABurstWithTheBoundedPoolAlone) {
    const std::string name = devservice::WorkerPool::kThreadName;
    // The pool is shared, so earlier tests in the same process may already have made workers; only
    // the difference counts.
    const size_t before = threadsNamed(name);
    HeldRequests held;
    LocalStandIn standIn([&](devservice::DevService& service) {
        service.addRoute({"space", "/hold", [&](const httplib::Request&, httplib::Response& response) {
                              held.handle(response);
                          }});
    });
    ASSERT_TRUE(standIn.started()) << standIn.error();
    // Every listener is up, and not one worker is made before a request needs it.
    EXPECT_EQ(threadsNamed(name), before);

    const size_t bound = devservice::WorkerPool::shared().maxThreads();
    EXPECT_EQ(bound, devservice::WorkerPool::defaultBound());
    const auto& profile = standIn.service().effectiveProfile().json();
    const int port = profile["roles"]["space"]["port"];
    const std::string host =
        profile["roles"]["space"]["host"].get<std::string>() + ":" + std::to_string(port);
    // Four more than the pool can hold: with a bound of 8, 12 requests are sent and 4 have to
    // wait.
    const size_t burst = bound + 4;
    // Sized in advance, so each thread writes an element of its own without a lock; the results
    // are read only after the joins.
    std::vector<int> statuses(burst, 0);
    std::vector<std::thread> clients;
    for (size_t i = 0; i < burst; ++i)
        clients.emplace_back([&, i] {
            httplib::Client client("127.0.0.1", port);
            // Longer than the 60 seconds a handler may wait, so the client doesn't give up first.
            client.set_read_timeout(120);
            if (auto result = client.Get("/hold", {{"Host", host}}))
                statuses[i] = result->status;
        });
    // The pool fills up to its bound; the requests beyond it wait for a worker.
    ASSERT_TRUE(held.waitForArrivals(bound));
    EXPECT_EQ(threadsNamed(name), bound);
    // Every worker is held, so none of the four extra requests can have reached the handler.
    EXPECT_EQ(held.arrived(), bound);
    held.release();
    for (auto& client : clients)
        client.join();
    // The workers set free take the remaining requests, which no longer wait.
    EXPECT_EQ(held.arrived(), burst);
    EXPECT_EQ(statuses, std::vector<int>(burst, 200));
    // The extra requests were served without a thread beyond the bound.
    EXPECT_EQ(threadsNamed(name), bound);
}

// The pool is idle only once a request has ended on the server's side too,
// after the client already has its answer.
TEST(DevServiceWorkers, areIdleOnlyOnceEveryRequestHasEnded) {
    auto& pool = devservice::WorkerPool::shared();
    HeldRequests held;
    LocalStandIn standIn([&](devservice::DevService& service) {
        service.addRoute({"space", "/hold", [&](const httplib::Request&, httplib::Response& response) {
                              held.handle(response);
                          }});
    });
    ASSERT_TRUE(standIn.started()) << standIn.error();
    // Requests of earlier tests may still be ending in the shared pool, and their workers would
    // blur the check below.
    ASSERT_TRUE(pool.waitUntilIdle(std::chrono::seconds(10)));
    const auto& profile = standIn.service().effectiveProfile().json();
    const int port = profile["roles"]["space"]["port"];
    const std::string host =
        profile["roles"]["space"]["host"].get<std::string>() + ":" + std::to_string(port);
    std::thread client([&] { httplib::Client("127.0.0.1", port).Get("/hold", {{"Host", host}}); });
    ASSERT_TRUE(held.waitForArrivals(1));
    // One request in its handler is enough to keep the pool from being idle.
    EXPECT_FALSE(pool.waitUntilIdle(std::chrono::milliseconds(100)));
    held.release();
    client.join();
    // Waits instead of checking at once, because the answer reaches the client before the server's
    // side is done.
    EXPECT_TRUE(pool.waitUntilIdle(std::chrono::seconds(10)));
}

TEST(WireSigning, hashesTheSortedEscapedItemsTwice) {
    // A=1 sorts before app_key=... because "=" compares below "p"; Name=x
    // sorts by letters between device_type=... and time=....
    std::vector<std::string> items = {"b=2",           "A=1",       "Name=x", "time=1",
                                      "device_type=d", "app_key=k", "ver=v"};
    std::string joined = "A=1&app_key=k&b=2&device_type=d&Name=x&time=1&ver=v";
    // The joined text is escaped as a whole and hashed; the constant is appended to that hex sum,
    // and the result is hashed again.
    std::string expected =
        WireSigning::md5UpperHex(WireSigning::md5UpperHex(WireSigning::escapeAll(joined)) + "constant");
    EXPECT_EQ(WireSigning::signatureOf(items, "constant"), expected);
    // The percent sign is escaped too, so "%20" becomes "%2520"; dots, hyphens and underscores
    // stay as they are.
    EXPECT_EQ(WireSigning::escapeAll("a=%20&b.c-d_e"), "a%3D%2520%26b.c-d_e");
    EXPECT_EQ(WireSigning::md5UpperHex(""), "D41D8CD98F00B204E9800998ECF8427E");
}

} // namespace

// A stand-in that runs for days keeps its size: the record holds the newest
// requests (by number and by body bytes), and the log file starts anew past
// 32 MiB with the older lines kept beside it.
TEST(RequestLogTest, keepsTheNewestRequestsAndRotatesItsFile) {
    devservice::RequestLog log;
    // The number in the target identifies a request, so the checks can tell which ones were kept.
    auto request = [](size_t n, size_t bodyBytes = 0) {
        devservice::RecordedRequest r;
        r.method = "GET";
        r.target = "/r?n=" + std::to_string(n);
        r.body.assign(bodyBytes, 'x');
        return r;
    };
    const size_t sent = 40'000;
    for (size_t n = 0; n < sent; ++n)
        log.add(request(n));
    auto kept = log.all();
    // A range and not an exact count, which leaves open how many old requests are dropped at a
    // time.
    EXPECT_GE(kept.size(), 9'000u);
    EXPECT_LE(kept.size(), 12'500u);
    EXPECT_EQ(log.count(), kept.size());
    // Ties the first kept request to the count: with 10,000 kept it must be number 30,000, so what
    // was dropped came from the old end.
    EXPECT_EQ(kept.front().target, "/r?n=" + std::to_string(sent - kept.size()));
    EXPECT_EQ(kept.back().target, "/r?n=" + std::to_string(sent - 1));

    // Bodies past 64 MiB push the older requests out; the newest stays even alone.
    const size_t mebibyte = 1u << 20;
    log.add(request(1, 30 * mebibyte));
    log.add(request(2, 30 * mebibyte));
    // Two bodies make 60 MiB and fit; the third makes 90, so the first goes, after all the small,
    // older requests. Numbers 2 and 3 remain.
    log.add(request(3, 30 * mebibyte));
    kept = log.all();
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept.front().target, "/r?n=2");
    // Over the limit by itself, so everything older goes, but the newest is kept all the same.
    log.add(request(4, 65 * mebibyte));
    kept = log.all();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept.front().target, "/r?n=4");

    const auto file =
        std::filesystem::temp_directory_path() / ("lyrano-rotated-" + std::to_string(::getpid()) + ".log");
    std::filesystem::remove(file.string() + ".1");
    // The dots and the line break make 32 MiB less 19 bytes. One log line of 13 bytes leaves 6 to
    // spare, and a second would go 7 past the limit.
    std::ofstream(file, std::ios::trunc) << std::string(32 * mebibyte - 20, '.') << '\n';
    // The file already has content, which must be kept and count towards the limit.
    log.setLogFile(file.string());
    log.add(request(5)); // "GET - /r?n=5\n": still fits
    // This line no longer fits, so the file moves to ".1" and the line opens a new one.
    log.add(request(6));
    log.setLogFile("");
    auto read = [](const std::filesystem::path& path) {
        std::ifstream in(path);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    const std::string older = read(file.string() + ".1"), newer = read(file);
    std::filesystem::remove(file);
    std::filesystem::remove(file.string() + ".1");
    // The filler and the first line are both in the older file, with nothing lost or split by the
    // change.
    EXPECT_EQ(older.size(), 32 * mebibyte - 19 + 13);
    EXPECT_EQ(older.substr(older.size() - 13), "GET - /r?n=5\n");
    EXPECT_EQ(newer, "GET - /r?n=6\n");
}
