/*
 * Carries authorisations and posts to the Weibo app and turns its answers into responses for the
 * delegate. The app key, the pending request and the caller's userInfo are state shared by the
 * whole file: sending fills the last two, and handleOpenURL settles the request and hands the
 * userInfo back. registerApp has to come first, because sendRequest refuses an empty key.
 */
#include "platform/system/WeiboSDK.h"

#include "platform/foundation/Json.h"
#include "platform/system/PlatformApps.h"
#include "platform/system/SdkExchange.h"
#include "platform/system/SdkPendingRequest.h"
#include "platform/ui/UIApplication.h"

namespace platform {

namespace {

std::string g_weiboAppKey;
SdkPendingRequest g_weiboPending;
// Kept here until the answer comes, since handleOpenURL reads it from this variable and not from
// the URL. Each new request that is begun overwrites it.
nlohmann::json g_requestUserInfo;

// Built on each call, so it follows the latest registered key: key "123" gives "wb123".
std::string appScheme() {
    return "wb" + g_weiboAppKey;
}

} // namespace

bool WeiboSDK::registerApp(const std::string& appKey) {
    g_weiboAppKey = appKey;
    return !g_weiboAppKey.empty();
}

const std::string& WeiboSDK::registeredAppKey() {
    return g_weiboAppKey;
}

bool WeiboSDK::isWeiboAppInstalled() {
    return PlatformApps::isInstalled(PlatformApps::kWeiboScheme);
}

bool WeiboSDK::sendRequest(const WBBaseRequest& request) {
    if (g_weiboAppKey.empty())
        return false;
    if (auto* authorisation = std::get_if<WBAuthorizeRequest>(&request))
        return authorize(*authorisation);
    return sendMessage(std::get<WBSendMessageToWeiboRequest>(request));
}

bool WeiboSDK::authorize(const WBAuthorizeRequest& request) {
    // The request is begun before the install check because the failure answer below also needs an
    // id to be matched by.
    std::string id = g_weiboPending.begin("authorize");
    g_requestUserInfo = request.userInfo;
    if (!isWeiboAppInstalled()) {
        // Nobody to ask: the answer comes back without a token.
        PlatformApps::openLater(
            {appScheme(),
             "authorize",
             {{"id", id}, {"status_code", std::to_string(WeiboSDKResponseStatusCodeSentFail)}}});
        // False says that the Weibo app was not opened. The failure answer is already queued for
        // this app's own scheme under the same id.
        return false;
    }
    return PlatformApps::open({PlatformApps::kWeiboScheme,
                               "authorize",
                               {{"app_key", g_weiboAppKey},
                                {"id", id},
                                {"redirect_uri", request.redirectURI},
                                {"scope", request.scope},
                                {"user_info", Json::dump(request.userInfo)}}});
}

bool WeiboSDK::sendMessage(const WBSendMessageToWeiboRequest& request) {
    // Checked before a request is begun, unlike in authorize: a post without the app leaves the
    // pending request and its userInfo as they were, and no answer is queued.
    if (!isWeiboAppInstalled()) {
        if (request.shouldOpenWeiboAppInstallPageIfNotInstalled)
            UIApplication::sharedApplication().openURL(kInstallPageUrl);
        return false;
    }
    std::string id = g_weiboPending.begin("message");
    g_requestUserInfo = request.userInfo;
    SdkExchange::Parts parts;
    if (request.message.imageObject && !request.message.imageObject->imageData.empty())
        parts["image"] = request.message.imageObject->imageData;
    // The picture goes by way of the exchange, not in the message fields, and has to be stored
    // before the app is opened.
    SdkExchange::put(id, std::move(parts));
    return PlatformApps::open({PlatformApps::kWeiboScheme,
                               "message",
                               {{"app_key", g_weiboAppKey}, {"id", id}, {"text", request.message.text}}});
}

bool WeiboSDK::handleOpenURL(const std::string& url, const std::shared_ptr<WeiboSDKDelegate>& delegate) {
    auto answer = SdkMessage::parse(url);
    if (!answer)
        return false;
    std::string action = answer->action;
    if (!g_weiboPending.settle(*answer, appScheme()))
        return false;
    WBBaseResponse response;
    response.kind =
        action == "authorize" ? WBBaseResponse::Kind::Authorize : WBBaseResponse::Kind::SendMessage;
    // A missing or unreadable status is a failed request, never a success.
    response.statusCode =
        static_cast<int>(answer->integerField("status_code").value_or(WeiboSDKResponseStatusCodeSentFail));
    // Only fields that came are copied, so userInfo stays an empty object when none did, and
    // callers can test for a key.
    for (const char* key : {"access_token", "uid", "expires_in"})
        if (answer->has(key))
            response.userInfo[key] = answer->field(key);
    response.requestUserInfo = g_requestUserInfo;
    if (delegate)
        delegate->didReceiveWeiboResponse(response);
    return true;
}

void WeiboSDK::resetForTesting() {
    g_weiboAppKey.clear();
    g_weiboPending.clear();
    g_requestUserInfo = nullptr;
}

} // namespace platform
