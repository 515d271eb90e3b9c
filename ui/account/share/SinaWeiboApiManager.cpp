/*
 * Starts Weibo logins, posts and nickname queries and later matches each answer to the completion
 * waiting for it. Work takes two roads: the Weibo app, which answers through
 * didReceiveWeiboResponse, and the open API, which answers through didFinishLoadingWithResult or
 * didFailWithError. App responses are told apart by whether they carry an access token, API
 * answers by the tag given to the request. Both roads share one slot for posts, so a background
 * post started while an in-app one is waiting replaces its completion.
 */
#include "ui/account/share/SinaWeiboApiManager.h"

#include "base/ServiceProfile.h"
#include "base/Tools/VLLog.h"
#include "base/category/NSJSONSerialization.h"
#include "http/urlutil/VLLoginUrlUtil.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/LogRedaction.h"
#include "platform/graphics/UIImage.h"

#include <utility>

// The object has to be owned by a shared_ptr, because the API requests take their delegate from
// weak_from_this, which yields nothing for an object that is not shared.
std::shared_ptr<SinaWeiboApiManager> SinaWeiboApiManager::defaultManager() {
    static auto manager = std::make_shared<SinaWeiboApiManager>();
    return manager;
}

void SinaWeiboApiManager::resetForTesting() {
    _loginCompletionBlock = nullptr;
    _shareCompletionBlock = nullptr;
    _nameCompletionBlick = nullptr;
}

// Adds the slash itself, so path is given without a leading one: "2/users/show.json" becomes the
// profile's weibo_api base, a slash and that path.
std::string SinaWeiboApiManager::apiUrl(const char* path) {
    return ServiceProfile::current()->baseUrl("weibo_api") + "/" + path;
}

// The outcome comes in didReceiveWeiboResponse, which calls the completion with true only if the
// response holds a token.
void SinaWeiboApiManager::loginByWeiBoWithCompletion(LoginCompletion completion) {
    platform::WBAuthorizeRequest request;
    request.redirectURI = VLLoginUrlUtil::defaultManager().weiboRedirectURI();
    request.scope = "all";
    request.userInfo = {{"SSO_From", "LoginViewController"},
                        {"Other_Info_1", 123},
                        {"Other_Info_2", {"obj1", "obj2"}},
                        {"Other_Info_3", {{"key1", "obj1"}, {"key2", "obj2"}}}};
    platform::WeiboSDK::sendRequest(request);
    _loginCompletionBlock = std::move(completion);
}

void SinaWeiboApiManager::shareWeiBoInAPPWithText(const std::string& text, const std::optional<std::string>&,
                                                  ShareCompletion completion) {
    postInApp(text, nullptr, std::move(completion));
}

void SinaWeiboApiManager::shareWeiBoInAPPWithText(const std::string& text, const std::optional<std::string>&,
                                                  const std::shared_ptr<UIImage>& image,
                                                  ShareCompletion completion) {
    postInApp(text, image, std::move(completion));
}

// Common end of both in-app shares. The token the callers receive stops there, and the result
// arrives in didReceiveWeiboResponse.
void SinaWeiboApiManager::postInApp(const std::string& text, const std::shared_ptr<UIImage>& image,
                                    ShareCompletion completion) {
    platform::WBSendMessageToWeiboRequest request;
    request.message.text = text;
    // With a null image the message keeps no image object and is text alone. A picture that can't
    // be encoded still gets an image object, with no bytes in it.
    if (image)
        request.message.imageObject =
            platform::WBImageObject{UIImageJPEGRepresentation(image, 1.0).value_or(std::vector<uint8_t>{})};
    VLLOG("跳转分享 text:%@", text);
    request.shouldOpenWeiboAppInstallPageIfNotInstalled = true;
    platform::WeiboSDK::sendRequest(request);
    _shareCompletionBlock = std::move(completion);
}

