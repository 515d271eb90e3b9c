/*
 * Covers the login record, a value filled from server replies and converted to and from a stored
 * dictionary, and the process-wide manager that owns one. The manager adds the guest identity,
 * balances with observers, persistence and the count of consecutive login days. Its server calls
 * go through installable callbacks; the fakes here answer before returning, so effects can be
 * checked on the next line. The fixture resets the manager around each of its tests, while the
 * callbacks, the clock and the notification observer are cleared or restored by the tests that set
 * them.
 */
#include "base/account/LoginManager.h"
#include "base/Tools/VLKeyChainItemWrapper.h"
#include "base/account/LoginDataInfo.h"
#include "base/db/ConfigDBManager.h"
#include "platform/foundation/NSDate.h"
#include "platform/foundation/NSDateFormatter.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/system/Keychain.h"
#include "platform/system/PrivateFile.h"

#include <cstdlib>
#include <ctime>

#include <gtest/gtest.h>

namespace {

TEST(LoginDataInfo, freshRecordStoresEveryKeyButNeverThePassword) {
    LoginDataInfo info;
    EXPECT_EQ(info.familyID, "0");
    EXPECT_EQ(info.uid, "");
    EXPECT_FALSE(info.isFirst);
    auto stored = info.toDictionary();
    for (const char* key : {"AccountType", "uid", "sid", "pic", "FAMILYID", "kQCNumber", "accessToken",
                            "userName", "QQToken", "WeiBoNickName", "multi_devir"})
        EXPECT_TRUE(stored.contains(key)) << key;
    // These never enter the dictionary. The password goes to the keychain instead, so a load has
    // to join two sources to rebuild the typed credentials.
    for (const char* key : {"password", "isFrist", "shellValueNumber"})
        EXPECT_FALSE(stored.contains(key)) << key;
}

TEST(LoginDataInfo, loginRepliesFillTheProfile) {
    LoginDataInfo info;
    // The flag arrives as the text "1" or "0" under the key "isFrist", and that spelling must
    // match the reply. FAMILYID is absent, so the family keeps its initial "0".
    info.parseWithResponseData(nlohmann::json::parse(R"({"uid":"7","sid":"s","isFrist":"1","pic":"p"})"));
    EXPECT_EQ(info.uid, "7");
    EXPECT_EQ(info.familyID, "0");
    EXPECT_TRUE(info.isFirst);
    // An optional field that was never received stays without a value, and its key is then left
    // out of the stored dictionary.
    EXPECT_FALSE(info.nickName.has_value());
    EXPECT_FALSE(info.toDictionary().contains("nickName"));
    info.parseWithResponseData(nlohmann::json::parse(R"({"uid":"7"})"));
    EXPECT_TRUE(info.isFirst) << "a reply without isFrist leaves it";
    info.parseWithResponseData(nlohmann::json::parse(R"({"isFrist":"0","FAMILYID":"12"})"));
    EXPECT_FALSE(info.isFirst);
    EXPECT_EQ(info.familyID, "12");
}

TEST(LoginDataInfo, storedObjectsRoundTripWithoutShellsAndKeepAbsentTokens) {
    LoginDataInfo info;
    info.uid = "7";
    info.qcValueNumber = 25;
    info.shellValueNumber = 7;
    info.accessToken = "tok";
    info.QQToken = "qq";
    // Shells are not stored, so the 7 above is lost and the new record shows 0.
    LoginDataInfo back;
    back.parseWithDBData(info.toDictionary());
    EXPECT_EQ(back.qcValueNumber, 25);
    EXPECT_EQ(back.shellValueNumber, 0);
    EXPECT_EQ(back.QQToken, "qq");
    auto withoutTokens = info.toDictionary();
    // The two tokens treat a missing key differently: accessToken keeps the value already in the
    // record, while QQToken loses its value. Loading into a used record is therefore not the same
    // as loading into a new one.
    withoutTokens.erase("accessToken");
    withoutTokens.erase("QQToken");
    back.parseWithDBData(withoutTokens);
    EXPECT_EQ(back.accessToken, "tok");
    EXPECT_FALSE(back.QQToken.has_value());
}

TEST(LoginDataInfo, clearKeepsOnlyTheTypedCredentialsWhenAsked) {
    LoginDataInfo info;
    info.userName = "lyra";
    info.password = "pw";
    info.uid = "7";
    info.QQToken = "qq";
    // Passing true spares the user name and password only. QQToken becomes an empty string here,
    // not an absent value as it does after reading a dictionary without it.
    info.clear(true);
    EXPECT_EQ(info.userName, "lyra");
    EXPECT_EQ(info.password, "pw");
    EXPECT_EQ(info.uid, "");
    EXPECT_EQ(info.QQToken, "");
    info.clear(false);
    EXPECT_EQ(info.userName, "");
}

// The manager is one shared object, so it is reset on both sides of a test; otherwise a uid,
// balance or success flag would carry over into the next one.
class LoginManagerTest : public ::testing::Test {
protected:
    void SetUp() override { LoginManager::defaultManager().resetForTesting(); }
    void TearDown() override { LoginManager::defaultManager().resetForTesting(); }
    LoginManager& login() { return LoginManager::defaultManager(); }
};

TEST_F(LoginManagerTest, guestIdentityAnswersForTheUserWhileItsFlagIsSet) {
    login().loginDataInfo().uid = "7";
    login().loginDataInfo().sid = "s";
    EXPECT_TRUE(login().isLogin());
    login().setAnonyUserUID("g1");
    login().setAnonyUserSID("gs");
    // The flag switches getUID and getSID to the guest values and makes isLogin false although the
    // record still holds "7" and "s". Logout clears both the flag and the record, so the user's
    // uid does not reappear.
    login().setIsAnonyUser(true);
    EXPECT_EQ(login().getUID(), "g1");
    EXPECT_EQ(login().getSID(), "gs");
    EXPECT_FALSE(login().isLogin());
    login().logout();
    EXPECT_EQ(login().getUID(), "");
    EXPECT_FALSE(login().isAnonyUser());
}

TEST_F(LoginManagerTest, logoutKeepsTheTypedNameInStoreButNoPassword) {
    auto& info = login().loginDataInfo();
    info.uid = "7";
    info.sid = "s";
    info.userName = "lyra";
    info.password = "pa55";
    login().addQCCount(5);
    login().subQCCount(2);
    EXPECT_EQ(login().qcCount(), 3);
    // Logout clears the uid and sid but keeps the typed name and password. The name goes into the
    // stored account text; the password must not show up there.
    login().logout();
    std::string stored = ConfigDBManager::sharedManager()->loginAccountInfo();
    EXPECT_NE(stored.find("lyra"), std::string::npos);
    EXPECT_EQ(stored.find("pa55"), std::string::npos);
    // Emptying the memory first means the name can come only from the stored text and the password
    // only from the keychain. Without a uid and sid the result still counts as logged out.
    login().resetForTesting();
    login().loadLoginInfoFromDB();
    EXPECT_EQ(login().loginDataInfo().userName, "lyra");
    EXPECT_EQ(login().loginDataInfo().password, "pa55");
    EXPECT_FALSE(login().isLogin());
    // The keychain item holds it, sealed, beside the device identifier.
    auto item = platform::PrivateFile::read(platform::Keychain::pathForService("Lyrano_CREDENTIALS"));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->find("pa55"), std::string::npos);
    // The counter is taken just before a save with nothing changed, so any extra keychain write
    // shows as a difference.
    uint64_t writes = platform::Keychain::writeCount();
    login().saveLoginInfoToDB();
    EXPECT_EQ(platform::Keychain::writeCount(), writes) << "an unchanged password is not written again";
}

