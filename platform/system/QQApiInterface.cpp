/*
 * Turns a share request into a message for the QQ app and matches the answer that comes back. Both
 * public send calls differ only in the target name and meet in send(), which checks the
 * preconditions, opens a pending request, leaves the pictures in SdkExchange under its id and
 * opens the message. The answer arrives later through handleOpenURL, which settles the pending
 * request before the delegate hears it. The app id must be set before the first share, since it
 * goes into the message and into the scheme expected back.
 */
#include "platform/system/QQApiInterface.h"

#include "platform/system/PlatformApps.h"
#include "platform/system/SdkExchange.h"
#include "platform/system/SdkPendingRequest.h"
#include "platform/system/TencentOAuth.h"

namespace platform {

namespace {

std::string g_qqAppId;
SdkPendingRequest g_qqPending;

const char* kindName(QQApiObject::Kind kind) {
    switch (kind) {
    case QQApiObject::Kind::Audio:
        return "audio";
    case QQApiObject::Kind::Video:
        return "video";
    case QQApiObject::Kind::News:
        return "news";
    case QQApiObject::Kind::Image:
        return "image";
    }
    // Reached only by a value outside the enumeration; leaving out a default case lets compilers
    // warn when a new kind is not handled.
    return "";
}

} // namespace

QQApiSendResultCode QQApiInterface::sendReq(const SendMessageToQQReq& request) {
    return send(request, "qq");
}

QQApiSendResultCode QQApiInterface::SendReqToQZone(const SendMessageToQQReq& request) {
    return send(request, "qzone");
}

QQApiSendResultCode QQApiInterface::send(const SendMessageToQQReq& request, const char* target) {
    // The checks run in a fixed order and the first that fails names the result: with neither an
    // app id nor content the caller gets AppNotRegistered. Nothing is pending or stored until all
    // of them pass.
    if (g_qqAppId.empty())
        return QQApiSendResultCode::AppNotRegistered;
    if (!request.message)
        return QQApiSendResultCode::MessageContentNull;
    if (!isQQInstalled())
        return QQApiSendResultCode::QQNotInstalled;
    if (!isQQSupportApi())
        return QQApiSendResultCode::QQNotSupportApi;
    const QQApiObject& content = *request.message;
    // The same id marks the pending request, the message and the stored parts, which is what ties
    // the three together.
    std::string id = g_qqPending.begin("share");
    SdkMessage message{PlatformApps::kQQScheme,
                       "share",
                       {{"app_id", g_qqAppId},
                        {"id", id},
                        {"target", target},
                        {"kind", kindName(content.kind)},
                        {"url", content.url},
                        {"title", content.title},
                        {"description", content.description}}};
    // Optional fields are left out rather than sent empty, so their presence alone tells the
    // receiver that a value was given.
    if (!content.previewImageURL.empty())
        message.fields["preview_url"] = content.previewImageURL;
    if (content.targetContentType != 0)
        message.fields["content_target"] = std::to_string(content.targetContentType);
    SdkExchange::Parts parts;
    if (!content.previewImageData.empty())
        parts["preview"] = content.previewImageData;
    if (!content.data.empty())
        parts["image"] = content.data;
    // The pictures must be in place before the message is opened, because the receiver finds them
    // by the id the message carries. An entry is made even when there are none.
    SdkExchange::put(id, std::move(parts));
    // Success means only that the message was handed over; how the share ended comes through
    // handleOpenURL.
    return PlatformApps::open(message) ? QQApiSendResultCode::Success : QQApiSendResultCode::QQNotInstalled;
}

bool QQApiInterface::isQQInstalled() {
    return PlatformApps::isInstalled(PlatformApps::kQQScheme);
}

bool QQApiInterface::isQQSupportApi() {
    // An app that told no version counts as version 0 in this comparison.
    return isQQInstalled() &&
           PlatformApps::registeredVersion(PlatformApps::kQQScheme) >= TencentOAuth::kSupportedApiVersion;
}

bool QQApiInterface::handleOpenURL(const std::string& url,
                                   const std::shared_ptr<QQApiInterfaceDelegate>& delegate) {
    auto answer = SdkMessage::parse(url);
    // With app id "100" the answer is expected on "tencent100". A URL that does not parse or does
    // not settle the waiting share returns false, so the caller can offer it to another handler.
    if (!answer || !g_qqPending.settle(*answer, "tencent" + g_qqAppId))
        return false;
    // The share is settled and the URL counts as handled even without a delegate. A field missing
    // from the answer reaches the delegate as empty text.
    if (delegate)
        delegate->onResp({answer->field("result"), answer->field("error_description")});
    return true;
}

void QQApiInterface::setAppId(const std::string& appId) {
    g_qqAppId = appId;
}

void QQApiInterface::resetForTesting() {
    g_qqAppId.clear();
    g_qqPending.clear();
}

} // namespace platform
