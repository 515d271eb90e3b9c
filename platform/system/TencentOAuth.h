#pragma once

#include "platform/foundation/NSDate.h"
#include "platform/system/SdkPendingRequest.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// QQ's answer to an open-API call: the return code, the reply as JSON when
// it is JSON, and the reply's text.
struct APIResponse {
    int retCode = -1;
    std::optional<nlohmann::json> jsonResponse;
    std::string message;
};

class TencentSessionDelegate {
public:
    virtual ~TencentSessionDelegate() = default;
    virtual void tencentDidLogin() {}
    virtual void tencentDidNotLogin(bool /*cancelled*/) {}
    virtual void tencentDidNotNetWork() {}
    virtual void tencentDidLogout() {}
    virtual void getUserInfoResponse(const APIResponse&) {}
};

// The QQ login session of this app: authorisation in the QQ app, then the
// token, open id and expiry it handed back, and the user information from
// QQ's open API. The answer of the QQ app comes back on "tencent" + app id.
// Main thread.
class TencentOAuth {
public:
    // The oldest interface version of the QQ app that takes our requests.
    static constexpr int kSupportedApiVersion = 2;

    TencentOAuth(std::string appId, std::weak_ptr<TencentSessionDelegate> delegate);
    ~TencentOAuth();
    TencentOAuth(const TencentOAuth&) = delete;
    TencentOAuth& operator=(const TencentOAuth&) = delete;

    // Opens the QQ app to ask for the permissions; without the QQ app the
    // session answers "did not log in" on a later turn and this returns false.
    bool authorize(const std::vector<std::string>& permissions, bool inSafari);
    // Asks QQ's open API for the signed-in user; the answer reaches getUserInfoResponse.
    bool getUserInfo();

    const std::string& appId() const { return m_appId; }
    const std::string& accessToken() const { return m_accessToken; }
    const std::string& openId() const { return m_openId; }
    const std::optional<NSDate>& expirationDate() const { return m_expirationDate; }

    // Hands an answer of the QQ app to the session that waits for it.
    static bool HandleOpenURL(const std::string& url);
    // QQ's open API as this machine reaches it ("scheme://host:port").
    static void setOpenApiBase(std::string base);
    static const std::string& openApiBase();

private:
    bool handleAnswer(const SdkMessage& answer);
    std::string appScheme() const { return "tencent" + m_appId; }

    std::string m_appId;
    std::weak_ptr<TencentSessionDelegate> m_delegate;
    SdkPendingRequest m_pending;
    std::string m_accessToken;
    std::string m_openId;
    std::optional<NSDate> m_expirationDate;
};

} // namespace platform
