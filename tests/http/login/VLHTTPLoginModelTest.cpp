/*
 * Covers login addresses, sessions, logout, text message codes and registration against a local
 * service. Addresses come from the login URL builder; some go out through the general JSON
 * request, while logout, codes and registration use the login model. A registration needs two
 * things from an earlier code request: the tm value in the reply and the code the service recorded
 * for that number. Refused codes and registrations are shown as alerts and call neither block, so
 * those tests wait on the alert list and clear it before each step.
 */
#include "../StandInFixture.h"

#include "base/Tools/CAppInfo.h"
#include "base/account/LoginManager.h"
#include "base/alert/VLAlertView.h"
#include "base/category/NSStringExtended.h"
#include "devservice/server/LoginRoutes.h"
#include "devservice/server/PlatformRoutes.h"
#include "http/VLHTTPFactory.h"
#include "http/urlutil/VLUrlUtilFactory.h"

using devservice::LoginRoutes;
using devservice::ScriptedReply;
using Shown = VLAlertView::Shown;

namespace {

// Holds characters that have a meaning inside a query, along with a space and a Chinese character.
// A value that was not escaped would end early or split into further parameters.
constexpr const char* kAwkward = "a&b=c#d+e 中";

class VLHTTPLoginModelTest : public StandInFixture {
protected:
    // The alert list and the login manager are shared across tests, so both start empty here; the
    // login manager is reset again in TearDown so that no session outlives the test.
    void SetUp() override {
        StandInFixture::SetUp();
        VLAlertView::resetForTesting();
        LoginManager::defaultManager().resetForTesting();
    }
    void TearDown() override {
        LoginManager::defaultManager().resetForTesting();
        StandInFixture::TearDown();
    }

    VLLoginUrlUtil& urls() { return VLUrlUtilFactory::defaultLoginUrlUtil(); }
    VLHTTPLoginModel& model() { return VLHTTPFactory::defaultLoginModel(); }

    // A JSON request as the login manager sends its logins.
    std::optional<nlohmann::json> fetch(const std::string& url, int kind) {
        bool done = false;
        // Stays empty when the failure block runs, so callers can tell a failed request from a
        // reply that says "fail".
        std::optional<nlohmann::json> reply;
        VLHTTPFactory::defaultOtherModel().fetchJsonDataWithURL(
            url, kind,
            [&](const std::optional<nlohmann::json>& value) {
                reply = value;
                done = true;
            },
            [&](const NSErrorPtr&) { done = true; });
        EXPECT_TRUE(runUntil([&] { return done; }));
        return reply;
    }

    // Registers and counts the blocks; waits until the request was answered.
    int registerWith(const std::string& mobile, const std::string& tm, const std::string& code,
                     const std::string& nick, const std::string& password,
                     std::optional<nlohmann::json>* reply) {
        // Success adds 1 and failure adds 100. A result of 1 therefore means exactly one success,
        // and 0 means that neither block ran.
        int calls = 0;
        size_t before = seen().size();
        model().fetchRegisterWithMobile(
            mobile, tm, code, nick, password,
            [&](const std::optional<nlohmann::json>& value) {
                ++calls;
                if (reply)
                    *reply = value;
            },
            [&](const NSErrorPtr&) { calls += 100; });
        EXPECT_TRUE(runUntil([&] { return seen().size() > before; }));
        // Being answered is not yet being handled, so this waits for a block call or an alert. An
        // alert left from an earlier step would end the wait at once, which is why callers reset
        // the alerts first. The result is dropped because callers judge by the count.
        platform::RunLoop::main().runUntil(
            [&] { return calls > 0 || !VLAlertView::shownForTesting().empty(); }, 5);
        return calls;
    }