// Posts through the open API without leaving the app. A missing token does not stop the request
// here; it goes out with an empty one, and the outcome comes back under kShareTag.
void SinaWeiboApiManager::shareWeiBoInBackgroundWithText(const std::string& text,
                                                         const std::optional<std::string>& token,
                                                         ShareCompletion completion) {
    VLLOG("分享到微博平台");
    platform::WBHttpRequest::requestWithAccessToken(token.value_or(""), apiUrl("2/statuses/update.json"),
                                                    "POST", {{"status", text}}, weak_from_this(), kShareTag);
    _shareCompletionBlock = std::move(completion);
}

// Uses the token and uid the caller passes, not the login record, so it can run straight after a
// login with the values its completion received.
void SinaWeiboApiManager::fetchNickNameWithTocken(const std::string& token, const std::string& uid,
                                                  NameCompletion completion) {
    platform::WBHttpRequest::requestWithAccessToken(token, apiUrl("2/users/show.json"), "GET", {{"uid", uid}},
                                                    weak_from_this(), kNickNameTag);
    _nameCompletionBlick = std::move(completion);
}

void SinaWeiboApiManager::didReceiveWeiboRequest(const platform::SdkMessage&) {}

void SinaWeiboApiManager::didReceiveWeiboResponse(const platform::WBBaseResponse& response) {
    // Reads one entry of the response as text. A missing key, a value that gives no string and an
    // empty string all come out as none, so the code below has a single test for absence.
    auto text = [&response](const char* key) -> std::optional<std::string> {
        const auto* value = platform::Json::find(response.userInfo, key);
        auto found = value ? platform::Json::stringValue(*value) : std::nullopt;
        return found && !found->empty() ? found : std::nullopt;
    };
    auto token = text("access_token");
    // No token means a failed login or the end of a share, and both slots are settled: a waiting
    // login gets false, a waiting share gets true only for the success status. A cancelled share,
    // for example, has another status and reports false.
    if (!token) {
        // Emptying the slot before the call means a completion runs once, and that a new operation
        // started inside it can store its own completion without having it wiped afterwards.
        if (auto login = std::exchange(_loginCompletionBlock, nullptr))
            login(false, std::nullopt, std::nullopt, std::nullopt);
        if (auto share = std::exchange(_shareCompletionBlock, nullptr))
            share(response.statusCode == platform::WeiboSDKResponseStatusCodeSuccess);
        return;
    }
    // A token marks the response as a login's. The uid and the expiry may still be none, so the
    // completion must not take them for granted.
    if (auto login = std::exchange(_loginCompletionBlock, nullptr))
        login(true, token, text("uid"), text("expires_in"));
}

// The tag tells which slot the failed request belongs to. A request with another tag is ignored.
void SinaWeiboApiManager::didFailWithError(platform::WBHttpRequest& request, const NSError&) {
    if (request.tag() == kShareTag) {
        VLLOG("微博分享失败");
        if (auto share = std::exchange(_shareCompletionBlock, nullptr))
            share(false);
    } else if (request.tag() == kNickNameTag) {
        VLLOG("获得微博昵称失败");
        if (auto name = std::exchange(_nameCompletionBlick, nullptr))
            name(false, std::nullopt);
    }
}

void SinaWeiboApiManager::didFinishLoadingWithResult(platform::WBHttpRequest& request,
                                                     const std::string& result) {
    VLLOG("%@", platform::LogRedaction::redact(result));
    // For a post, finishing the load is the success; the body is not examined.
    if (request.tag() == kShareTag) {
        if (auto share = std::exchange(_shareCompletionBlock, nullptr))
            share(true);
    } else if (request.tag() == kNickNameTag) {
        auto name = std::exchange(_nameCompletionBlick, nullptr);
        if (!name)
            return;
        // A reply that is not a JSON object holds no nickname: the query failed.
        auto parsed = NSJSONSerialization::ObjectWithString(result);
        // A reply that parses to an array or a bare value is turned away here, before the lookup
        // by key.
        if (parsed.error || !parsed.value || !parsed.value->is_object()) {
            name(false, std::nullopt);
            return;
        }
        const auto* value = platform::Json::find(*parsed.value, "name");
        // An object without a usable name still counts as a successful query: {} gives true with
        // none, while [] was answered above with false.
        name(true, value ? platform::Json::stringValue(*value) : std::nullopt);
    }
}
