/*
 * Plays the QQ and Weibo side of signing in, backed by tables of accounts, tokens and posts in the
 * service's state. An authorise handler checks the app, looks up the account and stores a new
 * token through issue. Later calls present that token, and tokenGrant turns it back into the
 * account it belongs to, or refuses it. The handlers share nothing but these tables, so a token
 * must be issued before the other endpoints accept it. The remaining functions change or read the
 * same rows directly.
 */
#include "devservice/server/PlatformRoutes.h"

#include "devservice/server/DevService.h"
#include "devservice/server/RouteStore.h"

#include <openssl/rand.h>

namespace devservice {

namespace {

// The script can be run again on a filled state: existing tables stay, and INSERT OR IGNORE skips
// accounts whose platform and account are already there, so a bound_uid changed by bind is kept.
// The open_id, not the account name, links accounts to tokens and posts.
const char* const kPlatformSchema = R"(
CREATE TABLE IF NOT EXISTS platform_accounts (platform TEXT NOT NULL, account TEXT NOT NULL, open_id TEXT NOT NULL,
                                              nickname TEXT NOT NULL, bound_uid TEXT NOT NULL DEFAULT '',
                                              PRIMARY KEY (platform, account));
INSERT OR IGNORE INTO platform_accounts VALUES ('qq', 'qq_lyra', 'A7F3C2D1E0B94C5DA1B2C3D4E5F60718', '莉拉QQ', '10001');
INSERT OR IGNORE INTO platform_accounts VALUES ('qq', 'qq_new', '0C1D2E3F40516273849AABBCCDDEEFF0', '新来的QQ', '');
INSERT OR IGNORE INTO platform_accounts VALUES ('weibo', 'wb_lyra', '5612003481', '莉拉的微博', '10001');
INSERT OR IGNORE INTO platform_accounts VALUES ('weibo', 'wb_new', '5612009977', '刚来的微博', '');
CREATE TABLE IF NOT EXISTS platform_tokens (token TEXT PRIMARY KEY, platform TEXT NOT NULL, app_id TEXT NOT NULL,
                                            open_id TEXT NOT NULL, expires REAL NOT NULL,
                                            revoked INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS weibo_posts (id INTEGER PRIMARY KEY, open_id TEXT NOT NULL, token TEXT NOT NULL,
                                        status TEXT NOT NULL);
)";

// Ninety days, as the platforms grant.
constexpr long long kTokenSeconds = 7776000;

RouteStore platformStore(DevService& service) {
    return RouteStore(service.state(), kPlatformSchema);
}

// A missing parameter and an empty one look the same to the handlers, which refuse both where a
// value is needed.
std::string platformParam(const httplib::Request& request, const char* name) {
    return request.has_param(name) ? request.get_param_value(name) : std::string();
}

void platformReply(httplib::Response& response, const nlohmann::json& body) {
    response.set_content(body.dump(), "application/json");
}

// The platforms' refusal: HTTP 400 with "error" and "error_code".
void refuse(httplib::Response& response, const char* error, int code) {
    response.status = 400;
    platformReply(response, {{"error", error}, {"error_code", code}});
}

std::string newToken() {
    unsigned char bytes[16] = {};
    RAND_bytes(bytes, sizeof(bytes));
    static const char* hex = "0123456789abcdef";
    std::string token;
    // The high half of each byte goes first, so 0xA7 appends "a" and then "7"; sixteen bytes give
    // 32 digits.
    for (unsigned char byte : bytes) {
        token += hex[byte >> 4];
        token += hex[byte & 15];
    }
    return token;
}

// Issues a token of the signed-in account for the app; false when the account is unknown.
bool issue(DevService& service, const std::string& platform, const std::string& appId,
           const std::string& account, std::string* token, std::string* openId) {
    auto accounts = platformStore(service);
    *openId = accounts.scalar("SELECT open_id FROM platform_accounts WHERE platform = ? AND account = ?",
                              {platform, account});
    // Leaving here keeps unknown accounts from getting a token row. The platform is part of the
    // lookup, so a Weibo account name is unknown to QQ.
    if (openId->empty())
        return false;
    *token = newToken();
    // The modifier reads "+7776000 seconds", which is 90 * 86400. The expiry is stored as a Julian
    // day number, the form tokenGrant compares with the current time.
    accounts.execute("INSERT INTO platform_tokens (token, platform, app_id, open_id, expires) "
                     "VALUES (?, ?, ?, ?, julianday('now', '+" +
                         std::to_string(kTokenSeconds) + " seconds'))",
                     {*token, platform, appId, *openId});
    return true;
}

void qqAuthorize(DevService& service, const httplib::Request& request, httplib::Response& response) {
    std::string appId = platformParam(request, "app_id"), token, openId;
    // The app is checked before issue runs, so a refused client leaves no token behind.
    if (appId != service.effectiveProfile().constant("qq_app_id"))
        return refuse(response, "invalid_client", 100008);
    if (!issue(service, "qq", appId, platformParam(request, "account"), &token, &openId))
        return refuse(response, "invalid_account", 100013);
    platformReply(response, {{"access_token", token}, {"openid", openId}, {"expires_in", kTokenSeconds}});
}

void qqUserInfo(DevService& service, const httplib::Request& request, httplib::Response& response) {
    PlatformRoutes::Grant grant;
    // The grant is filled only when tokenGrant succeeds, so the openid comparison must stay
    // second. A valid token sent with another account's openid gets the same refusal as an invalid
    // one.
    if (!PlatformRoutes::tokenGrant(service, "qq", platformParam(request, "oauth_consumer_key"),
                                    platformParam(request, "access_token"), &grant) ||
        grant.openId != platformParam(request, "openid"))
        return refuse(response, "invalid_token", 100014);
    platformReply(response, {{"ret", 0}, {"msg", ""}, {"nickname", grant.nickname}, {"gender", "女"}});
}

// Weibo sign-in compares the request's redirect_uri with this text exactly, so a different host,
// port or trailing slash is a mismatch.
std::string redirectUri(DevService& service) {
    return service.baseUrl("user_platform") + PlatformRoutes::kWeiboRedirectPath;
}

void weiboAuthorize(DevService& service, const httplib::Request& request, httplib::Response& response) {
    std::string appKey = platformParam(request, "client_id"), token, uid;
    if (appKey != service.effectiveProfile().constant("weibo_app_key"))
        return refuse(response, "invalid_client", 21324);
    if (platformParam(request, "redirect_uri") != redirectUri(service))
        return refuse(response, "redirect_uri_mismatch", 21322);
    // For Weibo the open_id is handed out under the name "uid", and users/show expects that value
    // back.
    if (!issue(service, "weibo", appKey, platformParam(request, "account"), &token, &uid))
        return refuse(response, "invalid_user", 21321);
    platformReply(response, {{"access_token", token}, {"uid", uid}, {"expires_in", kTokenSeconds}});
}

// Checks the token for both Weibo API handlers, taking the app key from the profile since these
// requests are not asked for one. On false the refusal is already written, so the caller must
// return without touching the response.
bool weiboGrant(DevService& service, const httplib::Request& request, httplib::Response& response,
                PlatformRoutes::Grant* grant) {
    std::string key = service.effectiveProfile().constant("weibo_app_key");
    if (PlatformRoutes::tokenGrant(service, "weibo", key, platformParam(request, "access_token"), grant))
        return true;
    refuse(response, "expired_token", 21327);
    return false;
}

void weiboUpdate(DevService& service, const httplib::Request& request, httplib::Response& response) {
    PlatformRoutes::Grant grant;
    if (!weiboGrant(service, request, response, &grant))
        return;
    std::string status = platformParam(request, "status");
    // An empty status is turned away before the insert, so weibo_posts holds only posts with text.
    if (status.empty())
        return refuse(response, "content_is_null", 20008);
    auto posts = platformStore(service);
    posts.execute("INSERT INTO weibo_posts (open_id, token, status) VALUES (?, ?, ?)",
                  {grant.openId, platformParam(request, "access_token"), status});
    platformReply(response, {{"id", std::stoll(posts.scalar("SELECT MAX(id) FROM weibo_posts", {}, "0"))},
                             {"text", status},
                             {"user", {{"id", grant.openId}, {"name", grant.nickname}}}});
}

void weiboUserShow(DevService& service, const httplib::Request& request, httplib::Response& response) {
    PlatformRoutes::Grant grant;
    if (!weiboGrant(service, request, response, &grant))
        return;
    // The uid picks the account to show and need not be the token's own; the token only has to be
    // valid.
    std::string name =
        platformStore(service).scalar("SELECT nickname FROM platform_accounts WHERE platform = 'weibo' AND "
                                      "open_id = ?",
                                      {platformParam(request, "uid")});
    if (name.empty())
        return refuse(response, "user_does_not_exists", 20003);
    platformReply(response, {{"id", platformParam(request, "uid")}, {"name", name}, {"screen_name", name}});
}

} // namespace

void PlatformRoutes::install(DevService& service) {
    // Each route keeps its own copy of the handler but only a reference to the service, which must
    // outlive the routes.
    auto add = [&service](const char* role, const char* path, auto handler) {
        service.addRoute(
            {role, path, [&service, handler](const httplib::Request& request, httplib::Response& response) {
                 handler(service, request, response);
             }});
    };
    add("qq_platform", "/oauth2.0/authorize", qqAuthorize);
    add("qq_platform", "/user/get_user_info", qqUserInfo);
    add("weibo_platform", "/oauth2/authorize", weiboAuthorize);
    add("weibo_api", "/2/statuses/update.json", weiboUpdate);
    add("weibo_api", "/2/users/show.json", weiboUserShow);
}

bool PlatformRoutes::tokenGrant(DevService& service, const std::string& platform, const std::string& appId,
                                const std::string& token, Grant* grant) {
    // Stops before the query when either value is empty, so a missing parameter or an unset app
    // key cannot match a row. The grant is left untouched on every false return.
    if (token.empty() || appId.empty())
        return false;
    // The account is read at the time of the check, so a bind made after a token was issued shows
    // in that token's next grant. A token counts as expired from the very moment its expiry is
    // reached.
    auto rows = platformStore(service).query(
        "SELECT a.open_id, a.nickname, a.bound_uid FROM platform_tokens t JOIN platform_accounts a "
        "ON a.platform = t.platform AND a.open_id = t.open_id "
        "WHERE t.token = ? AND t.platform = ? AND t.app_id = ? AND t.revoked = 0 AND t.expires > "
        "julianday('now')",
        {token, platform, appId});
    if (rows.empty())
        return false;
    *grant = {rows[0][0], rows[0][1], rows[0][2]};
    return true;
}

void PlatformRoutes::bind(DevService& service, const std::string& platform, const std::string& openId,
                          const std::string& uid) {
    // Replaces an earlier binding, and an empty uid removes it. An openId that matches no account
    // changes nothing.
    platformStore(service).execute(
        "UPDATE platform_accounts SET bound_uid = ? WHERE platform = ? AND open_id = ?",
        {uid, platform, openId});
}

void PlatformRoutes::expireTokens(DevService& service) {
    // Moves the expiry of every stored token one minute into the past; tokens issued afterwards
    // get their full lifetime.
    platformStore(service).execute("UPDATE platform_tokens SET expires = julianday('now', '-1 minute')");
}

void PlatformRoutes::revokeToken(DevService& service, const std::string& token) {
    // The row stays with its flag set, so tokensOf still lists the token while tokenGrant refuses
    // it.
    platformStore(service).execute("UPDATE platform_tokens SET revoked = 1 WHERE token = ?", {token});
}

std::vector<std::string> PlatformRoutes::tokensOf(DevService& service, const std::string& account) {
    std::vector<std::string> tokens;
    // Rows come in the order the tokens were stored, with expired and revoked ones included.
    for (const auto& row : platformStore(service).query(
             "SELECT t.token FROM platform_tokens t JOIN platform_accounts a ON a.platform = t.platform AND "
             "a.open_id = t.open_id WHERE a.account = ? ORDER BY t.rowid",
             {account}))
        tokens.push_back(row[0]);
    return tokens;
}

std::vector<std::pair<std::string, std::string>> PlatformRoutes::weiboPosts(DevService& service) {
    std::vector<std::pair<std::string, std::string>> posts;
    for (const auto& row : platformStore(service).query("SELECT status, token FROM weibo_posts ORDER BY id"))
        posts.emplace_back(row[0], row[1]);
    return posts;
}

std::string PlatformRoutes::nicknameOf(DevService& service, const std::string& account) {
    // Looks up by account name alone although the table's key also holds the platform. This works
    // because the seeded names differ between QQ and Weibo; openIdOf relies on the same.
    return platformStore(service).scalar("SELECT nickname FROM platform_accounts WHERE account = ?",
                                         {account});
}

std::string PlatformRoutes::openIdOf(DevService& service, const std::string& account) {
    return platformStore(service).scalar("SELECT open_id FROM platform_accounts WHERE account = ?",
                                         {account});
}

} // namespace devservice