    // Returns the msg of the reply, which registration expects back as tm. There is no failure
    // block, so a refused code leaves done unset and the wait is reported as failed.
    std::string sendCode(const std::string& mobile) {
        std::optional<nlohmann::json> reply;
        bool done = false;
        model().fetchValidateCodeWithMobile(
            mobile,
            [&](const auto& value) {
                reply = value;
                done = true;
            },
            nullptr);
        EXPECT_TRUE(runUntil([&] { return done; }));
        return reply ? VLHTTPBaseModel::stringOf(*reply, "msg") : "";
    }
};

TEST_F(VLHTTPLoginModelTest, loginAddressesEscapeEveryValue) {
    std::string login = ServiceProfile::current()->baseUrl("login") + "/US/2014/belto";
    std::string escaped = stringEncode(kAwkward);
    EXPECT_EQ(urls().buildZuvoLoginURLString(kAwkward, kAwkward),
              login + "/login_zv_2014.jsp?username=" + escaped + "&password=" + escaped +
                  "&dev_name=" + VLBaseUrlUtil::deviceName() + "&dev_id=" + GetDeviceUUIDString());
    // The device name is put into the login address as it is, so it must not contain a space
    // itself.
    EXPECT_EQ(VLBaseUrlUtil::deviceName().find(' '), std::string::npos);
    EXPECT_EQ(urls().buildQQLoginWithHost("http://h", "t+1", "7776000"),
              "http://h/login_by_qq.jsp?access_token=t%2B1&expires_in=7776000&type=qq&app_id=" +
                  ServiceProfile::current()->constant("qq_app_id"));
    // The third argument has no place in the resulting address, which carries just the token, the
    // expiry, the type and the app id.
    EXPECT_EQ(urls().buildWeiboLoginURLString("tok", "99", "ignored name"),
              login + "/login_by_weibo.jsp?access_token=tok&expires_in=99&type=weibo&app_id=" +
                  ServiceProfile::current()->constant("weibo_app_key"));
    EXPECT_EQ(urls().buildWeiboNameURLString("tok", "123"),
              ServiceProfile::current()->baseUrl("weibo_api") +
                  "/2/users/show.json?access_token=tok&uid=123");
    // Each argument holds a different risk: the hash in "12#4" would start a fragment and cut off
    // the rest, and the ampersand in "p&w" would begin a new parameter.
    EXPECT_EQ(urls().buildGetRegisterURLString("13800000000", "t m", "12#4", "小 明", "p&w"),
              login + "/sign_mobile.jsp?mobile=13800000000&tm=t%20m&code=12%234&nick=%E5%B0%8F%20%E6%98%8E&"
                      "password=p%26w");
    EXPECT_EQ(urls().buildLogoutURLString("7", "s"),
              ServiceProfile::current()->baseUrl("api") + "/nvl/mobile/LogOut?uid=7&sid=s");
    // The order counts: the main host comes first, followed by the two fallbacks, with the same
    // path on each.
    EXPECT_EQ(urls().loginHostURLs(),
              (std::vector<std::string>{
                  login, ServiceProfile::current()->baseUrl("login_fallback_1") + "/US/2014/belto",
                  ServiceProfile::current()->baseUrl("login_fallback_2") + "/US/2014/belto"}));
}

TEST_F(VLHTTPLoginModelTest, ownAccountLoginGivesASessionTheServiceAccepts) {
    std::string uid = LoginRoutes::addAccount(service(), kAwkward, kAwkward);
    // The same account logs in through each host in turn and must get the same uid. The sid from
    // each login is checked with the service straight away, so a reply that merely looks
    // successful is not enough.
    for (const auto& host : urls().loginHostURLs()) {
        auto reply =
            fetch(urls().buildZuvoLoginURLWithHost(host, kAwkward, kAwkward), VLHTTPLoginModel::kLoginKind);
        ASSERT_TRUE(reply) << host;
        EXPECT_EQ(VLHTTPBaseModel::stringOf(*reply, "result"), "succ") << host;
        EXPECT_EQ(VLHTTPBaseModel::stringOf(*reply, "uid"), uid);
        std::string sid = VLHTTPBaseModel::stringOf(*reply, "sid");
        auto checked = fetch(urls().buildCheckLoginURLString(uid, sid), 0);
        ASSERT_TRUE(checked) << "the new session is live";
    }
    // The password tried here is just the beginning of the real one. The refusal arrives as an
    // ordinary reply with result "fail" and a message, not through the failure block.
    auto refused = fetch(urls().buildZuvoLoginURLString(kAwkward, "a&b"), VLHTTPLoginModel::kLoginKind);
    ASSERT_TRUE(refused);
    EXPECT_EQ(VLHTTPBaseModel::stringOf(*refused, "result"), "fail");
    EXPECT_FALSE(VLHTTPBaseModel::stringOf(*refused, "msg").empty());

    // A token the platform issued to this app for an account new to the app.
    auto grant = fetch(ServiceProfile::current()->baseUrl("qq_platform") + "/oauth2.0/authorize?app_id=" +
                           ServiceProfile::current()->constant("qq_app_id") + "&account=" +
                           devservice::PlatformRoutes::kNewQQAccount,
                       0);
    ASSERT_TRUE(grant);
    std::string token = VLHTTPBaseModel::stringOf(*grant, "access_token");
    auto forged = fetch(urls().buildQQLoginURLString("qq-token", "7776000"), VLHTTPLoginModel::kLoginKind);
    ASSERT_TRUE(forged);
    EXPECT_EQ(VLHTTPBaseModel::stringOf(*forged, "result"), "fail") << "a token nobody issued";
    // The same token is used twice. The first login creates the account and reports sFrist as 1;
    // the second finds it, reports 0 and returns the same uid.
    auto qq = fetch(urls().buildQQLoginURLString(token, "7776000"), VLHTTPLoginModel::kLoginKind);
    auto qqAgain = fetch(urls().buildQQLoginURLString(token, "7776000"), VLHTTPLoginModel::kLoginKind);
    ASSERT_TRUE(qq && qqAgain);
    EXPECT_EQ(VLHTTPBaseModel::stringOf(*qq, "sFrist"), "1");
    EXPECT_EQ(VLHTTPBaseModel::stringOf(*qqAgain, "sFrist"), "0");
    EXPECT_EQ(VLHTTPBaseModel::stringOf(*qq, "uid"), VLHTTPBaseModel::stringOf(*qqAgain, "uid"));
}

TEST_F(VLHTTPLoginModelTest, logoutEndsTheSessionAndFailsUnsentWhileLoggedOut) {
    size_t before = seen().size();
    bool succeeded = false;
    NSErrorPtr refused;
    model().logout([&](const auto&) { succeeded = true; }, [&](const NSErrorPtr& error) { refused = error; });
    // A request that was not sent cannot be waited for, so a probe follows it. Had the logout gone
    // out too, the count would have risen by 2 instead of 1.
    auto probe = fetch(urls().buildCheckLoginURLString("", ""), 0);
    ASSERT_EQ(seen().size(), before + 1) << "only the probe went out";
    EXPECT_FALSE(succeeded);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->code, VLHTTPBaseModel::kNotLoggedInCode);

