#pragma once

#include <string>

namespace devservice {

class DevService;

// The login server (own account, QQ and Weibo logins, mobile registration
// and SMS codes) on the login host and its test and fallback hosts, and the
// session check and logout of the main API.
class LoginRoutes {
public:
    static constexpr const char* kSeededUserName = "lyra";
    static constexpr const char* kSeededPassword = "lyrano123";
    // A seeded user in no family, who founds one on the family road.
    static constexpr const char* kFounderUserName = "fern";
    static constexpr const char* kFounderUid = "10011";
    // Seeded users in no family who join the founder's: one comments on its
    // posts, the other applies later.
    static constexpr const char* kCommenterUserName = "reed";
    static constexpr const char* kCommenterName = "Reed";
    static constexpr const char* kApplicantUserName = "sage";
    static constexpr const char* kApplicantName = "Sage";

    // The phone's inbox under the login path: "?mobile=" answers the last
    // code sent to the number as {"status":0,"code":"..."} (status 1: none).
    static constexpr const char* kSmsInboxPage = "/sms_inbox.jsp";
    static constexpr const char* kLoginPath = "/US/2014/belto";

    static void install(DevService& service);

    // An own account that can log in; returns its uid.
    static std::string addAccount(DevService& service, const std::string& userName,
                                  const std::string& password);
    // The last code sent to the number, or "" when none was sent.
    static std::string lastSmsCode(DevService& service, const std::string& mobile);
    // Makes every code sent so far too old to register with.
    static void expireSmsCodes(DevService& service);
};

} // namespace devservice
