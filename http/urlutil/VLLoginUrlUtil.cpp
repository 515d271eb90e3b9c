/*
 * Composes login, registration, session-check and logout addresses as text and sends nothing
 * itself. The own-account, QQ and Weibo builders come in pairs: the short form takes
 * getBeltoLoginURL() as host and hands over to the WithHost form, which holds the actual format. A
 * caller can thus walk loginHostURLs() and build the same login for each host in turn. Fallback
 * hosts and app ids are read from the service profile at the time of the call.
 */
#include "http/urlutil/VLLoginUrlUtil.h"

#include "base/ServiceProfile.h"
#include "base/Tools/CAppInfo.h"
#include "base/category/NSStringExtended.h"
#include "platform/foundation/FormatString.h"

using platform::FormatString;

namespace {

// The login servers share one path on every host.
constexpr const char* kLoginPath = "/US/2014/belto";
// Role names looked up in the service profile. A role added here joins loginHostURLs() without
// further change, and is skipped while the profile gives it no host.
const char* const kFallbackRoles[] = {"login_fallback_1", "login_fallback_2"};

} // namespace

VLLoginUrlUtil& VLLoginUrlUtil::defaultManager() {
    static VLLoginUrlUtil util;
    return util;
}

// getBeltoLoginURL() is taken as returned, while a fallback's base gets kLoginPath appended here.
// Roles with an empty host are passed over, so the list holds one to three entries: with only
// login_fallback_2 configured, it is the main base followed by that fallback's base plus
// "/US/2014/belto".
std::vector<std::string> VLLoginUrlUtil::loginHostURLs() const {
    std::vector<std::string> hosts = {getBeltoLoginURL()};
    for (const char* role : kFallbackRoles)
        if (!ServiceProfile::current()->host(role).empty())
            hosts.push_back(ServiceProfile::current()->baseUrl(role) + kLoginPath);
    return hosts;
}

std::string VLLoginUrlUtil::buildZuvoLoginURLString(const std::string& username,
                                                    const std::string& password) const {
    return buildZuvoLoginURLWithHost(getBeltoLoginURL(), username, password);
}

// host is a base such as an entry of loginHostURLs(), without a closing slash because the format
// supplies it. Arguments fill the placeholders by position, so a new query field needs its value
// inserted at the same place in the list.
std::string VLLoginUrlUtil::buildZuvoLoginURLWithHost(const std::string& host, const std::string& username,
                                                      const std::string& password) const {
    return FormatString("%@/login_zv_2014.jsp?username=%@&password=%@&dev_name=%@&dev_id=%s", host,
                        stringEncode(username), stringEncode(password), stringEncode(deviceName()),
                        stringEncode(GetDeviceUUIDString()));
}

std::string VLLoginUrlUtil::buildQQLoginURLString(const std::string& token,
                                                  const std::string& expiresIn) const {
    return buildQQLoginWithHost(getBeltoLoginURL(), token, expiresIn);
}

// Mirrors the Weibo form below: the page, the type word and the profile constant behind app_id set
// the two apart, so a change to the shared token fields belongs in both.
std::string VLLoginUrlUtil::buildQQLoginWithHost(const std::string& host, const std::string& token,
                                                 const std::string& expiresIn) const {
    return FormatString("%@/login_by_qq.jsp?access_token=%@&expires_in=%@&type=qq&app_id=%@", host,
                        stringEncode(token), stringEncode(expiresIn),
                        stringEncode(ServiceProfile::current()->constant("qq_app_id")));
}

std::string VLLoginUrlUtil::buildWeiboLoginURLString(const std::string& token, const std::string& expiresIn,
                                                     const std::string& uname) const {
    return buildWeiboLoginWithHost(getBeltoLoginURL(), token, expiresIn, uname);
}

std::string VLLoginUrlUtil::buildWeiboLoginWithHost(const std::string& host, const std::string& token,
                                                    const std::string& expiresIn, const std::string&) const {
    return FormatString("%@/login_by_weibo.jsp?access_token=%@&expires_in=%@&type=weibo&app_id=%@", host,
                        stringEncode(token), stringEncode(expiresIn),
                        stringEncode(ServiceProfile::current()->constant("weibo_app_key")));
}

// Returned unescaped, as an address in its own right; it needs escaping before it can serve as the
// value of a query parameter.
std::string VLLoginUrlUtil::weiboRedirectURI() const {
    return ServiceProfile::current()->baseUrl("user_platform") + "/US/platform/weibo.jsp";
}

std::string VLLoginUrlUtil::buildWeiboNameURLString(const std::string& token, const std::string& uid) const {
    return FormatString("%@/2/users/show.json?access_token=%@&uid=%@",
                        ServiceProfile::current()->baseUrl("weibo_api"), stringEncode(token),
                        stringEncode(uid));
}

std::string VLLoginUrlUtil::buildCheckLoginURLString(const std::string& uid, const std::string& sid) const {
    return FormatString("%@/CheckLogin?uid=%@&sid=%@", getServiceHostURL(), stringEncode(uid),
                        stringEncode(sid));
}

std::string VLLoginUrlUtil::buildLogoutURLString(const std::string& uid, const std::string& sid) const {
    return FormatString("%@/LogOut?uid=%@&sid=%@", getServiceHostURL(), stringEncode(uid), stringEncode(sid));
}

std::string VLLoginUrlUtil::buildGetRegisterURLString(const std::string& mobile, const std::string& tm,
                                                      const std::string& code, const std::string& nick,
                                                      const std::string& password) const {
    return FormatString("%@/sign_mobile.jsp?mobile=%@&tm=%@&code=%@&nick=%@&password=%@", getBeltoLoginURL(),
                        stringEncode(mobile), stringEncode(tm), stringEncode(code), stringEncode(nick),
                        stringEncode(password));
}

std::string VLLoginUrlUtil::buildGetValidateCodeURLString(const std::string& mobile) const {
    return FormatString("%@/send_sms.jsp?mobile=%@", getBeltoLoginURL(), stringEncode(mobile));
}