    // The session is opened directly in the service's state and copied into the login manager,
    // which gives the logout something to end without a login request.
    auto& info = LoginManager::defaultManager().loginDataInfo();
    info.uid = devservice::ServiceState::kSeededUid;
    info.sid = service().state().openSession(*info.uid);
    bool done = false;
    model().logout([&](const auto&) { done = true; }, nullptr);
    ASSERT_TRUE(runUntil([&] { return done; }));
    // Asks the service itself, because the success block alone would not prove that the session is
    // gone there.
    EXPECT_FALSE(service().state().hasLiveSession(*info.uid, *info.sid));
}

TEST_F(VLHTTPLoginModelTest, registrationAnswersFromRealChecks) {
    const std::string mobile = "13912345678";
    std::string tm = sendCode(mobile);
    ASSERT_FALSE(tm.empty());
    std::string code = LoginRoutes::lastSmsCode(service(), mobile);
    ASSERT_EQ(code.size(), 6u);
    // Picks a code that is certain to differ from the real one: 000000 normally, or 111111 if the
    // service happened to issue 000000.
    std::string wrong = code == "000000" ? "111111" : "000000";
    struct Case {
        std::string mobile, code, nick, password;
        const char* shown;
    };
    // Each row spoils one field of an otherwise valid registration. "小" is one character where two
    // are needed and "abc" has three where six are needed, while "a b" and "abc 123" are long
    // enough and fail because of the space.
    const Case refusals[] = {
        {"2391234567", code, "小明", "abc123", "手机号输入有误"},
        {mobile, wrong, "小明", "abc123", "验证码错误，请重新再试"},
        {mobile, code, "", "abc123", "昵称不能为空"},
        {mobile, code, "小", "abc123", "昵称格式错误(2~16位字母、数字或汉字)"},
        {mobile, code, "a b", "abc123", "昵称格式错误(2~16位字母、数字或汉字)"},
        {mobile, code, "小明", "abc", "密码格式错误(6~16位数字或字母)"},
        {mobile, code, "小明", "abc 123", "密码格式错误(6~16位数字或字母)"},
    };
    for (const auto& c : refusals) {
        VLAlertView::resetForTesting();
        // The same tm and code are reused in all the attempts, so a refusal must not use up the
        // code. Neither block is called; the one sign is the alert text.
        EXPECT_EQ(registerWith(c.mobile, tm, c.code, c.nick, c.password, nullptr), 0) << c.shown;
        EXPECT_EQ(VLAlertView::shownForTesting(), (std::vector<Shown>{{Shown::Kind::ErrorHUD, c.shown}}));
    }
    std::optional<nlohmann::json> reply;
    VLAlertView::resetForTesting();
    ASSERT_EQ(registerWith(mobile, tm, code, "小明", "abc123", &reply), 1);
    EXPECT_FALSE(VLHTTPBaseModel::stringOf(*reply, "uid").empty());

    VLAlertView::resetForTesting();
    // Repeats the registration that just succeeded, with the same values. The number is now taken,
    // and that is the reason reported.
    EXPECT_EQ(registerWith(mobile, tm, code, "小明", "abc123", nullptr), 0);
    EXPECT_EQ(VLAlertView::shownForTesting(),
              (std::vector<Shown>{{Shown::Kind::ErrorHUD, "您的手机号已经注册，请直接登录"}}));

    // A number not registered so far is needed here, since the first would be turned away as
    // already registered. Its code is expired after sending, so the right code with the right tm
    // still fails.
    const std::string other = "13700000001";
    std::string otherTm = sendCode(other);
    LoginRoutes::expireSmsCodes(service());
    VLAlertView::resetForTesting();
    EXPECT_EQ(
        registerWith(other, otherTm, LoginRoutes::lastSmsCode(service(), other), "小红", "abc123", nullptr),
        0);
    EXPECT_EQ(VLAlertView::shownForTesting(),
              (std::vector<Shown>{{Shown::Kind::ErrorHUD, "验证码已过期，请重新获取"}}));
}

