/*
 * Runs the login roads (own account, QQ, Weibo, re-login, binding) against a local service whose
 * next replies can be scripted. A road answers through a completion that writes into an outcome
 * struct; the helpers wait for the first call, and tests that must prove nothing more happens
 * drain before they count. Results are checked in the login record in memory, in the settings row
 * and keychain, and in the requests and error reports the service received. Scripted replies,
 * platform accounts and stored dates have to be set before the road that uses them starts.
 */
#include "AccountFixture.h"

#include "app/neighbours/VLNeighbours.h"
#include "base/Tools/VLKeyChainItemWrapper.h"
#include "base/db/DBManagerFactory.h"
#include "base/db/MessageDBManager.h"
#include "base/model/ChatMessageInfo.h"
#include "devservice/server/LoginRoutes.h"
#include "devservice/server/PictureRoutes.h"
#include "devservice/server/community/CommunityStore.h"
#include "platform/foundation/NSDateFormatter.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSNumber.h"
#include "platform/foundation/PercentEscapes.h"
#include "platform/system/Keychain.h"
#include "ui/messages/MessagesNeighbours.h"
#include "ui/square/VLLocationViewController.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace {

using devservice::PlatformRoutes;
using devservice::ScriptedReply;
using Decision = platform::PlatformAppSimulator::Decision;

// Page names are matched as parts of a request path, so the same constant finds a request
// whichever base it was sent to.
constexpr const char* kQQPage = "/login_by_qq.jsp";
constexpr const char* kWeiboPage = "/login_by_weibo.jsp";
// The order matters: it is the order in which a login moves from one base to the next when
// connections drop.
const char* const kLoginRoles[] = {"login", "login_fallback_1", "login_fallback_2"};

// The call counter starts at 0, which lets a test tell "not answered yet" from "answered with
// failure", since both leave success false.
struct ZuvoOutcome {
    int calls = 0;
    bool success = false;
    std::optional<std::string> message;
};

// The value carries "1" for a first login and "0" for a returning account. It stays empty on
// failure, and also after a successful binding.
struct PlatformOutcome {
    int calls = 0;
    bool success = false;
    std::optional<std::string> value;
};

class LoginRoadsTest : public AccountFixture {
protected:
    // The returned callback holds a reference, so the outcome has to outlive the login it is
    // passed to. Counting calls instead of setting a flag makes a doubled answer visible.
    ILoginRoads::ZuvoCompletion record(ZuvoOutcome& outcome) {
        return [&outcome](bool success, const std::optional<std::string>& message,
                          const std::optional<std::string>&) {
            ++outcome.calls;
            outcome.success = success;
            outcome.message = message;
        };
    }
    // Chosen over the other overload by the outcome's type, so both kinds of road are recorded
    // with the same call.
    ILoginRoads::PlatformCompletion record(PlatformOutcome& outcome) {
        return [&outcome](bool success, const std::optional<std::string>& value) {
            ++outcome.calls;
            outcome.success = success;
            outcome.value = value;
        };
    }

    // Starts the login and pumps until the completion has run. The wait is an EXPECT because
    // gtest's ASSERT macros can't be used in a function that returns a value; after a timeout the
    // caller gets an outcome with calls still 0.
    ZuvoOutcome ownLogin(const std::string& name, const std::string& password) {
        ZuvoOutcome outcome;
        login().loginByZuvoAccount(name, password, record(outcome));
        EXPECT_TRUE(settle([&] { return outcome.calls > 0; }));
        return outcome;
    }
    // Takes the road as a function so that one wait serves the QQ and Weibo logins, the token
    // checks and the bindings. A road that may end without an answer, such as a cancelled QQ
    // login, can't use this helper, because the wait here insists on a call.
    PlatformOutcome platformRoad(const std::function<void(ILoginRoads::PlatformCompletion)>& road) {
        PlatformOutcome outcome;
        road(record(outcome));
        EXPECT_TRUE(settle([&] { return outcome.calls > 0; }));
        return outcome;
    }

    // Queues one dropped connection for each login role. Each drop is used up by one request, so a
    // single login fails at all three bases and the next login for that page gets normal replies
    // again.
    void dropEveryBase(const std::string& page) {
        for (const char* role : kLoginRoles)
            service().scriptNext(role, std::string("/US/2014/belto") + page, ScriptedReply::dropped(0, "{}"));
    }

    // The roles of the login requests the stand-in saw for a page, in order.
    std::vector<std::string> loginRolesSeen(const std::string& page) {
        std::vector<std::string> roles;
        for (const auto& request : seen())
            if (request.path.find(page) != std::string::npos)
                roles.push_back(request.role);
        return roles;
    }