TEST_F(LoginManagerTest, consecutiveLoginDaysCountOnlyUnbrokenDays) {
    const auto& config = ConfigDBManager::sharedManager();
    config->setContinuousLoginTimes(0);
    // Days are the local zone's: the process's own, left as it is, since the
    // settings' formatter keeps the zone it was made in for the whole process.
    const double march1 =
        NSDateFormatter("yyyy-MM-dd HH:mm:ss").dateFromString("2026-03-01 00:30:00")->timeIntervalSince1970();
    struct Step {
        double at;
        int64_t expected;
    };
    // Days are counted by calendar date, not by elapsed time. The third step comes only 23 h 40
    // min after the first yet counts as day 2, and the fourth comes 24 h 20 min after the third
    // and still continues the run. Skipping a date starts again at 1.
    const Step steps[] = {
        {march1, 1},                // first login
        {march1 + 20 * 3600, 1},    // later the same day
        {march1 + 86400 - 1200, 2}, // next day, 00:10
        {march1 + 2 * 86400, 3},    // the day after
        {march1 + 4 * 86400, 1},    // a day missed
    };
    // The order matters: each call also stores its own time as the last login, and the next step
    // is judged against that.
    for (const auto& step : steps) {
        NSDate::setNowSourceForTesting([&step] { return step.at; });
        login().saveOtherInfo();
        EXPECT_EQ(config->continuousLoginTimes(), step.expected) << step.at;
        EXPECT_EQ(config->lastLoginDate()->timeIntervalSince1970(), step.at);
    }
    // The clock source refers to the loop variable, so it must be removed before anything asks for
    // the time again.
    NSDate::setNowSourceForTesting(nullptr);
}

