/*
 * Sends the client's feedback, reward, configuration, error-log, score and balance calls to a
 * local test service, then compares what the client was told with what the service received and
 * stored. A typical test passes callbacks from an OtherModelOutcome to the shared model, spins the
 * run loop until one has fired, and then reads the service's request log or its database rows.
 * Failures are produced by scripting the service's next reply or by changing a salt on the
 * client's side only. Login, configuration, alerts and the installed balance query are shared by
 * the whole process, so the fixture resets them around the tests.
 */
#include "StandInFixture.h"

#include "base/VLConfig.h"
#include "base/account/LoginManager.h"
#include "base/alert/VLAlertView.h"
#include "base/db/VLErrorLogDBManager.h"
#include "devservice/server/OtherRoutes.h"
#include "devservice/server/RouteStore.h"
#include "http/VLHTTPFactory.h"
#include "http/urlutil/VLUrlUtilFactory.h"

#include <atomic>
#include <fstream>

using devservice::ScriptedReply;

namespace {

// Collects the answer to one call. The callbacks it hands out capture this, so the object must
// stay where it is and outlive the request; a copy would not receive the reply. done turns true on
// either way out, while succeeded tells a success with an empty text from a failure.
struct OtherModelOutcome {
    bool done = false;
    bool succeeded = false;
    std::optional<nlohmann::json> value;
    std::string text;
    NSErrorPtr error;

    VLHTTPBaseModel::JsonSuccess json() {
        return [this](const std::optional<nlohmann::json>& reply) {
            succeeded = done = true;
            value = reply;
        };
    }
    VLHTTPBaseModel::TextSuccess plain() {
        return [this](const std::string& reply) {
            succeeded = done = true;
            text = reply;
        };
    }
    // Leaves succeeded false, so done without succeeded means that the call failed, even if the
    // error passed in is null.
    VLHTTPBaseModel::Failure failed() {
        return [this](const NSErrorPtr& reply) {
            done = true;
            error = reply;
        };
    }
};

// The base fixture goes up first and comes down last, so the resets made here run while it is
// still in place.
class VLHTTPOtherModelTest : public StandInFixture {
protected:
    void SetUp() override {
        StandInFixture::SetUp();
        VLAlertView::resetForTesting();
        LoginManager::defaultManager().resetForTesting();
    }
    void TearDown() override {
        // The fetcher is static, so without this line the login manager would keep using it in
        // later tests.
        LoginManager::setRemainAssetFetcher(nullptr);
        LoginManager::defaultManager().resetForTesting();
        VLConfig::resetForTesting();
        StandInFixture::TearDown();
    }

    VLHTTPOtherModel& model() { return VLHTTPFactory::defaultOtherModel(); }

    // Opens the session directly in the service's state and copies its id into the client's login
    // data. No login request is sent, so tests that count requests are not disturbed.
    void logIn() {
        auto& info = LoginManager::defaultManager().loginDataInfo();
        info.uid = devservice::ServiceState::kSeededUid;
        info.sid = service().state().openSession(devservice::ServiceState::kSeededUid);
    }

    // The client's profile as the stand-in wrote it, with one constant changed.
    void useClientConstant(const std::string& name, const std::string& value) {
        // Starts from the profile file on every call, so a constant changed earlier is back at its
        // file value. Only the client's current profile in memory changes; the file and the
        // service keep the old salt, and the two sides no longer compute the same key.
        std::ifstream file(service().effectiveProfilePath());
        auto json = nlohmann::json::parse(file);
        json["constants"][name] = value;
        ServiceProfile::setCurrent(ServiceProfile::fromText(json.dump()));
    }

    // Either callback ends the wait, so callers still have to look at succeeded or error. On a
    // timeout the assertion records a failure but returns only from this helper, not from the
    // test.
    void await(OtherModelOutcome& outcome) {
        ASSERT_TRUE(runUntil([&] { return outcome.done; }));
    }

    // Proves that a call sent nothing: a later request is the first to arrive.
    void expectNothingSent(size_t before) {
        // Waiting for a fixed time could miss a slow request, so a probe is sent instead. With
        // before requests seen earlier, the log must hold exactly before + 1, the last being the
        // probe. The probe stays in the log, so a count taken before it is out of date afterwards.
        OtherModelOutcome probe;
        model().fetchRadomWork(probe.json(), probe.failed());
        await(probe);
        auto all = seen();
        ASSERT_EQ(all.size(), before + 1);
        EXPECT_EQ(all.back().path, "/nvl/mobile/getRadomWork");
    }