    // Looks for the key names as well as the values, so a key left behind in the row with a blank
    // or changed value fails too.
    void settingsRowHoldsNoSecret(const std::vector<std::string>& secrets) {
        std::string row = ConfigDBManager::sharedManager()->loginAccountInfo();
        for (const auto& secret : secrets)
            EXPECT_EQ(row.find(secret), std::string::npos) << secret;
        for (const char* key : {"\"password\"", "\"accessToken\"", "\"QQToken\"", "\"WeiBoToken\""})
            EXPECT_EQ(row.find(key), std::string::npos) << key;
    }

    // An absent entry and one that isn't a string both give nullopt, so the callers can compare
    // directly with the expected text.
    std::optional<std::string> keychainText(const char* key) {
        auto value = VLKeyChainItemWrapper::objectForKey(key);
        return value && value->is_string() ? std::optional(value->get<std::string>()) : std::nullopt;
    }
};

TEST_F(LoginRoadsTest, ownAccountFillsSavesAndCountsTheLogin) {
    // Starting from 0 makes the 1 checked below the work of this login alone.
    ConfigDBManager::sharedManager()->setContinuousLoginTimes(0);
    auto outcome =
        ownLogin(devservice::LoginRoutes::kSeededUserName, devservice::LoginRoutes::kSeededPassword);
    EXPECT_TRUE(outcome.success);
    EXPECT_FALSE(outcome.message);
    EXPECT_EQ(info().accountType, 3);
    EXPECT_EQ(login().getUID(), "10001");
    EXPECT_TRUE(login().isLogin());
    // The index is back at -1 once a login has ended; it ends there after success, after refusal
    // and after every base has failed.
    EXPECT_EQ(login().loginIndex(), -1);
    EXPECT_NE(ConfigDBManager::sharedManager()->loginAccountInfo().find("\"10001\""), std::string::npos);
    EXPECT_TRUE(ConfigDBManager::sharedManager()->lastLoginDate());
    EXPECT_EQ(ConfigDBManager::sharedManager()->continuousLoginTimes(), 1);
    EXPECT_EQ(loginRolesSeen(kOwnPage), std::vector<std::string>{"login"});
}

// The user's own screens (the side menu, the rank lists' own row) show the
// levels and picture the login gave; the others show the community's.
TEST_F(LoginRoadsTest, theLoginGivesTheLevelsAndPictureOthersSeeOfTheUser) {
    ASSERT_TRUE(
        ownLogin(devservice::LoginRoutes::kSeededUserName, devservice::LoginRoutes::kSeededPassword).success);
    // Reads the same state the running service answers from, so the expected values come from the
    // community's tables and are not written twice.
    devservice::CommunityStore store(service().state());
    const auto levels = store.query("SELECT richlevel, hotlevel FROM live_levels WHERE uid = '10001'");
    ASSERT_EQ(levels.size(), 1u);
    EXPECT_EQ(info().richLevel, levels[0][0]);
    EXPECT_EQ(info().hotLevel, levels[0][1]);
    // The tables keep picture paths without a host; the login record holds the full address, which
    // is the image base followed by that path.
    const std::string image = service().baseUrl("image");
    const std::string profilePicture = store.scalar("SELECT headpic FROM profiles WHERE uid = '10001'");
    EXPECT_EQ(info().pic(), image + profilePicture);
    // The large picture has an address of its own. Cutting the base off its front leaves the path
    // that the picture lookup needs, and both paths must lead to the same artwork.
    const std::string large = login().getPicUrl();
    ASSERT_TRUE(large.starts_with(image)) << large;
    EXPECT_NE(large, *info().pic());
    EXPECT_EQ(devservice::PictureRoutes::pictureForPath(large.substr(image.size())),
              devservice::PictureRoutes::pictureForPath(profilePicture))
        << "the large picture the app derives is the same artwork";
}

// What the user's own information screen shows comes with the login: the
// profile the community keeps, not blanks and a man by default.
TEST_F(LoginRoadsTest, theLoginGivesTheUsersOwnParticulars) {
    ASSERT_TRUE(
        ownLogin(devservice::LoginRoutes::kSeededUserName, devservice::LoginRoutes::kSeededPassword).success);
    devservice::CommunityStore store(service().state());
    const auto profile = store.query("SELECT gender, address, region, signature FROM profiles WHERE uid = '10001'");
    ASSERT_EQ(profile.size(), 1u);
    // A stored "2" is shown as a woman; any other stored value is expected as a man.
    EXPECT_EQ(info().gender, profile[0][0] == "2" ? "女" : "男");
    EXPECT_EQ(info().address, profile[0][1]);
    EXPECT_EQ(info().familyID, profile[0][2]);
    EXPECT_EQ(info().signature, profile[0][3]);
    EXPECT_EQ(info().birthday, "1995-04-12");
    // The star sign has to agree with the birthday: 12 April falls in Aries.
    EXPECT_EQ(info().constellaion, "白羊座");
    // The information screen names the region the header's address lies in.
    EXPECT_EQ(info().address, "Shanghai");
    // The record keeps the region as a number in text form. The fallback "0" gives std::stoll
    // something to parse when the field is missing, so the test then fails on the comparison and
    // not on an exception.
    EXPECT_EQ(VLLocationViewController::regionStringWithID(std::stoll(info().familyID.value_or("0"))),
              "上海");
}