TEST_F(LoginManagerTest, balanceObserversHearTheCurrentValueAndEveryWrite) {
    std::vector<std::pair<int64_t, int64_t>> coins;
    std::vector<int64_t> shells;
    // Only the address is used, as the key under which the observers are later removed.
    int owner = 0;
    login().setQCCount(4);
    // Registering calls the observer at once with the current balance as both old and new, which
    // yields {4, 4}. Then 4 + 3 gives 7, and 7 - 10 gives -3 with no stop at zero. Writing -3
    // again is still reported, as {-3, -3}.
    login().addQCChangedObserver(&owner, [&](int64_t old, int64_t now) { coins.emplace_back(old, now); });
    login().addShellChangedObserver(&owner, [&](int64_t, int64_t now) { shells.push_back(now); });
    login().addQCCount(3);
    login().subQCCount(10);
    login().setQCCount(-3);
    login().addShellCount(2);
    EXPECT_EQ(coins, (std::vector<std::pair<int64_t, int64_t>>{{4, 4}, {4, 7}, {7, -3}, {-3, -3}}));
    EXPECT_EQ(shells, (std::vector<int64_t>{0, 2}));
    login().removeQCChangedObserver(&owner);
    login().removeShellChangedObserver(&owner);
    login().setQCCount(1);
    EXPECT_EQ(coins.size(), 4u);
}

TEST_F(LoginManagerTest, balanceQueryRunsUntilOneSucceedsAndReadsMinusOneAsZero) {
    std::vector<std::string> asked;
    std::optional<nlohmann::json> answer;
    // Records who was asked for and replies at once with the current answer; an empty answer
    // stands for a failed query. Both locals are captured by reference, so the fetcher has to be
    // cleared before the test returns.
    LoginManager::setRemainAssetFetcher([&](const std::string& uid, const std::string& sid, auto done) {
        asked.push_back(uid + "/" + sid);
        done(answer);
    });
    EXPECT_EQ(login().getQCCount(), 0);
    EXPECT_TRUE(asked.empty()) << "nobody logged in";

    login().loginDataInfo().uid = "7";
    login().loginDataInfo().sid = "s";
    std::vector<int64_t> coins;
    int owner = 0;
    login().addQCChangedObserver(&owner, [&](int64_t, int64_t now) { coins.push_back(now); });
    EXPECT_EQ(login().getQCCount(), 0);
    // The first 0 comes from registering the observer, the second from the failed query.
    EXPECT_EQ(coins, (std::vector<int64_t>{0, 0})) << "a failure with no coins tells the observers again";
    EXPECT_FALSE(login().isFetchQCValueSuccess());

    // A coin balance sent as text is accepted, and a shell balance of -1 reads as 0. One reply
    // fills both balances, so asking for shells also brings the coins to 120.
    answer = nlohmann::json::parse(R"({"status":0,"msg":{"cuse":"120","cubk":-1}})");
    EXPECT_EQ(login().getShellCount(), 0);
    EXPECT_EQ(login().qcCount(), 120);
    EXPECT_TRUE(login().isFetchQCValueSuccess());
    answer = nlohmann::json::parse(R"({"status":0,"msg":{"cuse":5,"cubk":5}})");
    EXPECT_EQ(login().getQCCount(), 120) << "no second query once one succeeded";
    // One entry is the failed query and one the successful one; the call without a login and the
    // call after the success added none.
    EXPECT_EQ(asked, (std::vector<std::string>{"7/s", "7/s"}));

    login().setQCCount(9);
    answer.reset();
    login().fetchRemainQCValue();
    EXPECT_EQ(login().qcCount(), 9) << "a failure leaves a balance it has";
    LoginManager::setRemainAssetFetcher(nullptr);
}

TEST_F(LoginManagerTest, largePictureAndItsNotification) {
    int changes = 0;
    int owner = 0;
    NSNotificationCenter::defaultCenter().addObserver(&owner, "vlNotificationLoginUserHeadPicChanged",
                                                      [&](const NSNotification&) { ++changes; });
    // A name ending in "s.jpg", in any case, loses the s and gets a lower-case ".jpg". Other
    // endings stay as they are, and so does a bare "s.jpg", which has nothing before the s.
    struct Case {
        const char* pic;
        const char* large;
    };
    const Case cases[] = {{"http://p/as.jpg", "http://p/a.jpg"},
                          {"http://p/aS.JPG", "http://p/a.jpg"},
                          {"http://p/a.png", "http://p/a.png"},
                          {"", ""},
                          {"s.jpg", "s.jpg"}};
    for (const auto& c : cases) {
        login().setPicUrl(c.pic);
        EXPECT_EQ(login().getPicUrl(), c.large) << c.pic;
    }
    // Each of the five writes posts a notification, including the one that sets an empty address.
    EXPECT_EQ(changes, 5);
    NSNotificationCenter::defaultCenter().removeObserver(&owner);
}