    // Reads the service's own tables, which shows what arrived after decoding and not merely what
    // the client believes it sent. Column values come back as text, so numbers are compared as
    // strings such as "1500".
    std::vector<devservice::RouteStore::Row> stored(const std::string& sql) {
        return devservice::RouteStore(service().state(), "").query(sql);
    }
};

TEST_F(VLHTTPOtherModelTest, plainRequestsReachTheirRoutes) {
    // The three requests are started before any is awaited, so each outcome must receive its own
    // reply whatever order they finish in.
    OtherModelOutcome image, work, share;
    model().fetchLoadImageWithType(2, image.json(), image.failed());
    model().fetchRadomWork(work.json(), work.failed());
    model().fetchShareDoc(share.json(), share.failed());
    await(image);
    await(work);
    await(share);
    ASSERT_TRUE(image.succeeded && work.succeeded && share.succeeded);
    EXPECT_EQ(VLHTTPBaseModel::stringOf(*image.value, "type"), "2");
    const nlohmann::json& found = (*work.value)["msg"];
    EXPECT_GT(VLHTTPBaseModel::integerOf(found, "wid"), 5000);
    EXPECT_NE(VLHTTPBaseModel::stringOf(found, "wpalyurl").find("/works/"), std::string::npos);
    EXPECT_EQ(VLHTTPBaseModel::stringOf((*share.value)["msg"], "content"),
              devservice::OtherRoutes::kShareTemplate);
}

TEST_F(VLHTTPOtherModelTest, oneRedEnvelopePerUserADayAndNoneWhileLoggedOut) {
    // Taken before the logged-out call, so that expectNothingSent can tell whether that call added
    // a request of its own.
    size_t before = seen().size();
    OtherModelOutcome loggedOut;
    model().fetchRedEnvelopes(loggedOut.json(), loggedOut.failed());
    await(loggedOut);
    EXPECT_FALSE(loggedOut.succeeded);
    ASSERT_TRUE(loggedOut.error);
    EXPECT_EQ(loggedOut.error->code, VLHTTPBaseModel::kNotLoggedInCode);
    expectNothingSent(before);

    logIn();
    OtherModelOutcome check, first, second, again;
    model().fetchCheckNewYearReward(check.json(), check.failed());
    await(check);
    // The fallback of -1 keeps a reply without iscj from passing as the expected 0.
    EXPECT_EQ(VLHTTPBaseModel::integerOf(*check.value, "iscj", -1), 0);
    model().fetchRedEnvelopes(first.json(), first.failed());
    await(first);
    ASSERT_TRUE(first.succeeded);
    EXPECT_EQ(VLHTTPBaseModel::integerOf(*first.value, "msg"), 88);
    model().fetchRedEnvelopes(second.json(), second.failed());
    await(second);
    ASSERT_TRUE(second.succeeded);
    // The second call on the same day still ends in success; that nothing is left is told by the
    // value -1 in msg, where the first call got 88. Callers therefore have to read the value and
    // not just the callback.
    EXPECT_EQ(VLHTTPBaseModel::integerOf(*second.value, "msg"), -1) << "none left today";
    EXPECT_TRUE(VLAlertView::shownForTesting().empty()) << "the reward kind shows nothing";
    model().fetchCheckNewYearReward(again.json(), again.failed());
    await(again);
    EXPECT_EQ(VLHTTPBaseModel::integerOf(*again.value, "iscj"), 1);
}

// Makes each call twice: once with matching salts, which must succeed, and once with the client's
// salt changed, which must fail with 1010. The first call proves that the second fails because of
// the salt and not because of its arguments.
TEST_F(VLHTTPOtherModelTest, keysHoldOnlyWithTheServicesSalts) {
    logIn();
    struct Case {
        const char* salt;
        std::function<void(OtherModelOutcome&)> send;
    };
    // Pairs the name of a profile constant with the call whose key depends on it. The senders take
    // the outcome as a parameter, so the same call can be repeated with a fresh one.
    const std::vector<Case> cases = {
        {"reward_salt", [&](OtherModelOutcome& o) { model().fetchCheckNewYearReward(o.json(), o.failed()); }},
        {"report_salt",
         [&](OtherModelOutcome& o) { model().fetchFeedBackNewWithID("50001", 2, 1, o.json(), o.failed()); }},
        {"error_log_salt",
         [&](OtherModelOutcome& o) {
             model().fetchErrorLogFeedbackWithCId("cid-1", NSDate::dateWithTimeIntervalSince1970(1.5),
                                                  "http://pay/x?a=1&b=2", "fail", o.json(), o.failed());
         }},
    };
    for (const auto& c : cases) {
        OtherModelOutcome good, bad;
        c.send(good);
        await(good);
        EXPECT_TRUE(good.succeeded) << c.salt;
        useClientConstant(c.salt, "another-salt");
        // Clears what earlier calls showed, so the list read after the loop holds only alerts
        // raised since the last case's refused call.
        VLAlertView::resetForTesting();
        c.send(bad);
        await(bad);
        ASSERT_TRUE(bad.error) << c.salt;
        EXPECT_EQ(bad.error->code, 1010) << c.salt;
        // Puts the file's salts back, so that the next case begins with a client that agrees with
        // the service.
        ServiceProfile::setCurrent(ServiceProfile::fromFile(service().effectiveProfilePath()));
    }
    EXPECT_EQ(VLAlertView::shownForTesting(),
              (std::vector<VLAlertView::Shown>{{VLAlertView::Shown::Kind::ErrorHUD, "操作失败, 请稍后再试"}}))
        << "only the report kind speaks";
    // One row for two calls: the accepted report was stored and the refused one left nothing
    // behind.
    EXPECT_EQ(stored("SELECT uid, tid, type, sort FROM reports"),
              (std::vector<devservice::RouteStore::Row>{
                  {devservice::ServiceState::kSeededUid, "50001", "2", "1"}}));
    // The date of 1.5 seconds is stored as 1500 milliseconds, and the address keeps its own
    // "&b=2", so it was escaped as a single value. Again only the accepted call has a row.
    EXPECT_EQ(
        stored("SELECT cid, time, posturl, status, method FROM error_logs"),
        (std::vector<devservice::RouteStore::Row>{{"cid-1", "1500", "http://pay/x?a=1&b=2", "fail", "GET"}}));
}

TEST_F(VLHTTPOtherModelTest, errorLogsNeedEveryFieldAndThePostIsNotJudged) {
    NSDate when = NSDate::dateWithTimeIntervalSince1970(1765000000.25);
    size_t before = seen().size();
    int succeeded = 0;
    std::vector<int64_t> failures;
    // The generic parameter lets one counter serve both the posting call, which replies with text,
    // and the fetching call, which replies with JSON.
    auto success = [&](const auto&) { ++succeeded; };
    auto failure = [&](const NSErrorPtr& error) { failures.push_back(error ? error->code : 0); };
    // Each of these four calls lacks a different field: the id, the time, the address and the
    // status. All must end in failure with the empty-address code and without a request.
    model().postErrorLogFeedbackWithCId(std::nullopt, when, "c", "s", success, failure);
    model().postErrorLogFeedbackWithCId("cid", std::nullopt, "c", "s", success, failure);
    model().fetchErrorLogFeedbackWithCId("cid", when, std::nullopt, "s", success, failure);
    model().fetchErrorLogFeedbackWithCId("cid", when, "c", std::nullopt, success, failure);
    ASSERT_TRUE(runUntil([&] { return failures.size() == 4; }));
    // A null error would have been recorded as 0 and would fail this comparison.
    EXPECT_EQ(failures, std::vector<int64_t>(4, VLHTTPManager::kEmptyUrlCode));
    expectNothingSent(before);
    EXPECT_EQ(succeeded, 0);

    // The id and the status contain a space and Chinese characters, and the address an "&", so the
    // stored row shows that they survive the encoding. The time 1765000000.25 becomes
    // 1765000000250 milliseconds.
    OtherModelOutcome posted;
    model().postErrorLogFeedbackWithCId("订单 7", when, "http://pay/r?o=1&m=2", "支付失败", posted.plain(),
                                        posted.failed());
    await(posted);
    EXPECT_EQ(posted.text, "ok");
    EXPECT_EQ(seen().back().method, "POST");
    EXPECT_EQ(stored("SELECT cid, time, posturl, status FROM error_logs"),
              (std::vector<devservice::RouteStore::Row>{
                  {"订单 7", "1765000000250", "http://pay/r?o=1&m=2", "支付失败"}}));

    // From here on the client's key is wrong. The service answers "key error" as an ordinary
    // reply, and since the posting call hands text over unjudged, success alone does not mean the
    // log was stored.
    useClientConstant("error_log_salt", "another-salt");
    OtherModelOutcome refused;
    model().postErrorLogFeedbackWithCId("cid", when, "c", "s", refused.plain(), refused.failed());
    await(refused);
    EXPECT_TRUE(refused.succeeded) << "a refusal inside the reply reaches success as text";
    EXPECT_EQ(refused.text, "key error");

    // An HTTP failure, unlike a refusal written in the reply's text, does reach the failure
    // callback.
    service().scriptNext("pay", "/beltopay/pay/upcid.htm", ScriptedReply(500, "down"));
    OtherModelOutcome broken;
    model().postErrorLogFeedbackWithCId("cid", when, "c", "s", broken.plain(), broken.failed());
    await(broken);
    ASSERT_TRUE(broken.error);
    EXPECT_EQ(broken.error->code, 1402);
}

TEST_F(VLHTTPOtherModelTest, feedbackFormIsStoredAndItsReplyIsText) {
    OtherModelOutcome sent;
    model().fetchFeedBackWithDictionary({{"content", "歌词 & 伴奏不同步"}, {"contact", "a@b.c"}},
                                        sent.plain(), sent.failed());
    await(sent);
    EXPECT_EQ(sent.text, "success");
    auto rows = stored("SELECT form FROM feedback");
    ASSERT_EQ(rows.size(), 1u);
    // Compares parsed JSON, so the order in which the form's fields were stored does not matter.
    // The "&" inside the content shows that it was not taken for a separator between fields.
    EXPECT_EQ(nlohmann::json::parse(rows[0][0]),
              (nlohmann::json{{"content", "歌词 & 伴奏不同步"}, {"contact", "a@b.c"}}));
}

TEST_F(VLHTTPOtherModelTest, configurationSwitchesTheTestHostsAndAnEmptyReplyCallsNothing) {
    VLConfig::resetForTesting();
    VLBaseUrlUtil::installConfigurationHooks();
    devservice::OtherRoutes::setConfigurationText(service(), "EnableShare=YES\nEnableTestMode=YES");
    OtherModelOutcome fetched;
    model().fetchConfigInfo(fetched.plain(), fetched.failed());
    await(fetched);
    ASSERT_TRUE(fetched.succeeded);
    EXPECT_EQ(fetched.text, "EnableShare=YES\nEnableTestMode=YES");
    EXPECT_TRUE(VLConfig::isShareEnabled());
    // Test mode is checked at VLBaseUrlUtil and in a newly built address, which proves that the
    // fetched text changed the hosts and was not merely returned to the caller.
    EXPECT_TRUE(VLBaseUrlUtil::isInTestMode());
    EXPECT_EQ(VLUrlUtilFactory::defaultOtherUrlUtil().buildRadomWork(),
              ServiceProfile::current()->baseUrl("api_test") + "/nvl/mobile/getRadomWork");

    // A reply with status 200 but no body must call neither callback. Both lambdas raise the same
    // counter, so the request itself has to be watched for its end.
    service().scriptNext("config", "/uc/s", ScriptedReply(200, "", "text/plain"));
    int calls = 0;
    auto request = model().fetchConfigInfo([&](const auto&) { ++calls; }, [&](const auto&) { ++calls; });
    ASSERT_TRUE(runUntil([&] { return request->isFinished(); }));
    // The condition is never true, so the loop runs for the full 0.2 seconds and gives a late
    // callback the chance to show up in the count.
    platform::RunLoop::main().runUntil([] { return false; }, 0.2);
    EXPECT_EQ(calls, 0);
}

TEST_F(VLHTTPOtherModelTest, theFestivePicturesAreOnOnlyWhileTheStandInIsStartedFestive) {
    // The last round returns to false to show that the pictures go off again. Resetting VLConfig
    // in each round keeps the previous round's value from deciding the result.
    for (bool festive : {false, true, false}) {
        VLConfig::resetForTesting();
        devservice::OtherRoutes::setFestive(service(), festive);
        OtherModelOutcome fetched;
        model().fetchConfigInfo(fetched.plain(), fetched.failed());
        await(fetched);
        ASSERT_TRUE(fetched.succeeded);
        EXPECT_EQ(VLConfig::isHappyNewYear(), festive) << fetched.text;
        EXPECT_TRUE(VLConfig::isShareEnabled()) << "the other lines stay";
    }
}

TEST_F(VLHTTPOtherModelTest, scoreShareCountsTheStoredScores) {
    logIn();
    // Adds a single score; the expected total of 5 therefore also includes scores that the service
    // already held for this song id.
    devservice::OtherRoutes::addScore(service(), 1001, "10009", 80);
    OtherModelOutcome share;
    auto& login = LoginManager::defaultManager();
    model().fetchJsonDataWithURL(VLUrlUtilFactory::defaultOtherUrlUtil().buildDefeatPointURLString(
                                     1001, 85, login.getUID(), login.getSID()),
                                 89, share.json(), share.failed());
    await(share);
    ASSERT_TRUE(share.succeeded);
    EXPECT_EQ(VLHTTPBaseModel::integerOf(*share.value, "total"), 5);
    EXPECT_EQ(VLHTTPBaseModel::integerOf(*share.value, "lower"), 3);
}

// The login manager's balance query as the app installs it at start.
TEST_F(VLHTTPOtherModelTest, loginManagerReadsBothBalancesThroughTheInstalledQuery) {
    logIn();
    devservice::RouteStore(service().state(), "")
        .execute("UPDATE wallets SET coins = 70, shells = 12 WHERE uid = ?",
                 {devservice::ServiceState::kSeededUid});
    LoginManager::setRemainAssetFetcher(VLHTTPOtherModel::remainAssetFetcher());
    auto& login = LoginManager::defaultManager();
    const std::string path = "/beltopay/acont/canuseqcbk-10001-" + login.getSID() + ".htm";

    service().scriptNext("pay", path, ScriptedReply(500, "down"));
    login.fetchRemainQCValue();
    // Seeing the request is not enough, since its answer may still be on the way. The extra 0.2
    // seconds let the failure arrive, so that the flag is judged after the 500 and not before it.
    ASSERT_TRUE(runUntil([&] { return seen().size() == 1; }));
    platform::RunLoop::main().runUntil([] { return false; }, 0.2);
    EXPECT_FALSE(login.isFetchQCValueSuccess());

    // Returns the old balance of 0 without waiting and also starts a new query, whose result the
    // next line waits for. The plain qcCount() is read only after that.
    EXPECT_EQ(login.getQCCount(), 0) << "the stored balance comes back at once";
    ASSERT_TRUE(runUntil([&] { return login.isFetchQCValueSuccess(); }));
    EXPECT_EQ(login.qcCount(), 70);
    EXPECT_EQ(login.shellCount(), 12);
    EXPECT_EQ(seen().back().path, path);
}

// Kept recharge reports go to the pay server's report route as the app
// installs the delivery: a report the server fails with HTTP 500 stays for
// the next launch, and once taken it is deleted.
TEST_F(VLHTTPOtherModelTest, keptRechargeReportIsDeletedOnlyOnceThePayServerTakesIt) {
    auto table = VLErrorLogDBManager::defaultManager();
    // The table is shared and may hold reports from other tests; the size checks below need it to
    // start empty.
    table->clearTables();
    VLErrorLogInfo report;
    report.cid = "cid-9";
    report.content = "http://pay/verify?cid=cid-9&sessionId=s";
    report.status = "支付失败";
    ASSERT_TRUE(table->addErrorLog(report));
    // The report was added without a time, so the one kept with it is read back for the comparison
    // at the end.
    const double keptAt = table->getErrorLogList().at(0)->dateTime.value_or(0);

    // The counter is atomic, so it can be read here whichever thread the sender's callbacks run
    // on.
    std::atomic<int> answered{0};
    VLErrorLogManager manager(table);
    // Wraps the real sender only to learn when a delivery has been answered; success and failure
    // still reach the manager.
    manager.setFeedbackSender(
        [&answered, send = VLHTTPOtherModel::errorLogFeedbackSender()](
            const VLErrorLogInfo& log, std::function<void()> success, std::function<void()> failure) {
            send(
                log,
                [&answered, success] {
                    // The manager's callback runs before the counter is raised. In the other order
                    // the test could see the new count and read the table before the report was
                    // deleted.
                    success();
                    ++answered;
                },
                [&answered, failure] {
                    failure();
                    ++answered;
                });
        });

    service().scriptNext("pay", "/beltopay/pay/upcid.htm", ScriptedReply(500, "down"));
    manager.uploadErrorLogFeedback();
    ASSERT_TRUE(runUntil([&] { return answered == 1; }));
    auto waiting = table->getErrorLogList();
    ASSERT_EQ(waiting.size(), 1u);
    EXPECT_EQ(waiting[0]->cid, "cid-9");

    // The scripted 500 served one request only, so this second upload reaches the real route.
    manager.uploadErrorLogFeedback();
    ASSERT_TRUE(runUntil([&] { return answered == 2; }));
    EXPECT_TRUE(table->getErrorLogList().empty());
    // The kept time is cut to whole seconds before it is turned into milliseconds: 12.75 would be
    // sent as 12000, not 12750.
    EXPECT_EQ(
        stored("SELECT cid, time, posturl, status FROM error_logs"),
        (std::vector<devservice::RouteStore::Row>{
            {"cid-9", std::to_string(static_cast<int64_t>(keptAt) * 1000), *report.content, "支付失败"}}));
}

} // namespace
