/*
 * Serves login, registration and SMS codes from the state database, with the same pages under four
 * login roles, and the session check and logout under two API roles. Password login, platform
 * login and registration meet in two helpers: newAccount writes the rows a user needs, and the
 * longer loginReply opens a session and gathers the profile. Registration depends on an earlier
 * smsCode call, whose tm names the stored code. Handlers keep no state of their own; what one
 * request leaves for the next is in the tables.
 */
#include "devservice/server/LoginRoutes.h"

#include "devservice/server/DevService.h"
#include "devservice/server/PlatformRoutes.h"
#include "devservice/server/RouteStore.h"
#include "devservice/server/community/CommunityStore.h"

#include <openssl/rand.h>

#include <regex>

namespace devservice {

namespace {

// Handed over with each loginStore call, so each statement must bear repetition: tables are made
// only if absent, and seeds give way to rows already there. sms_codes is keyed by tm, not by
// number, so one number can have several codes at once. sent is a Julian day, as julianday writes
// it.
const char* const kLoginSchema = R"(
CREATE TABLE IF NOT EXISTS accounts (username TEXT PRIMARY KEY, password TEXT NOT NULL, uid TEXT NOT NULL,
                                     mobile TEXT, platform TEXT);
INSERT OR IGNORE INTO accounts (username, password, uid) VALUES ('lyra', 'lyrano123', '10001');
-- In no family, to found one.
INSERT OR IGNORE INTO users (uid, nickname) VALUES ('10011', 'Fern');
INSERT OR IGNORE INTO accounts (username, password, uid) VALUES ('fern', 'lyrano123', '10011');
-- In no family either: they join the family fern founds.
INSERT OR IGNORE INTO users (uid, nickname) VALUES ('10012', 'Reed'), ('10013', 'Sage');
INSERT OR IGNORE INTO accounts (username, password, uid) VALUES ('reed', 'lyrano123', '10012'),
    ('sage', 'lyrano123', '10013');
-- A staff account: its login name is on the profile's "staff_login_names".
INSERT OR IGNORE INTO users (uid, nickname) VALUES ('10009', 'Lin');
INSERT OR IGNORE INTO accounts (username, password, uid) VALUES ('ops_lin', 'lyrano-ops', '10009');
CREATE TABLE IF NOT EXISTS sms_codes (tm TEXT PRIMARY KEY, mobile TEXT NOT NULL, code TEXT NOT NULL,
                                      sent REAL NOT NULL);
)";

const char* const kLoginRoles[] = {"login", "login_test", "login_fallback_1", "login_fallback_2"};
// A code counts for ten minutes; a number gets at most five a day.
constexpr const char* kCodeLifetime = "10 minutes";
// Counted over the last 24 hours, not by calendar day: with five rows in that span the sixth
// request is refused. A successful registration deletes the number's rows and so its count.
constexpr int kCodesPerDay = 5;

RouteStore loginStore(DevService& service) {
    return RouteStore(service.state(), kLoginSchema);
}

// A missing parameter and an empty one look the same to the callers.
std::string loginParam(const httplib::Request& request, const char* name) {
    return request.has_param(name) ? request.get_param_value(name) : std::string();
}

void loginReply(httplib::Response& response, const nlohmann::json& body) {
    response.set_content(body.dump(), "application/json");
}

// The code goes into the JSON body only; the HTTP status is not touched, so even a refusal arrives
// as an ordinary reply.
void status(httplib::Response& response, int code, const std::string& message) {
    loginReply(response, {{"status", code}, {"msg", message}});
}

// count must not exceed 16, the size of the buffer. The result stays text, so leading zeros
// survive.
std::string randomDigits(int count) {
    unsigned char bytes[16] = {};
    RAND_bytes(bytes, count);
    std::string digits;
    for (int i = 0; i < count; ++i)
        digits += static_cast<char>('0' + bytes[i] % 10);
    return digits;
}

// The whole text must match: eleven digits from 13 to 19 onwards, with no country prefix or
// blanks.
bool isMobile(const std::string& mobile) {
    return std::regex_match(mobile, std::regex("1[3-9][0-9]{9}"));
}

// 2 to 16 letters, digits or Chinese characters.
bool isNick(const std::string& nick) {
    // The pattern works on UTF-8 bytes, and a Chinese character is one group of three, so the
    // limits count characters: "晚风" is six bytes but counts as two and passes, while a single
    // character fails.
    static const std::regex form("([A-Za-z0-9]|[\xE4-\xE9][\x80-\xBF][\x80-\xBF]){2,16}");
    return std::regex_match(nick, form);
}

bool isPassword(const std::string& password) {
    // Any printable character but the blank, so that "&", "#" or "+" must arrive as typed.
    return std::regex_match(password, std::regex("[!-~]{6,16}"));
}

// The levels and picture the community shows of the user everywhere else
// (rank lists, home pages, comments, live rooms), so the user's own screens
// agree with them.
struct OwnLook {
    std::string richLevel, hotLevel, pic;
};

OwnLook ownLook(DevService& service, const std::string& uid) {
    CommunityStore store(service.state());
    // ?1 is the uid bound to the query; the level is "1" where the query finds nothing.
    return {store.scalar("SELECT " + CommunityStore::richLevelSql("?1"), {uid}, "1"),
            store.scalar("SELECT " + CommunityStore::hotLevelSql("?1"), {uid}, "1"),
            store.userPicture(service, uid)};
}

// The particulars the user's own information screen shows, as texts, from
// the profile the community keeps: gender "男" or "女", the region's number,
// the sign's name and the birthday as a day ("yyyy-MM-dd").
struct OwnParticulars {
    std::string gender, address, region = "0", sign, birthday, signature;
};

OwnParticulars ownParticulars(DevService& service, const std::string& uid) {
    static const char* const kSigns[] = {"白羊座", "金牛座", "双子座", "巨蟹座", "狮子座", "处女座",
                                         "天秤座", "天蝎座", "射手座", "魔羯座", "水瓶座", "双鱼座"};
    CommunityStore store(service.state());
    // The columns are read by position below, so their order must stay in step with row[0] to
    // row[5]. The birthday is in Unix seconds and is turned into a UTC day: 86400 gives
    // "1970-01-02", and 0 gives an empty text.
    const auto rows = store.query("SELECT gender, address, region, constellation, "
                                  "CASE WHEN birthday > 0 THEN strftime('%Y-%m-%d', birthday, 'unixepoch') "
                                  "ELSE '' END, signature FROM profiles WHERE uid = ?",
                                  {uid});
    OwnParticulars own;
    // Without a profile the region is still "0" and the other texts are empty.
    if (rows.empty())
        return own;
    const auto& row = rows[0];
    own.gender = row[0] == "1" ? "男" : row[0] == "2" ? "女" : "";
    own.address = row[1];
    own.region = row[2].empty() ? "0" : row[2];
    // Signs count from 1, so 1 is the first name and 12 the last. Text that is no number becomes
    // 0, which like 13 yields an empty sign instead of reading outside the array.
    const long sign = std::atol(row[3].c_str());
    own.sign = sign >= 1 && sign <= 12 ? kSigns[sign - 1] : "";
    own.birthday = row[4];
    own.signature = row[5];
    return own;
}

// The reply of a successful login: a new session and the account's profile.
nlohmann::json loginReply(DevService& service, const std::string& uid, const std::string& first) {
    // A user without a row still gets a name, such as "user10001" for uid 10001.
    std::string nick =
        loginStore(service).scalar("SELECT nickname FROM users WHERE uid = ?", {uid}, "user" + uid);
    const OwnLook look = ownLook(service, uid);
    const OwnParticulars own = ownParticulars(service, uid);
    // Building this object opens the session, so call it only once a login is accepted. The keys
    // go to the client as they are spelled here, and both first-login keys carry the same value.
    return {{"result", "succ"},
            {"uid", uid},
            {"sid", service.state().openSession(uid)},
            {"name", "u" + uid},
            {"nickName", nick},
            {"richLevel", look.richLevel},
            {"hotLevel", look.hotLevel},
            {"pic", look.pic},
            {"gender", own.gender},
            {"address", own.address},
            {"FAMILYID", own.region},
            {"constellaion", own.sign},
            {"birthday", own.birthday},
            {"signature", own.signature},
            {"lev", "1"},
            {"vip_lev", "0"},
            {"vip_type", "0"},
            {"dcinfo", ""},
            {"vip_expire", ""},
            {"next_avail_date", ""},
            {"mp3", "1"},
            {"ape", "0"},
            {"mkv", "0"},
            {"multi_dev", "0"},
            {"multi_devir", "0"},
            {"isFrist", first},
            {"sFrist", first}};
}

// userName must not be taken, since it is the key of accounts. An empty nick makes the userName
// the nickname too. The account, the user and the profile share the uid that is returned.
std::string newAccount(DevService& service, const std::string& userName, const std::string& password,
                       const std::string& mobile, const std::string& nick) {
    auto accounts = loginStore(service);
    // A uid no seeded user has yet, so a new account never takes over another's profile.
    long long next = 20000 + std::stoll(accounts.scalar("SELECT COUNT(*) FROM accounts", {}, "0"));
    while (!accounts.scalar("SELECT uid FROM users WHERE uid = ?", {std::to_string(next)}).empty())
        ++next;
    std::string uid = std::to_string(next);
    accounts.execute("INSERT INTO accounts (username, password, uid, mobile) VALUES (?, ?, ?, ?)",
                     {userName, password, uid, mobile});
    accounts.execute("INSERT OR IGNORE INTO users (uid, nickname) VALUES (?, ?)",
                     {uid, nick.empty() ? userName : nick});
    // The community knows the new user too: others can write to, follow and
    // find it, and its profile edits have a row to change.
    accounts.execute("INSERT OR IGNORE INTO profiles (uid, nickname, gender, birthday, address, signature, "
                     "constellation, region, headpic, coins, level, password, phone, restricted) "
                     "VALUES (?, ?, 0, 0, '', '', 0, 0, '', 0, 1, '', ?, 0)",
                     {uid, nick.empty() ? userName : nick, mobile});
    return uid;
}

void ownLogin(DevService& service, const httplib::Request& request, httplib::Response& response) {
    auto rows = loginStore(service).query("SELECT uid FROM accounts WHERE username = ? AND password = ?",
                                          {loginParam(request, "username"), loginParam(request, "password")});
    // A device name with a blank is refused even with the right password, and gets the same answer
    // as a wrong one; a missing device name passes. The message is sent percent-encoded.
    if (loginParam(request, "dev_name").find(' ') != std::string::npos || rows.empty())
        return loginReply(
            response, {{"result", "fail"},
                       {"msg", "%E7%94%A8%E6%88%B7%E5%90%8D%E6%88%96%E5%AF%86%E7%A0%81%E9%94%99%E8%AF%AF"}});
    loginReply(response, loginReply(service, rows[0][0], "0"));
}

// Takes exactly the platform's tokens that were issued to this app and are
// still valid; logs in the user the platform account is bound to, or makes
// and binds a new one.
void platformLogin(DevService& service, const std::string& platform, const char* appKey,
                   const httplib::Request& request, httplib::Response& response) {
    std::string appId = loginParam(request, "app_id");
    PlatformRoutes::Grant grant;
    // The type must fit the page, so a "weibo" request to the QQ page fails before its token is
    // looked up. grant is used only after tokenGrant has succeeded.
    if (loginParam(request, "type") != platform || appId != service.effectiveProfile().constant(appKey) ||
        !PlatformRoutes::tokenGrant(service, platform, appId, loginParam(request, "access_token"), &grant))
        return loginReply(response, {{"result", "fail"}, {"msg", "bad token"}});
    std::string uid = grant.boundUid;
    bool first = uid.empty();
    if (first) {
        // The platform prefix keeps equal open ids of two platforms apart, since "qq:5" and
        // "weibo:5" are different user names. The binding must follow, or the next login would
        // find no boundUid and try to make the account again.
        uid = newAccount(service, platform + ":" + grant.openId, "", "", grant.nickname);
        PlatformRoutes::bind(service, platform, grant.openId, uid);
    }
    loginReply(response, loginReply(service, uid, first ? "1" : "0"));
}

// Statuses of the registration: 1 bad number, 3 code expired, 4 wrong code,
// 7 no nick, 9 bad nick, 10 bad password, 14 number registered.
void registration(DevService& service, const httplib::Request& request, httplib::Response& response) {
    std::string mobile = loginParam(request, "mobile"), nick = loginParam(request, "nick");
    std::string password = loginParam(request, "password");
    auto accounts = loginStore(service);
    if (!isMobile(mobile))
        return status(response, 1, "bad mobile");
    if (!accounts.query("SELECT 1 FROM accounts WHERE mobile = ?", {mobile}).empty())
        return status(response, 14, "registered");
    // The age is judged in SQL and comes back as text: for a code sent at 12:00, "1" at 12:09 and
    // "0" at 12:11. The number must match as well as tm, so a code sent to one phone cannot
    // register another.
    auto sent = accounts.query("SELECT code, sent > julianday('now', '-" + std::string(kCodeLifetime) +
                                   "') FROM sms_codes WHERE tm = ? AND mobile = ?",
                               {loginParam(request, "tm"), mobile});
    // The code is compared before its age, so a wrong code gets 4 even when it is also too old.
    // The later refusals leave the row in place, and the client can correct nick or password and
    // send the same code again.
    if (sent.empty() || sent[0][0] != loginParam(request, "code"))
        return status(response, 4, "wrong code");
    if (sent[0][1] != "1")
        return status(response, 3, "code expired");
    if (nick.empty())
        return status(response, 7, "no nick");
    if (!isNick(nick))
        return status(response, 9, "bad nick");
    if (!isPassword(password))
        return status(response, 10, "bad password");
    // The number becomes the user name, so the new user logs in with it on the password page.
    // Removing all codes of the number also removes older ones that were never used.
    std::string uid = newAccount(service, mobile, password, mobile, nick);
    accounts.execute("DELETE FROM sms_codes WHERE mobile = ?", {mobile});
    loginReply(response, {{"status", 200}, {"msg", "ok"}, {"uid", uid}});
}

// Statuses of an SMS code: 1 bad number, 4 number registered, 7 daily limit.
void smsCode(DevService& service, bool forBinding, const httplib::Request& request,
             httplib::Response& response) {
    std::string mobile = loginParam(request, "mobile");
    auto codes = loginStore(service);
    if (!isMobile(mobile))
        return status(response, 1, "bad mobile");
    // Only the registration page turns away a number that has an account; the binding page skips
    // this check.
    if (!forBinding && !codes.query("SELECT 1 FROM accounts WHERE mobile = ?", {mobile}).empty())
        return status(response, 4, "registered");
    if (std::stoi(codes.scalar(
            "SELECT COUNT(*) FROM sms_codes WHERE mobile = ? AND sent > julianday('now', '-1 day')", {mobile},
            "0")) >= kCodesPerDay)
        return status(response, 7, "limit");
    // tm goes back in "msg" and must be returned with the registration, while the code itself
    // stays out of the reply.
    std::string tm = randomDigits(12);
    codes.execute("INSERT INTO sms_codes (tm, mobile, code, sent) VALUES (?, ?, ?, julianday('now'))",
                  {tm, mobile, randomDigits(6)});
    status(response, 200, tm);
}

} // namespace

