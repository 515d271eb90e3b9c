#pragma once

#include "platform/system/SdkMessage.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// What a QQ share carries: an audio, video or news (link) object with its
// preview by URL or by data, or an image object with its data.
struct QQApiObject {
    enum class Kind { Audio, Video, News, Image };
    static constexpr int kNewsTarget = 3;

    Kind kind = Kind::News;
    std::string url;
    std::string title;
    std::string description;
    std::string previewImageURL;
    std::vector<uint8_t> previewImageData;
    // The picture of an image object.
    std::vector<uint8_t> data;
    // For a news object: the kind of page it points at.
    int targetContentType = 0;
};

struct SendMessageToQQReq {
    // Nothing: the request carries no content and shares nothing.
    std::optional<QQApiObject> message;
};

enum class QQApiSendResultCode {
    Success = 0,
    QQNotInstalled,
    QQNotSupportApi,
    MessageContentNull,
    AppNotRegistered
};

// The QQ app's answer to a share: result "0" is success.
struct QQBaseResp {
    std::string result;
    std::string errorDescription;
};

class QQApiInterfaceDelegate {
public:
    virtual ~QQApiInterfaceDelegate() = default;
    virtual void onReq(const SdkMessage&) {}
    virtual void onResp(const QQBaseResp&) {}
    virtual void isOnlineResponse(const SdkMessage&) {}
};

// Shares to a QQ chat or to Qzone through the QQ app; the answer comes back
// on "tencent" + the app id of the login session. Main thread.
class QQApiInterface {
public:
    static QQApiSendResultCode sendReq(const SendMessageToQQReq& request);
    static QQApiSendResultCode SendReqToQZone(const SendMessageToQQReq& request);
    static bool isQQInstalled();
    static bool isQQSupportApi();
    // True when the URL answers the waiting share; the delegate then hears it.
    static bool handleOpenURL(const std::string& url,
                              const std::shared_ptr<QQApiInterfaceDelegate>& delegate);

    // Set by the login session made with the app id.
    static void setAppId(const std::string& appId);
    static void resetForTesting();

private:
    static QQApiSendResultCode send(const SendMessageToQQReq& request, const char* target);
};

} // namespace platform
