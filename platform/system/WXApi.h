#pragma once

#include "platform/system/SdkMessage.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace platform {

struct WXVideoObject {
    std::string videoUrl;
};
struct WXMusicObject {
    std::string musicUrl;
    std::optional<std::string> musicDataUrl;
};
struct WXWebpageObject {
    std::string webpageUrl;
};
struct WXImageObject {
    std::vector<uint8_t> imageData;
};
using WXMediaObject =
    std::variant<std::monostate, WXVideoObject, WXMusicObject, WXWebpageObject, WXImageObject>;

struct WXMediaMessage {
    std::string title;
    std::string description;
    // Empty: no thumbnail.
    std::vector<uint8_t> thumbData;
    WXMediaObject mediaObject;
};

enum WXScene { WXSceneSession = 0, WXSceneTimeline = 1 };

struct SendMessageToWXReq {
    bool bText = false;
    std::string text;
    WXMediaMessage message;
    int scene = WXSceneSession;
};

// The WeChat app's answer; errCode 0 is success.
struct BaseResp {
    static constexpr int WXSuccess = 0;
    static constexpr int WXErrCodeCommon = -1;
    static constexpr int WXErrCodeUserCancel = -2;

    int errCode = WXErrCodeCommon;
    std::string errStr;
};

class WXApiDelegate {
public:
    virtual ~WXApiDelegate() = default;
    // A request started from the WeChat app.
    virtual void onReq(const SdkMessage&) {}
    virtual void onResp(const BaseResp&) {}
};

// This app's side of WeChat: registration, the install checks, sending a
// message to a chat or the timeline, and the answer that comes back on the
// app id's scheme. Main thread.
class WXApi {
public:
    // The oldest interface version of the WeChat app that takes our messages.
    static constexpr int kSupportedApiVersion = 2;

    static bool registerApp(const std::string& appId);
    static const std::string& registeredAppId();
    static bool isWXAppInstalled();
    static bool isWXAppSupportApi();

    // Opens the WeChat app with the message; false when it is not installed
    // or the app is not registered.
    static bool sendReq(const SendMessageToWXReq& request);
    // True when the URL answers the waiting request; the delegate then hears it.
    static bool handleOpenURL(const std::string& url, const std::shared_ptr<WXApiDelegate>& delegate);

    static void resetForTesting();
};

} // namespace platform
