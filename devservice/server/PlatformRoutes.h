#pragma once

#include <string>
#include <vector>

namespace devservice {

class DevService;

// The platforms' own side: QQ and Weibo accounts (some bound to app users),
// their authorisation endpoints that issue tokens with an expiry for the
// registered app, QQ's user information and Weibo's open API (posting and
// the user's name). Tokens are checked everywhere, the app's platform logins
// included.
class PlatformRoutes {
public:
    // Seeded accounts: signed in on the simulators by default, and one new to the app.
    static constexpr const char* kQQAccount = "qq_lyra";
    static constexpr const char* kNewQQAccount = "qq_new";
    static constexpr const char* kWeiboAccount = "wb_lyra";
    static constexpr const char* kNewWeiboAccount = "wb_new";
    static constexpr const char* kWeiboRedirectPath = "/US/platform/weibo.jsp";

    struct Grant {
        std::string openId;
        std::string nickname;
        // The app user the account logs in as; "" while it has none.
        std::string boundUid;
    };

    static void install(DevService& service);

    // The platform account a valid token of the app belongs to; nothing when
    // the token is unknown, revoked, expired or issued to another app.
    static bool tokenGrant(DevService& service, const std::string& platform, const std::string& appId,
                           const std::string& token, Grant* grant);
    static void bind(DevService& service, const std::string& platform, const std::string& openId,
                     const std::string& uid);

    // For tests.
    static void expireTokens(DevService& service);
    static void revokeToken(DevService& service, const std::string& token);
    static std::vector<std::string> tokensOf(DevService& service, const std::string& account);
    // The texts posted to Weibo with the token that posted each, in order.
    static std::vector<std::pair<std::string, std::string>> weiboPosts(DevService& service);
    static std::string nicknameOf(DevService& service, const std::string& account);
    static std::string openIdOf(DevService& service, const std::string& account);
};

} // namespace devservice
