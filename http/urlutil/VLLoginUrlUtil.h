#pragma once

#include "http/urlutil/VLBaseUrlUtil.h"

#include <string>
#include <vector>

// Builds the addresses of the login server (own account, QQ and Weibo
// logins, mobile registration and its SMS code), of the check and the
// logout on the main API host, and of the Weibo user information. Every
// value is percent-escaped, so that a password holding "&", "#" or "+"
// reaches the server as it was typed.
class VLLoginUrlUtil : public VLBaseUrlUtil {
public:
    static VLLoginUrlUtil& defaultManager();

    // The login server's base first, then the profile's fallback bases, in
    // the order the login road tries them.
    std::vector<std::string> loginHostURLs() const;

    std::string buildZuvoLoginURLString(const std::string& username, const std::string& password) const;
    std::string buildZuvoLoginURLWithHost(const std::string& host, const std::string& username,
                                          const std::string& password) const;
    std::string buildQQLoginURLString(const std::string& token, const std::string& expiresIn) const;
    std::string buildQQLoginWithHost(const std::string& host, const std::string& token,
                                     const std::string& expiresIn) const;
    // The user name is not part of the address.
    std::string buildWeiboLoginURLString(const std::string& token, const std::string& expiresIn,
                                         const std::string& uname) const;
    std::string buildWeiboLoginWithHost(const std::string& host, const std::string& token,
                                        const std::string& expiresIn, const std::string& uname) const;
    // The address Weibo returns an authorisation to: a page of the user-platform host.
    std::string weiboRedirectURI() const;
    std::string buildWeiboNameURLString(const std::string& token, const std::string& uid) const;
    std::string buildCheckLoginURLString(const std::string& uid, const std::string& sid) const;
    std::string buildLogoutURLString(const std::string& uid, const std::string& sid) const;
    std::string buildGetRegisterURLString(const std::string& mobile, const std::string& tm,
                                          const std::string& code, const std::string& nick,
                                          const std::string& password) const;
    std::string buildGetValidateCodeURLString(const std::string& mobile) const;
};
