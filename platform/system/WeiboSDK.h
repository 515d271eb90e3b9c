#pragma once

#include "platform/system/SdkMessage.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace platform {

struct WBAuthorizeRequest {
    std::string redirectURI;
    std::string scope;
    // Handed back with the answer.
    nlohmann::json userInfo;
};

struct WBImageObject {
    std::vector<uint8_t> imageData;
};

struct WBMessageObject {
    std::string text;
    std::optional<WBImageObject> imageObject;
};

struct WBSendMessageToWeiboRequest {
    WBMessageObject message;
    bool shouldOpenWeiboAppInstallPageIfNotInstalled = false;
    nlohmann::json userInfo;
};

using WBBaseRequest = std::variant<WBAuthorizeRequest, WBSendMessageToWeiboRequest>;

enum WeiboSDKResponseStatusCode {
    WeiboSDKResponseStatusCodeSuccess = 0,
    WeiboSDKResponseStatusCodeUserCancel = -1,
    WeiboSDKResponseStatusCodeSentFail = -2,
    WeiboSDKResponseStatusCodeAuthDeny = -3,
};

// The Weibo app's answer to an authorisation or a post. userInfo holds
// "access_token", "uid" and "expires_in" as texts when they came.
struct WBBaseResponse {
    enum class Kind { Authorize, SendMessage };
    Kind kind = Kind::Authorize;
    int statusCode = WeiboSDKResponseStatusCodeSentFail;
    nlohmann::json userInfo = nlohmann::json::object();
    nlohmann::json requestUserInfo;
};

class WeiboSDKDelegate {
public:
    virtual ~WeiboSDKDelegate() = default;
    virtual void didReceiveWeiboRequest(const SdkMessage&) {}
    virtual void didReceiveWeiboResponse(const WBBaseResponse&) {}
};

// This app's side of Weibo: registration, the install check, the requests
// to the Weibo app and its answers on "wb" + the app key. Without the Weibo
// app an authorisation answers on a later turn with no token, and a post may
// open the app's install page. Main thread.
class WeiboSDK {
public:
    static constexpr const char* kInstallPageUrl = "https://weibo.invalid/app/install";

    static bool registerApp(const std::string& appKey);
    static const std::string& registeredAppKey();
    static bool isWeiboAppInstalled();
    static bool sendRequest(const WBBaseRequest& request);
    // True when the URL answers the waiting request; the delegate then hears it.
    static bool handleOpenURL(const std::string& url, const std::shared_ptr<WeiboSDKDelegate>& delegate);

    static void resetForTesting();

private:
    static bool authorize(const WBAuthorizeRequest& request);
    static bool sendMessage(const WBSendMessageToWeiboRequest& request);
};

} // namespace platform
