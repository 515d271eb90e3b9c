/*
 * Runs the login round trip with the QQ app and keeps the token, open id and expiry it returns.
 * authorize() begins a pending request and opens the app; HandleOpenURL() offers the answer to the
 * live sessions until one accepts it, and that session tells its delegate. getUserInfo() works
 * only once a token has arrived and the API base is set. The list of sessions and the API base are
 * shared by all instances.
 */
#include "platform/system/TencentOAuth.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/PercentEscapes.h"
#include "platform/net/HttpClient.h"
#include "platform/system/PlatformApps.h"
#include "platform/system/QQApiInterface.h"

#include <algorithm>
#include <vector>

namespace platform {

namespace {

// The pointers do not own the sessions: the constructor adds each one and the destructor must
// remove it, or HandleOpenURL() would call a dead object.
std::vector<TencentOAuth*>& sessions() {
    static std::vector<TencentOAuth*> live;
    return live;
}

std::string& apiBase() {
    static std::string base;
    return base;
}

std::string joined(const std::vector<std::string>& items) {
    std::string text;
    for (const auto& item : items)
        text += (text.empty() ? "" : ",") + item;
    return text;
}

} // namespace

TencentOAuth::TencentOAuth(std::string appId, std::weak_ptr<TencentSessionDelegate> delegate)
    : m_appId(std::move(appId)), m_delegate(std::move(delegate)) {
    sessions().push_back(this);
    QQApiInterface::setAppId(m_appId);
}

TencentOAuth::~TencentOAuth() {
    auto& live = sessions();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

bool TencentOAuth::authorize(const std::vector<std::string>& permissions, bool inSafari) {
    // Begun before the check for the app, so that the "-1" answer below carries an id that
    // settle() accepts.
    std::string id = m_pending.begin("auth");
    if (!PlatformApps::isInstalled(PlatformApps::kQQScheme)) {
        // No QQ app to ask: the session ends as "did not log in".
        PlatformApps::openLater({appScheme(), "auth", {{"id", id}, {"ret", "-1"}}});
        return false;
    }
    SdkMessage request{PlatformApps::kQQScheme,
                       "auth",
                       {{"app_id", m_appId},
                        {"id", id},
                        {"scope", joined(permissions)},
                        {"in_browser", inSafari ? "1" : "0"}}};
    return PlatformApps::open(request);
}

bool TencentOAuth::getUserInfo() {
    if (m_accessToken.empty() || apiBase().empty())
        return false;
    PercentEscapes::Query query = {
        {"access_token", m_accessToken}, {"oauth_consumer_key", m_appId}, {"openid", m_openId}};
    HttpTransfer transfer(apiBase() + "/user/get_user_info?" + PercentEscapes::buildQuery(query));
    // The callback captures the delegate weakly and not the session, so the reply may arrive after
    // either has gone.
    std::weak_ptr<TencentSessionDelegate> delegate = m_delegate;
    HttpClient::shared().start(std::move(transfer), [delegate](const HttpResult& result) {
        auto receiver = delegate.lock();
        if (!receiver)
            return;
        if (result.error) {
            receiver->tencentDidNotNetWork();
            return;
        }
        // A reply that is not a JSON object keeps the code -1 and still hands over its text.
        APIResponse response;
        response.message = result.response.body;
        auto parsed = Json::parse(result.response.body);
        if (parsed && parsed.value->is_object()) {
            response.jsonResponse = *parsed.value;
            response.retCode = Json::getInt(*parsed.value, "ret", -1);
        }
        receiver->getUserInfoResponse(response);
    });
    return true;
}

bool TencentOAuth::HandleOpenURL(const std::string& url) {
    auto answer = SdkMessage::parse(url);
    if (!answer)
        return false;
    // A copy: a delegate may end a session while it is told.
    auto live = sessions();
    for (TencentOAuth* session : live)
        if (session->handleAnswer(*answer))
            return true;
    return false;
}

bool TencentOAuth::handleAnswer(const SdkMessage& answer) {
    // Settling comes first, so a cancelled or refused login also ends the wait.
    if (!m_pending.settle(answer, appScheme()))
        return false;
    auto delegate = m_delegate.lock();
    if (answer.field("cancelled") == "1") {
        if (delegate)
            delegate->tencentDidNotLogin(true);
        return true;
    }
    // A refusal, an error code or an unreadable code: not logged in.
    if (answer.integerField("ret").value_or(-1) != 0) {
        if (delegate)
            delegate->tencentDidNotLogin(false);
        return true;
    }
    m_accessToken = answer.field("access_token");
    m_openId = answer.field("openid");
    // "7200" expires two hours from now; a missing or unreadable value counts as 0 and expires at
    // once.
    m_expirationDate = NSDate::dateWithTimeIntervalSinceNow(
        static_cast<double>(answer.integerField("expires_in").value_or(0)));
    // Told last, so the delegate can read the new token, and no member is touched after it
    // returns.
    if (delegate)
        delegate->tencentDidLogin();
    return true;
}

void TencentOAuth::setOpenApiBase(std::string base) {
    apiBase() = std::move(base);
}

const std::string& TencentOAuth::openApiBase() {
    return apiBase();
}

} // namespace platform