// A refusal is an answer from the server, so the login must not move on to the fallback bases as
// it does after a dropped connection, and there is no connection error to report.
TEST_F(LoginRoadsTest, wrongPasswordEndsAfterOneRequestWithoutReport) {
    auto outcome = ownLogin(devservice::LoginRoutes::kSeededUserName, "wrong-one");
    EXPECT_FALSE(outcome.success);
    EXPECT_EQ(outcome.message, "用户名或密码错误,请重新输入");
    // Gives late requests and reports time to arrive; without it the counts below could pass too
    // early.
    drain();
    EXPECT_EQ(loginRequests(kOwnPage), 1u);
    EXPECT_TRUE(collectedUrls().empty());
    EXPECT_FALSE(login().isLogin());
}

TEST_F(LoginRoadsTest, droppedConnectionsTryEveryBaseInOrderAndReportEach) {
    dropEveryBase(kOwnPage);
    // Holds characters that mean something in a query, plus a space and a Chinese character, so
    // that a report which masks just part of the password is caught.
    const std::string password = "a&b=c#d+e 中";
    auto outcome = ownLogin("lyra", password);
    EXPECT_FALSE(outcome.success);
    EXPECT_EQ(outcome.message, "请求超时，请重试");
    EXPECT_EQ(login().loginIndex(), -1);
    EXPECT_EQ(loginRolesSeen(kOwnPage),
              (std::vector<std::string>{"login", "login_fallback_1", "login_fallback_2"}));
    // One report is expected for each dropped connection: three bases, three reports.
    ASSERT_TRUE(settle([&] { return collectedUrls().size() == 3; }));
    // The reports keep the host, the path and the other items, with the password hidden.
    for (const auto& url : collectedUrls()) {
        EXPECT_NE(url.find("/US/2014/belto/login_zv_2014.jsp?username=lyra&password=***&dev_name="),
                  std::string::npos)
            << url;
        // This is how the password would begin in its escaped form, so its absence shows that the
        // mask replaced the escaped text too.
        EXPECT_EQ(url.find("a%26b"), std::string::npos);
    }
}

TEST_F(LoginRoadsTest, collectorThatSaysStopEndsTheReportsForTheRun) {
    // The collector's answer to the first report switches reporting off. A dropped connection is
    // needed to cause that report, so one drop is scripted at the first base.
    service().scriptNext("log_collector", "/melno/log_ios.html",
                         ScriptedReply(200, R"({"status":0,"continue_send_log":false})"));
    service().scriptNext("login", "/US/2014/belto/login_zv_2014.jsp", ScriptedReply::dropped(0, "{}"));
    ownLogin(devservice::LoginRoutes::kSeededUserName, devservice::LoginRoutes::kSeededPassword);
    // The flag changes when the collector's reply has been handled, which can be after the login
    // itself has ended, so it needs a wait of its own.
    ASSERT_TRUE(settle([&] { return !login().isSendLoginErrorFeedback(); }));
    // The baseline is taken after reporting is off. The three drops that follow would raise it by
    // three if reports were still sent.
    size_t reports = collectedUrls().size();
    dropEveryBase(kOwnPage);
    auto outcome =
        ownLogin(devservice::LoginRoutes::kSeededUserName, devservice::LoginRoutes::kSeededPassword);
    EXPECT_EQ(outcome.message, "请求超时，请重试");
    drain();
    EXPECT_EQ(collectedUrls().size(), reports);
}

