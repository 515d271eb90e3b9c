/*
 * Plays the Weibo app's part. An accepted authorisation first asks the service for a token and
 * answers when the HTTP result arrives; other requests are answered at once with a status taken
 * from the script. Both paths answer on "wb" plus the app key and repeat the request's id.
 */
#include "platform/system/WeiboAppSimulator.h"

#include "platform/foundation/Json.h"
#include "platform/net/HttpClient.h"
#include "platform/system/PlatformApps.h"
#include "platform/system/WeiboSDK.h"

namespace platform {

namespace {

// Accept has no case of its own and falls to the default, which is success. ErrorCode passes the
// script's number through unchanged.
int statusOf(const PlatformAppSimulator::Script& script) {
    switch (script.decision) {
    case PlatformAppSimulator::Decision::Cancel:
        return WeiboSDKResponseStatusCodeUserCancel;
    case PlatformAppSimulator::Decision::Refuse:
        return WeiboSDKResponseStatusCodeAuthDeny;
    case PlatformAppSimulator::Decision::ErrorCode:
        return script.errorCode;
    default:
        return WeiboSDKResponseStatusCodeSuccess;
    }
}

} // namespace

WeiboAppSimulator::WeiboAppSimulator() : PlatformAppSimulator(PlatformApps::kWeiboScheme, "微博") {
    signInAs(kDefaultAccount);
}

void WeiboAppSimulator::respond(const Request& request, const Script& script) {
    // Only an accepted authorisation needs a token. A cancelled or refused one takes the same
    // direct answer as a post.
    if (request.action == "authorize" && script.decision == Decision::Accept)
        return authorise(request, script);
    answer({"wb" + request.field("app_key"),
            request.action,
            {{"id", request.field("id")}, {"status_code", std::to_string(statusOf(script))}}},
           script);
}

// Asks Weibo's side of the service for a token of the signed-in account; a
// refusal there (an unknown app key or redirect address) denies the request.
void WeiboAppSimulator::authorise(const Request& request, const Script& script) {
    HttpTransfer transfer(platformBase() + "/oauth2/authorize");
    transfer.method = "POST";
    transfer.body = HttpTransfer::Body::Form;
    transfer.formFields = {{"client_id", request.field("app_key")},
                           {"redirect_uri", request.field("redirect_uri")},
                           {"account", account()}};
    // The reply starts out as a denial and is overwritten only by a good grant. A transport error,
    // a status other than 200 or a body that is not a JSON object therefore answers with the
    // denial and no token.
    SdkMessage reply{
        "wb" + request.field("app_key"),
        "authorize",
        {{"id", request.field("id")}, {"status_code", std::to_string(WeiboSDKResponseStatusCodeAuthDeny)}}};
    // The result may arrive after the simulator is gone, so the lifetime handle is checked before
    // any member is used. The reply and script are captured by value because the references passed
    // in may have ended by then.
    HttpClient::shared().start(
        std::move(transfer), [this, alive = lifetime(), reply, script](const HttpResult& result) mutable {
            if (!alive.lock())
                return;
            auto parsed = Json::parse(result.response.body);
            if (!result.error && result.response.status == 200 && parsed && parsed.value->is_object()) {
                const auto& grant = *parsed.value;
                reply.fields["status_code"] = std::to_string(WeiboSDKResponseStatusCodeSuccess);
                reply.fields["access_token"] = Json::getString(grant, "access_token");
                reply.fields["uid"] = Json::getString(grant, "uid");
                // Message fields are texts, so the number is converted: 3600 becomes "3600".
                reply.fields["expires_in"] = std::to_string(Json::getInt64(grant, "expires_in"));
            }
            answer(std::move(reply), script);
        });
}

std::string WeiboAppSimulator::question(const Request& request) const {
    if (request.action == "authorize")
        return "允许以 " + account() + " 登录吗？";
    return "发微博：" + request.field("text");
}

} // namespace platform
