#pragma once

#include <functional>
#include <optional>
#include <string>

// The login manager's operations that send requests or open the platforms'
// apps: the own-account, QQ and Weibo logins, the bindings and the daily
// re-login. The screens' layer implements them and installs one at start.
class ILoginRoads {
public:
    // (success, message, first-login flag); the flag is always none on the own road.
    using ZuvoCompletion = std::function<void(bool success, const std::optional<std::string>& message,
                                              const std::optional<std::string>& firstFlag)>;
    // (success, value): the reply's "sFrist" on success, none or an error text on failure.
    using PlatformCompletion = std::function<void(bool success, const std::optional<std::string>& value)>;

    virtual ~ILoginRoads() = default;

    virtual void loginByZuvoAccount(const std::string& name, const std::string& password,
                                    ZuvoCompletion completion) = 0;
    virtual void loginQQWithCompletion(PlatformCompletion completion) = 0;
    virtual void bindQQWithCompletion(PlatformCompletion completion) = 0;
    virtual void loginWeiBoWithCompletion(PlatformCompletion completion) = 0;
    virtual void bindWeiBoWithCompletion(PlatformCompletion completion) = 0;
    virtual void checkQQLoginInZuVoSing(const std::string& token, const std::string& expiresIn,
                                        const std::string& uname, PlatformCompletion completion) = 0;
    virtual void checkWeiBoLoginInZuVoSing(const std::string& token, const std::string& expiresIn,
                                           const std::string& uname, PlatformCompletion completion) = 0;
    virtual void userReLogin() = 0;
};
