/*
 * Sends text or media to the WeChat app as a message of text fields, while picture bytes travel
 * beside it through SdkExchange under the same request id. The registered app id and the pending
 * request are state shared by the whole file: sendReq begins a request, and handleOpenURL settles
 * it before any delegate is told. registerApp has to come first, because sendReq gives up while
 * the app id is empty.
 */
#include "platform/system/WXApi.h"

#include "platform/system/PlatformApps.h"
#include "platform/system/SdkExchange.h"
#include "platform/system/SdkPendingRequest.h"

#include <algorithm>
#include <cctype>

namespace platform {

namespace {

std::string g_wxAppId;
SdkPendingRequest g_wxPending;

// Visitor for the media variant. It writes through references to sendReq's locals, so it must not
// outlive that call. A message without media takes the monostate overload and goes out with no
// "media" field.
struct MediaFields {
    SdkMessage& message;
    SdkExchange::Parts& parts;

    void operator()(const std::monostate&) const {}
    void operator()(const WXVideoObject& video) const {
        message.fields["media"] = "video";
        message.fields["url"] = video.videoUrl;
    }
    void operator()(const WXMusicObject& music) const {
        message.fields["media"] = "music";
        message.fields["url"] = music.musicUrl;
        if (music.musicDataUrl)
            message.fields["data_url"] = *music.musicDataUrl;
    }
    void operator()(const WXWebpageObject& page) const {
        message.fields["media"] = "webpage";
        message.fields["url"] = page.webpageUrl;
    }
    void operator()(const WXImageObject& image) const {
        message.fields["media"] = "image";
        if (!image.imageData.empty())
            parts["image"] = image.imageData;
    }
};

} // namespace

bool WXApi::registerApp(const std::string& appId) {
    g_wxAppId = appId;
    // The id is kept in lower case because it is also the scheme the answer comes back on: "WXab1"
    // is stored as "wxab1". The lambda takes unsigned char because std::tolower is undefined for
    // negative values.
    std::transform(g_wxAppId.begin(), g_wxAppId.end(), g_wxAppId.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return !g_wxAppId.empty();
}

const std::string& WXApi::registeredAppId() {
    return g_wxAppId;
}

bool WXApi::isWXAppInstalled() {
    return PlatformApps::isInstalled(PlatformApps::kWeChatScheme);
}

bool WXApi::isWXAppSupportApi() {
    return isWXAppInstalled() &&
           PlatformApps::registeredVersion(PlatformApps::kWeChatScheme) >= kSupportedApiVersion;
}

bool WXApi::sendReq(const SendMessageToWXReq& request) {
    if (g_wxAppId.empty() || !isWXAppInstalled())
        return false;
    SdkMessage message{PlatformApps::kWeChatScheme, "send", {}};
    std::string id = g_wxPending.begin("send");
    message.fields = {{"appid", g_wxAppId}, {"id", id}, {"scene", std::to_string(request.scene)}};
    SdkExchange::Parts parts;
    if (request.bText) {
        message.fields["text"] = request.text;
    } else {
        message.fields["title"] = request.message.title;
        message.fields["description"] = request.message.description;
        if (!request.message.thumbData.empty())
            parts["thumb"] = request.message.thumbData;
        std::visit(MediaFields{message, parts}, request.message.mediaObject);
    }
    // The parts are stored before the app is opened, so they are already there under this id when
    // the message arrives.
    SdkExchange::put(id, std::move(parts));
    return PlatformApps::open(message);
}

bool WXApi::handleOpenURL(const std::string& url, const std::shared_ptr<WXApiDelegate>& delegate) {
    auto answer = SdkMessage::parse(url);
    // An answer that does not settle the pending request returns here, before the delegate is
    // involved.
    if (!answer || !g_wxPending.settle(*answer, g_wxAppId))
        return false;
    BaseResp response;
    // A missing or unreadable code is a failure, never a success.
    response.errCode = static_cast<int>(answer->integerField("errcode").value_or(BaseResp::WXErrCodeCommon));
    response.errStr = answer->field("errstr");
    if (delegate)
        delegate->onResp(response);
    return true;
}

void WXApi::resetForTesting() {
    g_wxAppId.clear();
    g_wxPending.clear();
}

} // namespace platform