// A login asked for while another runs sends nothing more, and no caller is
// left waiting: the same account hears the running login's outcome, any
// other login is refused at once.
TEST_F(LoginRoadsTest, secondLoginWhileOneRunsSendsNothingAndIsAnswered) {
    // Runs once with the right password and once with a wrong one, because the waiting caller must
    // hear a refusal just as it hears a success.
    for (const std::string& password : {std::string(devservice::LoginRoutes::kSeededPassword), std::string("wrong1")}) {
        const bool right = password == devservice::LoginRoutes::kSeededPassword;
        SCOPED_TRACE(right ? "the running login succeeds" : "the running login is refused");
        // The second turn starts with the first turn's request already counted, so the check is
        // for one more than this number.
        const size_t ownBefore = loginRequests(kOwnPage);
        ZuvoOutcome first, same, other;
        PlatformOutcome qq, weibo;
        // All five calls are made before the test waits for anything, so the first login is still
        // running when the other four arrive.
        login().loginByZuvoAccount(devservice::LoginRoutes::kSeededUserName, password, record(first));
        login().loginByZuvoAccount(devservice::LoginRoutes::kSeededUserName, password, record(same));
        login().loginByZuvoAccount("other", "pw1234", record(other));
        login().checkQQLoginInZuVoSing("token", "", "uname", record(qq));
        login().checkWeiBoLoginInZuVoSing("token", "1", "uname", record(weibo));
        // Refused before the running login has an answer.
        EXPECT_EQ(first.calls, 0);
        // Already 1 although nothing has been pumped since the call, so the refusal is given
        // inside the call itself.
        EXPECT_EQ(other.calls, 1);
        EXPECT_FALSE(other.success);
        EXPECT_EQ(other.message, LoginRoads::kLoginRunning);
        EXPECT_EQ(qq.calls, 1);
        EXPECT_FALSE(qq.success);
        EXPECT_EQ(weibo.calls, 1);
        EXPECT_FALSE(weibo.success);

        ASSERT_TRUE(settle([&] { return first.calls > 0; }));
        drain();
        EXPECT_EQ(first.success, right);
        EXPECT_EQ(same.calls, 1) << "the same account hears the running login's end";
        EXPECT_EQ(same.success, first.success);
        EXPECT_EQ(same.message, first.message);
        EXPECT_EQ(other.calls, 1);
        EXPECT_EQ(loginRequests(kOwnPage), ownBefore + 1);
        EXPECT_EQ(loginRequests(kQQPage) + loginRequests(kWeiboPage), 0u);
        // The refused login for "other" must not have written its name into the record of the
        // running one.
        EXPECT_EQ(info().userName, devservice::LoginRoutes::kSeededUserName);
        EXPECT_EQ(login().loginIndex(), -1);
    }
}

TEST_F(LoginRoadsTest, passwordWithQueryCharactersAndChineseLogsIn) {
    const std::string password = "a&b=c#d+e 中";
    // The account is created with the raw password, so the login works only if escaping and
    // unescaping give back exactly the same text. Sent unescaped, the password would end at its
    // first "&" and arrive as "a".
    std::string uid = devservice::LoginRoutes::addAccount(service(), "amp", password);
    auto outcome = ownLogin("amp", password);
    EXPECT_TRUE(outcome.success);
    EXPECT_EQ(login().getUID(), uid);
    EXPECT_EQ(info().password, password);
}

