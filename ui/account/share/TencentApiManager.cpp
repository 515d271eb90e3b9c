/*
 * Carries QQ logins, nickname queries and shares to QQ chat or Qzone through the Tencent SDK. One
 * TencentOAuth session serves both login and nickname, so a nickname query relies on the login
 * made before it. The four share methods narrow down to two shareInAPP overloads, which build the
 * message and pass it to send. Answers come back through the delegate methods, which look up the
 * completion in the slot of its kind.
 */
#include "ui/account/share/TencentApiManager.h"

#include "base/ServiceProfile.h"
#include "base/Tools/VLLog.h"
#include "base/alert/VLAlertView.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/LogRedaction.h"
#include "platform/foundation/NSDateFormatter.h"
#include "platform/graphics/UIImage.h"

#include <utility>

namespace {

using platform::QQApiObject;

// Maps the app's share types to QQ message kinds: 0 audio, 1 video, 2 a news link. Other numbers
// give none; type 3, a picture, is resolved by the image overload of shareInAPP before it asks
// here.
std::optional<QQApiObject::Kind> kindFor(int type) {
    switch (type) {
    case 0:
        return QQApiObject::Kind::Audio;
    case 1:
        return QQApiObject::Kind::Video;
    case 2:
        return QQApiObject::Kind::News;
    default:
        return std::nullopt;
    }
}

// Fills the fields that the kinds have in common. Previews and picture data are left to the
// callers, as they depend on the overload and the target.
QQApiObject objectOf(QQApiObject::Kind kind, const std::string& title, const std::string& url,
                     const std::string& description) {
    QQApiObject object;
    object.kind = kind;
    object.url = url;
    object.title = title;
    object.description = description;
    // Only a news link gets the target type set here; the other kinds keep the default of
    // QQApiObject.
    if (kind == QQApiObject::Kind::News)
        object.targetContentType = QQApiObject::kNewsTarget;
    return object;
}

} // namespace

std::shared_ptr<TencentApiManager> TencentApiManager::defaultManager() {
    // The initialiser runs once, and setUp is part of it, so nobody can get the manager before its
    // session exists. Login and nickname use _tencentAuth without a null test and depend on that.
    static auto manager = [] {
        auto made = std::make_shared<TencentApiManager>();
        made->setUp(made);
        return made;
    }();
    return manager;
}

// The session and the app delegate hold the wrapper weakly, so both learn it once it is shared.
void TencentApiManager::setUp(const std::shared_ptr<TencentApiManager>& self) {
    _tencentAuth =
        std::make_unique<platform::TencentOAuth>(ServiceProfile::current()->constant("qq_app_id"), self);
}

// Clears the waiting completions but keeps the session, so the manager stays usable.
void TencentApiManager::resetForTesting() {
    _loginCompletionBlock = nullptr;
    _shareCompletionBlock = nullptr;
    _nameCompletionBlick = nullptr;
}

// The answer comes in tencentDidLogin, which reads the token, the open id and the expiry from this
// same session.
void TencentApiManager::loginByQQWithCompletion(LoginCompletion completion) {
    _tencentAuth->authorize({"all"}, false);
    _loginCompletionBlock = std::move(completion);
}

void TencentApiManager::fetchNickNameWithCompletion(NameCompletion completion) {
    // The API base is a static setting of the SDK and has to be in place before getUserInfo, or
    // the query would not go to the host of the current profile.
    platform::TencentOAuth::setOpenApiBase(ServiceProfile::current()->baseUrl("qq_platform"));
    _tencentAuth->getUserInfo();
    _nameCompletionBlick = std::move(completion);
}

// The four share methods differ in two choices: the target, given by the last argument of
// shareInAPP, and the preview, an address or a picture, given by the overload.
void TencentApiManager::shareToQQInAPP(int type, const std::string& title, const std::string& url,
                                       const std::string& description, const std::string& imageUrl,
                                       ShareCompletion completion) {
    shareInAPP(type, title, url, description, imageUrl, false);
    _shareCompletionBlock = std::move(completion);
}

void TencentApiManager::shareToZoneInAPP(int type, const std::string& title, const std::string& url,
                                         const std::string& description, const std::string& imageUrl,
                                         ShareCompletion completion) {
    shareInAPP(type, title, url, description, imageUrl, true);
    _shareCompletionBlock = std::move(completion);
}

void TencentApiManager::shareToQQInAPP(int type, const std::string& title, const std::string& url,
                                       const std::string& description, const std::shared_ptr<UIImage>& image,
                                       ShareCompletion completion) {
    shareInAPP(type, title, url, description, image, false);
    _shareCompletionBlock = std::move(completion);
}

void TencentApiManager::shareToZoneInAPP(int type, const std::string& title, const std::string& url,
                                         const std::string& description,
                                         const std::shared_ptr<UIImage>& image, ShareCompletion completion) {
    shareInAPP(type, title, url, description, image, true);
    _shareCompletionBlock = std::move(completion);
}