void LoginRoutes::install(DevService& service) {
    for (const char* role : kLoginRoles) {
        // The helper refers to the loop's role and is used only within the same turn of the loop.
        // The handlers outlive it, so they capture the service alone.
        auto add = [&](const char* page,
                       std::function<void(const httplib::Request&, httplib::Response&)> handler) {
            service.addRoute({role, std::string(kLoginPath) + page, std::move(handler)});
        };
        add("/login_zv_2014.jsp",
            [&service](const auto& request, auto& response) { ownLogin(service, request, response); });
        add("/login_by_qq.jsp", [&service](const auto& request, auto& response) {
            platformLogin(service, "qq", "qq_app_id", request, response);
        });
        add("/login_by_weibo.jsp", [&service](const auto& request, auto& response) {
            platformLogin(service, "weibo", "weibo_app_key", request, response);
        });
        add("/sign_mobile.jsp",
            [&service](const auto& request, auto& response) { registration(service, request, response); });
        add("/send_sms.jsp",
            [&service](const auto& request, auto& response) { smsCode(service, false, request, response); });
        add("/bind_send_sms.jsp",
            [&service](const auto& request, auto& response) { smsCode(service, true, request, response); });
        // No real service has this: it stands for the phone the codes are sent
        // to, so that a road can read its code as the person reads the SMS.
        add(kSmsInboxPage, [&service](const auto& request, auto& response) {
            std::string code = lastSmsCode(service, loginParam(request, "mobile"));
            loginReply(response, {{"status", code.empty() ? 1 : 0}, {"code", code}});
        });
    }
    // The session check itself happens before any route: a dead session gets 1002.
    for (const char* role : {"api", "api_test"}) {
        service.addRoute({role, "/nvl/mobile/CheckLogin",
                          [](const httplib::Request& request, httplib::Response& response) {
                              if (loginParam(request, "uid").empty() || loginParam(request, "sid").empty())
                                  return status(response, 1002, "login expired");
                              loginReply(response, {{"status", 0}});
                          }});
        service.addRoute({role, "/nvl/mobile/LogOut",
                          [&service](const httplib::Request& request, httplib::Response& response) {
                              // Goes by the uid; the sid is not read here.
                              service.state().endSessions(loginParam(request, "uid"));
                              loginReply(response, {{"status", 0}});
                          }});
    }
}

// The account has no mobile number, and its nickname is the user name.
std::string LoginRoutes::addAccount(DevService& service, const std::string& userName,
                                    const std::string& password) {
    return newAccount(service, userName, password, "", "");
}

// Returns the newest code whatever its age, so an expired one can come back too; a number without
// codes gives an empty text.
std::string LoginRoutes::lastSmsCode(DevService& service, const std::string& mobile) {
    return loginStore(service).scalar(
        "SELECT code FROM sms_codes WHERE mobile = ? ORDER BY sent DESC LIMIT 1", {mobile});
}

void LoginRoutes::expireSmsCodes(DevService& service) {
    // One hour is past the ten minutes but within the day, so the codes expire and still count
    // towards the five. All rows get the same time, so the newest can no longer be told from the
    // others.
    loginStore(service).execute("UPDATE sms_codes SET sent = julianday('now', '-1 hour')");
}

} // namespace devservice