TEST_F(LoginManagerTest, bindingsAndFirstLoginsByAccountType) {
    login().BindQQ("qt", "qo", "2026-01-01 00:00:00 GMT+8");
    login().BindWeiBo("wt", "3600");
    login().setQQNickName("qn");
    EXPECT_TRUE(login().isBindQQ());
    EXPECT_TRUE(login().isBindWeiBo());
    // Clearing a binding makes isBindQQ false but leaves the nickname and open ID in the record,
    // so neither of them can be used to tell whether an account is bound.
    login().clearBindQQ();
    login().clearBindWeiBo();
    EXPECT_FALSE(login().isBindQQ());
    EXPECT_FALSE(login().isBindWeiBo());
    EXPECT_EQ(login().getQQNickName(), "qn");
    EXPECT_EQ(login().loginDataInfo().QQOpenID, "qo");
    login().loginDataInfo().isFirst = true;
    for (int64_t type : {0, 1, 2, 3}) {
        login().setAccountType(type);
        // The record's first-login mark counts only for account types 1 and 2; types 0 and 3
        // answer false although isFirst is set.
        EXPECT_EQ(login().isFirstTimeLogin(), type == 1 || type == 2) << type;
    }
}

TEST_F(LoginManagerTest, aSucceededBalanceQueryIsNotRepeatedAfterANewLogin) {
    int queries = 0;
    LoginManager::setRemainAssetFetcher([&](const std::string&, const std::string&, auto reply) {
        ++queries;
        reply(nlohmann::json::parse(R"({"status":0,"msg":{"cuse":3,"cubk":4}})"));
    });
    login().loginDataInfo().uid = "7";
    login().loginDataInfo().sid = "s";
    EXPECT_EQ(login().getQCCount(), 3);
    // The success mark outlives a logout. After the second login both getters answer without
    // asking the fetcher, so the count stays at 1.
    login().logout();
    login().loginDataInfo().uid = "8";
    login().loginDataInfo().sid = "t";
    login().getQCCount();
    login().getShellCount();
    EXPECT_EQ(queries, 1);
    LoginManager::setRemainAssetFetcher(nullptr);
}

TEST_F(LoginManagerTest, theCollectorsReplyDecidesWhetherReportsGoOn) {
    std::optional<nlohmann::json> reply;
    std::vector<std::string> sent;
    // The setter hands back the sender it replaces, which lets the test put that one back at the
    // end.
    auto installed = LoginManager::setLoginErrorFeedbackSender(
        [&](const std::string& url, LoginManager::FeedbackReply onReply) {
            sent.push_back(url);
            onReply(reply);
        });
    struct Step {
        std::optional<const char*> reply;
        bool goesOn;
    };
    // Reporting goes on only if the reply has a true continue_send_log, and the number 1 counts as
    // true. No reply, or a reply without the key, switches it off.
    const Step steps[] = {{R"({"continue_send_log":true})", true},
                          {R"({"continue_send_log":false})", false},
                          {std::nullopt, false},
                          {R"({"continue_send_log":1})", true},
                          {R"({"status":0})", false}};
    for (const auto& step : steps) {
        // The sender reads this variable by reference while the next call runs, so it has to be
        // set first.
        reply = step.reply ? std::optional(nlohmann::json::parse(*step.reply)) : std::nullopt;
        login().sendLoginErrorFeedbackWithUrlString("http://x/?a=1");
        EXPECT_EQ(login().isSendLoginErrorFeedback(), step.goesOn) << step.reply.value_or("no reply");
    }
    // The call itself does not consult the flag: all five reports went out although the second and
    // third replies had switched it off.
    EXPECT_EQ(sent.size(), 5u);
    LoginManager::setLoginErrorFeedbackSender(installed);
}

TEST_F(LoginManagerTest, roadsWithoutAnInstalledServerDoNothing) {
    LoginManager::setLoginRoads(nullptr);
    int calls = 0;
    login().loginByZuvoAccount("a", "b", [&](bool, const auto&, const auto&) { ++calls; });
    login().loginQQWithCompletion([&](bool, const auto&) { ++calls; });
    login().bindWeiBoWithCompletion([&](bool, const auto&) { ++calls; });
    login().userReLogin();
    // With no roads installed the completions are not called at all, not even with a failure, so a
    // caller must not wait for one.
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(login().loginIndex(), -1);
}

} // namespace