TEST_F(VLHTTPLoginModelTest, smsCodesAnswerTheirStatusesAndTransportFailuresShowTheFetchError) {
    VLAlertView::resetForTesting();
    // Shared by the blocks of several requests below and checked once after the loop: these
    // failures reach the user as an alert and must not run a block.
    bool called = false;
    model().fetchValidateCodeWithMobile(
        "12", [&](const auto&) { called = true; }, [&](const auto&) { called = true; });
    ASSERT_TRUE(runUntil([&] { return !VLAlertView::shownForTesting().empty(); }));
    EXPECT_EQ(VLAlertView::shownForTesting(),
              (std::vector<Shown>{{Shown::Kind::ErrorHUD, "手机号输入有误"}}));
    // Five codes for one number are granted, and the sixth request meets the daily limit. sendCode
    // would report a refusal as a timeout, so that last request goes to the model directly.
    for (int i = 0; i < 5; ++i)
        ASSERT_FALSE(sendCode("13600000000").empty());
    VLAlertView::resetForTesting();
    model().fetchValidateCodeWithMobile("13600000000", nullptr, nullptr);
    ASSERT_TRUE(runUntil([&] { return !VLAlertView::shownForTesting().empty(); }));
    EXPECT_EQ(VLAlertView::shownForTesting(),
              (std::vector<Shown>{{Shown::Kind::ErrorHUD, "获取验证码次数已达到上限，请明天再试"}}));

    for (const char* page : {"/US/2014/belto/send_sms.jsp", "/US/2014/belto/sign_mobile.jsp"}) {
        // The scripted reply breaks the connection, which makes this a transport failure and not a
        // status from the service. Both pages must then show the same general text.
        service().scriptNext("login", page, ScriptedReply::dropped(0, "{}"));
        VLAlertView::resetForTesting();
        // The number of dismissals is sampled just before the request, so the later comparison
        // shows that this failure dismissed something too.
        int dismissed = VLAlertView::dismissCountForTesting();
        if (std::string(page).ends_with("send_sms.jsp"))
            model().fetchValidateCodeWithMobile(
                "13600000001", [&](const auto&) { called = true; }, [&](const auto&) { called = true; });
        else
            model().fetchRegisterWithMobile(
                "13600000001", "1", "2", "nick", "abc123", [&](const auto&) { called = true; },
                [&](const auto&) { called = true; });
        ASSERT_TRUE(runUntil([&] { return !VLAlertView::shownForTesting().empty(); })) << page;
        EXPECT_EQ(VLAlertView::shownForTesting(),
                  (std::vector<Shown>{{Shown::Kind::ErrorHUD, "数据获取失败"}}));
        EXPECT_GT(VLAlertView::dismissCountForTesting(), dismissed);
    }
    EXPECT_FALSE(called);

    // With no network interface listed, the same broken connection is reported as a network
    // problem instead of a failed fetch. The text therefore depends on the interface list as well
    // as on the error.
    VLHTTPManager::defaultManager().setInterfaceLister(
        [] { return std::vector<platform::NetworkInterface>{}; });
    service().scriptNext("login", "/US/2014/belto/send_sms.jsp", ScriptedReply::dropped(0, "{}"));
    VLAlertView::resetForTesting();
    model().fetchValidateCodeWithMobile("13600000001", nullptr, nullptr);
    ASSERT_TRUE(runUntil([&] { return !VLAlertView::shownForTesting().empty(); }));
    EXPECT_EQ(VLAlertView::shownForTesting(),
              (std::vector<Shown>{{Shown::Kind::ErrorHUD, "网络连接异常,请检查网络"}}));
}

} // namespace