// The preview stays an address in the message and is not fetched here. A type that kindFor doesn't
// know leaves the content empty, and the request is sent in that state.
void TencentApiManager::shareInAPP(int type, const std::string& title, const std::string& url,
                                   const std::string& description, const std::string& imageUrl, bool toZone) {
    std::optional<QQApiObject> content;
    if (auto kind = kindFor(type)) {
        content = objectOf(*kind, title, url, description);
        content->previewImageURL = imageUrl;
    }
    send(content, toZone);
}

// The kind depends on type and target together. Type 3 to QQ becomes a picture message, type 3 to
// Qzone is looked up as type 2 and becomes a news link, and types 0 to 2 keep their own kind for
// either target.
void TencentApiManager::shareInAPP(int type, const std::string& title, const std::string& url,
                                   const std::string& description, const std::shared_ptr<UIImage>& image,
                                   bool toZone) {
    // A null picture and one that can't be encoded both end as an empty byte list, so the message
    // is built the same way with or without a picture.
    std::vector<uint8_t> jpeg = image ? UIImageJPEGRepresentation(image, 1.0).value_or(std::vector<uint8_t>{})
                                      : std::vector<uint8_t>{};
    std::optional<QQApiObject> content;
    if (type == 3 && !toZone) {
        content = objectOf(QQApiObject::Kind::Image, title, url, description);
        // A picture message needs the bytes as its content; the preview set further down is a
        // second copy of them.
        content->data = jpeg;
    } else if (auto kind = kindFor(type == 3 ? 2 : type)) {
        // A picture to Qzone goes as a link with the picture as its preview.
        content = objectOf(*kind, title, url, description);
    }
    // Content is empty for an unknown type, so it must be tested before the preview is set.
    if (content)
        content->previewImageData = jpeg;
    send(content, toZone);
}

// The target is not part of the message, only of the SDK call that takes it, so the request is
// built the same way for both.
void TencentApiManager::send(const std::optional<QQApiObject>& content, bool toZone) {
    platform::SendMessageToQQReq request{content};
    if (toZone)
        platform::QQApiInterface::SendReqToQZone(request);
    else
        platform::QQApiInterface::sendReq(request);
}

void TencentApiManager::tencentDidLogin() {
    const std::string& token = _tencentAuth->accessToken();
    // The SDK can report a login without having a token; that counts as a failure, and the three
    // values are none.
    if (token.empty()) {
        VLLOG("登录不成功 没有获取accesstoken");
        if (_loginCompletionBlock)
            _loginCompletionBlock(false, std::nullopt, std::nullopt, std::nullopt);
        return;
    }
    // Without an expiry date the completion gets an empty string, not none, so callers must test
    // the text and not just its presence.
    std::string expiry;
    if (const auto& date = _tencentAuth->expirationDate())
        expiry = NSDateFormatter(kExpiryPattern).stringFromDate(*date);
    // The line holds the token and the open id, so it goes through redact before it is logged.
    VLLOG("%@", platform::LogRedaction::redact("access_token=" + token + "&openid=" + _tencentAuth->openId() +
                                               "&expires=" + expiry));
    if (_loginCompletionBlock)
        _loginCompletionBlock(true, token, _tencentAuth->openId(), expiry);
}

// The flag changes just the log text; the alert is taken down in either case.
void TencentApiManager::tencentDidNotLogin(bool cancelled) {
    VLLOG(cancelled ? "canceled" : "didn't login");
    VLAlertView::dismiss();
}

void TencentApiManager::tencentDidNotNetWork() {
    VLLOG("没有网络");
}

void TencentApiManager::tencentDidLogout() {
    VLLOG("退出登录");
}

void TencentApiManager::getUserInfoResponse(const platform::APIResponse& response) {
    VLLOG("%@", response.message);
    if (!_nameCompletionBlick)
        return;
    // Information that is not a JSON object holds no nickname.
    std::optional<std::string> nickName;
    // Each step may come up empty: no JSON, no nickname key, or a value that gives no string. All
    // three leave nickName as none.
    if (response.jsonResponse)
        if (const auto* value = platform::Json::find(*response.jsonResponse, "nickname"))
            nickName = platform::Json::stringValue(*value);
    // Success here means that an answer came, not that it held a name, so the receiver has to test
    // nickName too.
    _nameCompletionBlick(true, nickName);
}

void TencentApiManager::onReq(const platform::SdkMessage&) {
    VLLOG("QQ请求");
}

// The result is text, so it is compared with "0" and not with a number; that value alone reports a
// successful share.
void TencentApiManager::onResp(const platform::QQBaseResp& response) {
    if (response.result != "0")
        return;
    // Taking the completion out of its slot first keeps a repeated response from calling it twice
    // and leaves the slot free for a share started inside it.
    if (auto completion = std::exchange(_shareCompletionBlock, nullptr))
        completion(true);
}

void TencentApiManager::isOnlineResponse(const platform::SdkMessage&) {}