TEST_F(LoginRoadsTest, qqLoginFromAGuestSessionKeepsItsSecretsInTheKeychain) {
    // A guest session is set up first, so the checks below can show that the login ends it and
    // puts the user's uid in its place.
    login().setAnonyUserUID("guest-7");
    login().setAnonyUserSID("guest-sid");
    login().setIsAnonyUser(true);
    // An id from an earlier binding. The login writes the platform's id to openId and must leave
    // QQOpenID alone; binding is what fills that field.
    info().QQOpenID = "earlier-open-id";
    // The own account's password is kept through a QQ login, so it has to end up in the keychain
    // with the tokens.
    info().password = "kept-pw";
    auto outcome = platformRoad([&](auto done) { login().loginQQWithCompletion(done); });
    EXPECT_TRUE(outcome.success);
    // "0" marks an account the service already knows.
    EXPECT_EQ(outcome.value, "0");
    EXPECT_EQ(info().accountType, 1);
    EXPECT_FALSE(info().accessToken.value_or("").empty());
    EXPECT_EQ(info().accessToken, info().QQToken);
    EXPECT_EQ(info().QQOpenID, "earlier-open-id");
    EXPECT_EQ(info().openId, PlatformRoutes::openIdOf(service(), PlatformRoutes::kQQAccount));
    EXPECT_FALSE(login().isFirstTimeLogin());
    // The guest is gone: the profile requests that follow carry the user.
    EXPECT_FALSE(login().isAnonyUser());
    EXPECT_EQ(login().getUID(), "10001");
    EXPECT_TRUE(login().isLogin());
    ASSERT_EQ(m_qq.requests().size(), 1u);
    EXPECT_EQ(m_qq.requests()[0].field("scope"), "all");
    EXPECT_EQ(m_qq.requests()[0].field("in_browser"), "0");

    std::string token = *info().QQToken;
    settingsRowHoldsNoSecret({token, "kept-pw"});
    EXPECT_EQ(keychainText("QQToken"), token);
    EXPECT_EQ(keychainText("accessToken"), token);
    EXPECT_EQ(keychainText("LoginPassword"), "kept-pw");
    // The mask keeps the permission bits and drops the file type. 0600 means the owner can read
    // and write the keychain file, and nobody else has access.
    struct stat status {};
    ASSERT_EQ(stat(platform::Keychain::pathForService("Lyrano_CREDENTIALS").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600);

    // Clears the record in memory, so the values found after loading must have come from storage.
    login().resetForTesting();
    login().loadLoginInfoFromDB();
    EXPECT_EQ(info().QQToken, token);
    EXPECT_EQ(info().accessToken, token);
    EXPECT_EQ(info().password, "kept-pw");
    // Logging out removes the platform tokens but keeps the own account's password.
    login().logout();
    EXPECT_FALSE(keychainText("QQToken"));
    EXPECT_FALSE(keychainText("accessToken"));
    EXPECT_FALSE(keychainText("WeiBoToken"));
    EXPECT_EQ(keychainText("LoginPassword"), "kept-pw");
}

TEST_F(LoginRoadsTest, storedRecordWithTokensInTheSettingsMovesThemToTheKeychain) {
    // A record that still has its tokens in the settings row. Loading it has to fill the record,
    // copy the tokens to the keychain and take them out of the row.
    ConfigDBManager::sharedManager()->setLoginAccountInfo(
        R"({"AccountType":2,"uid":"10001","sid":"s","accessToken":"old-at","WeiBoToken":"old-wb","QQToken":"old-qq"})");
    login().loadLoginInfoFromDB();
    EXPECT_EQ(info().WeiBoToken, "old-wb");
    EXPECT_EQ(keychainText("WeiBoToken"), "old-wb");
    EXPECT_EQ(keychainText("QQToken"), "old-qq");
    settingsRowHoldsNoSecret({"old-at", "old-wb", "old-qq"});
    // The row no longer holds the tokens, so a second load from a cleared record shows that the
    // keychain alone can supply them.
    login().resetForTesting();
    login().loadLoginInfoFromDB();
    EXPECT_EQ(info().accessToken, "old-at");
    EXPECT_EQ(info().QQToken, "old-qq");
}

TEST_F(LoginRoadsTest, newPlatformAccountsAreFirstLogins) {
    // The account has to be chosen before the login starts, because the platform answers for
    // whoever is signed in at that moment.
    m_qq.signInAs(PlatformRoutes::kNewQQAccount);
    auto qq = platformRoad([&](auto done) { login().loginQQWithCompletion(done); });
    EXPECT_TRUE(qq.success);
    EXPECT_EQ(qq.value, "1");
    EXPECT_TRUE(login().isFirstTimeLogin());
    EXPECT_EQ(login().getNickName(), PlatformRoutes::nicknameOf(service(), PlatformRoutes::kNewQQAccount));
    m_weibo.signInAs(PlatformRoutes::kNewWeiboAccount);
    // Follows the QQ login without a logout, so account type, token and open id must all be
    // replaced by those of Weibo.
    auto weibo = platformRoad([&](auto done) { login().loginWeiBoWithCompletion(done); });
    EXPECT_TRUE(weibo.success);
    EXPECT_EQ(weibo.value, "1");
    EXPECT_EQ(info().accountType, 2);
    EXPECT_EQ(info().WeiBoToken, info().accessToken);
    EXPECT_EQ(info().openId, PlatformRoutes::openIdOf(service(), PlatformRoutes::kNewWeiboAccount));
    // The lifetime is sent in seconds: 7776000 / 86400 = 90 days.
    EXPECT_EQ(received(kWeiboPage, "expires_in"), "7776000");
}

TEST_F(LoginRoadsTest, cancelledQQAuthorisationDismissesTheHudAndCallsNothing) {
    m_qq.scriptNext({Decision::Cancel, -1, {}});
    // A cancelled QQ login doesn't call its completion, so the dismissed HUD is the one sign of
    // the end. The count is read first because it runs on from earlier dismissals.
    int dismissed = VLAlertView::dismissCountForTesting();
    PlatformOutcome outcome;
    login().loginQQWithCompletion(record(outcome));
    ASSERT_TRUE(settle([&] { return VLAlertView::dismissCountForTesting() > dismissed; }));
    drain();
    EXPECT_EQ(outcome.calls, 0);
    EXPECT_EQ(loginRequests(kQQPage), 0u);
}

TEST_F(LoginRoadsTest, platformRefusalsAndBadAnswersEndInFailure) {
    // A QQ login that did not happen only dismisses the HUD; every other failure answers NO.
    struct Case {
        const char* name;
        bool qq;
        platform::PlatformAppSimulator::Script script;
        bool answered;
    };
    // The last field says whether the completion is called. A QQ answer that lacks a token still
    // counts as an answer and ends in failure, while refusal, error code and an unreadable return
    // code end silently.
    const Case cases[] = {
        {"qq refused", true, {Decision::Refuse, -1, {}}, false},
        {"qq error code", true, {Decision::ErrorCode, 100044, {}}, false},
        {"qq answer with junk code", true, {Decision::Accept, -1, {{"ret", "zz"}}}, false},
        {"qq answer without token", true, {Decision::Accept, -1, {{"access_token", std::nullopt}}}, true},
        {"weibo refused", false, {Decision::Refuse, -1, {}}, true},
        {"weibo cancelled", false, {Decision::Cancel, -1, {}}, true},
        {"weibo answer without token", false, {Decision::Accept, -1, {{"access_token", std::nullopt}}}, true},
        {"weibo answer with junk status",
         false,
         {Decision::Accept, -1, {{"status_code", "%%"}, {"access_token", ""}}},
         true},
    };
    for (const auto& c : cases) {
        if (c.qq)
            m_qq.scriptNext(c.script);
        else
            m_weibo.scriptNext(c.script);
        int dismissed = VLAlertView::dismissCountForTesting();
        PlatformOutcome outcome;
        if (c.qq)
            login().loginQQWithCompletion(record(outcome));
        else
            login().loginWeiBoWithCompletion(record(outcome));
        // Waits for either ending, since the cases differ in which one comes; the drain afterwards
        // would reveal a completion that follows the dismissal.
        ASSERT_TRUE(settle([&] {
            return outcome.calls > 0 || VLAlertView::dismissCountForTesting() > dismissed;
        })) << c.name;
        drain();
        EXPECT_EQ(outcome.calls, c.answered ? 1 : 0) << c.name;
        EXPECT_FALSE(outcome.success) << c.name;
        EXPECT_FALSE(outcome.value) << c.name;
        EXPECT_FALSE(login().isLogin()) << c.name;
    }
    // None of these cases yields a usable token, so neither login page may have been asked, over
    // the whole loop.
    EXPECT_EQ(loginRequests(kQQPage) + loginRequests(kWeiboPage), 0u);
}

TEST_F(LoginRoadsTest, loginRepliesWithoutResultAreRefusals) {
    // An array where an object is expected, a reply with uid and sid but no result field, and a
    // bare error status. The second matters most: a status of 0 with a session must not pass for a
    // login.
    const char* bodies[] = {"[1,2,3]", R"({"status":0,"uid":"10001","sid":"x"})", R"({"status":1003})"};
    for (const char* body : bodies) {
        service().scriptNext("login", "/US/2014/belto/login_zv_2014.jsp", ScriptedReply(200, body));
        auto outcome =
            ownLogin(devservice::LoginRoutes::kSeededUserName, devservice::LoginRoutes::kSeededPassword);
        EXPECT_FALSE(outcome.success) << body;
        EXPECT_EQ(outcome.message, "用户名或密码错误,请重新输入") << body;
        EXPECT_FALSE(login().isLogin()) << body;
    }
    // Three logins, three requests: an odd reply with status 200 is taken as a refusal and isn't
    // tried again at another base.
    EXPECT_EQ(loginRequests(kOwnPage), 3u);
}

TEST_F(LoginRoadsTest, expiredOrForeignTokensDoNotLogIn) {
    auto first = platformRoad([&](auto done) { login().loginWeiBoWithCompletion(done); });
    ASSERT_TRUE(first.success);
    // Copied before the logout, which clears the stored token.
    std::string token = *info().WeiBoToken;
    login().logout();
    PlatformRoutes::expireTokens(service());
    // Calls the token check directly. Going through the Weibo login would fetch a fresh token and
    // the expired one would never be sent.
    auto expired =
        platformRoad([&](auto done) { login().checkWeiBoLoginInZuVoSing(token, "100", "uid", done); });
    EXPECT_FALSE(expired.success);
    // A token the platform never issued, as opposed to the expired one above.
    auto unknown = platformRoad([&](auto done) { login().checkQQLoginInZuVoSing("made-up", "", "x", done); });
    EXPECT_FALSE(unknown.success);
    EXPECT_FALSE(login().isLogin());
}

TEST_F(LoginRoadsTest, qqReLoginWithAPastExpirySendsANegativeExpiry) {
    auto first = platformRoad([&](auto done) { login().loginQQWithCompletion(done); });
    ASSERT_TRUE(first.success);
    // The last login must lie on an earlier day; on the same day a re-login fetches messages and
    // sends no login request.
    ConfigDBManager::sharedManager()->setLastLoginDate(NSDate::dateWithTimeIntervalSinceNow(-3 * 86400));
    // One hour in the past, written in the pattern in which the app stores the expiry.
    info().expirationDate = NSDateFormatter(TencentApiManager::kExpiryPattern)
                                .stringFromDate(NSDate::dateWithTimeIntervalSinceNow(-3600));
    bool posted = false;
    // The observer writes to a local by reference, so it is removed before the test ends.
    NSNotificationCenter::defaultCenter().addObserver(this, "vlNotificationLoginStateChanged",
                                                      [&](const NSNotification&) { posted = true; });
    login().userReLogin();
    EXPECT_EQ(info().sid, "") << "the session is cleared while the re-login runs";
    // The first login made one request, so 2 means the re-login's request has arrived.
    ASSERT_TRUE(settle([&] { return loginRequests(kQQPage) == 2; }));
    drain();
    NSNotificationCenter::defaultCenter().removeObserver(this);
    long long expiresIn = std::stoll(received(kQQPage, "expires_in"));
    // The expiry is sent as the time left from now: about -3600 here, and lower with each second
    // that passes. The bounds allow one second of rounding on one side and 100 seconds of running
    // time on the other.
    EXPECT_LE(expiresIn, -3599);
    EXPECT_GE(expiresIn, -3700);
    EXPECT_TRUE(posted) << "the token is still valid at the platform";
}

TEST_F(LoginRoadsTest, reLoginOnASecondDayLogsInAgainAndEndsTheGuestSession) {
    ASSERT_TRUE(
        ownLogin(devservice::LoginRoutes::kSeededUserName, devservice::LoginRoutes::kSeededPassword).success);
    // Two days back, so the re-login asks the server again and doesn't stop at fetching messages.
    ConfigDBManager::sharedManager()->setLastLoginDate(NSDate::dateWithTimeIntervalSinceNow(-86400 * 2));
    login().setAnonyUserUID("guest-7");
    login().setAnonyUserSID("guest-sid");
    login().setIsAnonyUser(true);
    // Keeps the notification's object itself, because its type is part of what is checked:
    // receivers read it as a number.
    std::shared_ptr<void> object;
    NSNotificationCenter::defaultCenter().addObserver(
        this, "vlNotificationLoginStateChanged", [&](const NSNotification& note) { object = note.object; });
    // Copied before the re-login replaces the session; a new sid afterwards proves that a new
    // session was opened.
    std::string oldSid = *info().sid;
    login().userReLogin();
    ASSERT_TRUE(settle([&] { return object != nullptr; }));
    NSNotificationCenter::defaultCenter().removeObserver(this);
    auto loggedIn = NSNumber::fromObject(object);
    ASSERT_TRUE(loggedIn) << "a number, as every receiver reads it";
    EXPECT_TRUE(loggedIn->boolValue());
    EXPECT_FALSE(login().isAnonyUser());
    EXPECT_FALSE(login().anonyUserUID());
    EXPECT_NE(info().sid, oldSid);
    EXPECT_EQ(loginRequests(kOwnPage), 2u);
}

TEST_F(LoginRoadsTest, reLoginOnTheSameDayOnlyFetchesMessagesAndKeepsThem) {
    MessagesNeighbours::install();
    ASSERT_TRUE(
        ownLogin(devservice::LoginRoutes::kSeededUserName, devservice::LoginRoutes::kSeededPassword).success);
    // As the login screen announces a login: the message tables bind to the user.
    NSNotificationCenter::defaultCenter().postNotificationName("vlNotificationLoginStateChanged");
    // Announcing the login may already have fetched messages, so the re-login is measured from
    // here.
    size_t messageFetches = seenWith("act=list");
    login().userReLogin();
    // The service hands the seeded messages out once; the first fetch keeps them (first page: 0).
    auto store = DBManagerFactory::getMessageDBManager();
    // A peer with no stored page counts as 0, so the wait below can keep asking until the messages
    // are there.
    auto stored = [&](const char* peer) {
        return store->getMessage(peer, 0).value_or(std::vector<std::shared_ptr<ChatMessageInfo>>{}).size();
    };
    ASSERT_TRUE(settle([&] { return stored("10002") == 2 && stored("10003") == 1; }));
    EXPECT_EQ(seenWith("act=list"), messageFetches + 1);
    // Still the one request of the login above: the same-day re-login kept the session.
    EXPECT_EQ(loginRequests(kOwnPage), 1u);
    EXPECT_TRUE(login().isLogin());
    // The neighbours are one shared object, so they are reset for the tests that follow.
    VLNeighbours::shared().resetForTesting();
}

TEST_F(LoginRoadsTest, weiboBindingStoresTheNicknameOnlyWhenTheQueryAnswers) {
    ASSERT_TRUE(
        ownLogin(devservice::LoginRoutes::kSeededUserName, devservice::LoginRoutes::kSeededPassword).success);
    // Taken after the own login so that the row can be compared as a whole once the binding is
    // done.
    std::string saved = ConfigDBManager::sharedManager()->loginAccountInfo();
    auto bound = platformRoad([&](auto done) { login().bindWeiBoWithCompletion(done); });
    EXPECT_TRUE(bound.success);
    EXPECT_FALSE(bound.value);
    EXPECT_EQ(login().getWeiBoNickName(),
              PlatformRoutes::nicknameOf(service(), PlatformRoutes::kWeiboAccount));
    EXPECT_TRUE(login().isBindWeiBo());
    // Still the own account: binding adds a platform to it and doesn't switch the login over.
    EXPECT_EQ(info().accountType, 3);
    EXPECT_EQ(info().accessToken, "");
    EXPECT_EQ(ConfigDBManager::sharedManager()->loginAccountInfo(), saved) << "binding saves nothing";
    EXPECT_EQ(loginRequests(kWeiboPage), 0u);

    // An error status, a body that isn't JSON, and JSON of the wrong type. In each case the
    // authorisation has succeeded and just the nickname query fails.
    const ScriptedReply failures[] = {ScriptedReply(400, R"({"error":"expired_token","error_code":21327})"),
                                      ScriptedReply(200, "not json at all", "text/plain"),
                                      ScriptedReply(200, "[]")};
    for (const auto& failure : failures) {
        // A known text set before each attempt shows whether a failed query overwrites the
        // nickname.
        login().setWeiBoNickName("before");
        service().scriptNext("weibo_api", "/2/users/show.json", failure);
        auto outcome = platformRoad([&](auto done) { login().bindWeiBoWithCompletion(done); });
        // The binding counts as successful without a nickname, because that query comes after the
        // authorisation.
        EXPECT_TRUE(outcome.success) << failure.body;
        EXPECT_FALSE(outcome.value) << failure.body;
        EXPECT_EQ(login().getWeiBoNickName(), "before") << failure.body;
    }
}

TEST_F(LoginRoadsTest, qqBindingTakesTheNicknameAndToleratesBadUserInformation) {
    ASSERT_TRUE(
        ownLogin(devservice::LoginRoutes::kSeededUserName, devservice::LoginRoutes::kSeededPassword).success);
    auto bound = platformRoad([&](auto done) { login().bindQQWithCompletion(done); });
    EXPECT_TRUE(bound.success);
    EXPECT_EQ(login().getQQNickName(), PlatformRoutes::nicknameOf(service(), PlatformRoutes::kQQAccount));
    EXPECT_EQ(info().QQOpenID, PlatformRoutes::openIdOf(service(), PlatformRoutes::kQQAccount));
    // The stored expiry must parse back with the app's own pattern, which a re-login depends on to
    // work out the time left.
    EXPECT_TRUE(NSDateFormatter(TencentApiManager::kExpiryPattern)
                    .dateFromString(info().QQExpirationDate.value_or("")));
    EXPECT_EQ(info().accountType, 3);
    login().setQQNickName("before");
    // An HTML page where user information is expected: the binding still succeeds and the old
    // nickname stays.
    service().scriptNext("qq_platform", "/user/get_user_info",
                         ScriptedReply(200, "<html>oops</html>", "text/html"));
    auto junk = platformRoad([&](auto done) { login().bindQQWithCompletion(done); });
    EXPECT_TRUE(junk.success);
    EXPECT_EQ(login().getQQNickName(), "before");
}

TEST_F(LoginRoadsTest, secretsNeverReachTheLogOrTheCollector) {
    const std::string password = "a&b=c#d+e 中";
    dropEveryBase(kOwnPage);
    ownLogin("lyra", password);
    // The platform grants a token here, but the login with it is dropped at every base. That token
    // therefore appears in request addresses that get reported.
    dropEveryBase(kQQPage);
    auto failed = platformRoad([&](auto done) { login().loginQQWithCompletion(done); });
    EXPECT_FALSE(failed.success);
    // The failed login's token is read from the platform, as the newest one issued for the
    // account. This has to happen before the next QQ login, which adds a newer one.
    std::string failedToken = PlatformRoutes::tokensOf(service(), PlatformRoutes::kQQAccount).back();
    auto qq = platformRoad([&](auto done) { login().loginQQWithCompletion(done); });
    ASSERT_TRUE(qq.success);
    auto weibo = platformRoad([&](auto done) { login().loginWeiBoWithCompletion(done); });
    ASSERT_TRUE(weibo.success);
    // Three reports from the own login and three from the QQ login; the two logins that succeed
    // add none.
    ASSERT_TRUE(settle([&] { return collectedUrls().size() == 6; }));
    // The password is searched for raw, escaped and as its first part, the last to catch text that
    // was cut off at the "#".
    std::vector<std::string> secrets = {password,        platform::PercentEscapes::escape(password),
                                        "a&b=c",         failedToken,
                                        *info().QQToken, *info().WeiBoToken};
    std::string logs = logFile() + logText();
    // Proves that the log did record the login attempts; an empty log would pass the search for
    // secrets without showing anything.
    ASSERT_NE(logFile().find("进行登陆尝试"), std::string::npos);
    for (const auto& secret : secrets) {
        // An empty string is found at position 0 of any text, so an empty secret would make the
        // searches below meaningless.
        ASSERT_FALSE(secret.empty());
        EXPECT_EQ(logs.find(secret), std::string::npos) << secret;
        for (const auto& url : collectedUrls())
            EXPECT_EQ(url.find(secret), std::string::npos) << secret;
    }
    // The secret has to be replaced by the mask and not merely left out, so each report shows
    // which field was hidden.
    for (const auto& url : collectedUrls())
        EXPECT_TRUE(url.find("password=***") != std::string::npos ||
                    url.find("access_token=***") != std::string::npos)
            << url;
}

} // namespace
