/*
 * Plays the QQ app's part by turning a request and a script into an answer addressed to the asking
 * app. Shares and declined logins are answered at once; an accepted login first asks the service
 * for a token and answers when that transfer ends. Each reply repeats the request's id, by which
 * the asking side can match it to what it is waiting for. Logins report their outcome in "ret" and
 * shares in "result".
 */
#include "platform/system/QQAppSimulator.h"

#include "platform/foundation/Json.h"
#include "platform/net/HttpClient.h"
#include "platform/system/PlatformApps.h"

namespace platform {

namespace {

// The share outcome as text: a cancel gives "-4", a refusal "-1", and a scripted error code 7
// gives "7". Decisions without a case of their own, Accept among them, count as success.
std::string resultOf(const PlatformAppSimulator::Script& script) {
    switch (script.decision) {
    case PlatformAppSimulator::Decision::Cancel:
        return "-4";
    case PlatformAppSimulator::Decision::Refuse:
        return "-1";
    case PlatformAppSimulator::Decision::ErrorCode:
        return std::to_string(script.errorCode);
    default:
        return "0";
    }
}

} // namespace

QQAppSimulator::QQAppSimulator() : PlatformAppSimulator(PlatformApps::kQQScheme, "QQ") {
    signInAs(kDefaultAccount);
}

void QQAppSimulator::respond(const Request& request, const Script& script) {
    SdkMessage reply{"tencent" + request.field("app_id"), request.action, {{"id", request.field("id")}}};
    if (request.action == "auth") {
        // An accepted login leaves here, because authorise() sends its own reply once the service
        // has answered; going on would answer the request twice.
        if (script.decision == Decision::Accept)
            return authorise(request, script);
        // A cancelled login carries both the "cancelled" mark and ret "-1", while a refusal
        // carries ret "-1" alone.
        if (script.decision == Decision::Cancel)
            reply.fields["cancelled"] = "1";
        reply.fields["ret"] =
            script.decision == Decision::ErrorCode ? std::to_string(script.errorCode) : "-1";
    } else {
        reply.fields["result"] = resultOf(script);
    }
    answer(std::move(reply), script);
}

// Asks QQ's side of the service for a token of the signed-in account.
void QQAppSimulator::authorise(const Request& request, const Script& script) {
    HttpTransfer transfer(platformBase() + "/oauth2.0/authorize");
    transfer.method = "POST";
    transfer.body = HttpTransfer::Body::Form;
    transfer.formFields = {{"app_id", request.field("app_id")}, {"account", account()}};
    // The reply starts out as a failure, and only a complete grant turns it into a success. A
    // transport error, a status other than 200 or a body that is not a JSON object therefore all
    // end as ret "-1".
    SdkMessage reply{
        "tencent" + request.field("app_id"), "auth", {{"id", request.field("id")}, {"ret", "-1"}}};
    // The closure holds its own copies of the reply and the script, since the caller's references
    // may be gone when the transfer ends. It is mutable so that the reply can be moved out.
    HttpClient::shared().start(
        std::move(transfer), [this, alive = lifetime(), reply, script](const HttpResult& result) mutable {
            // The simulator may be destroyed while the transfer runs; the lifetime token is
            // checked before anything touches this.
            if (!alive.lock())
                return;
            auto parsed = Json::parse(result.response.body);
            if (!result.error && result.response.status == 200 && parsed && parsed.value->is_object()) {
                const auto& grant = *parsed.value;
                reply.fields["ret"] = "0";
                reply.fields["access_token"] = Json::getString(grant, "access_token");
                reply.fields["openid"] = Json::getString(grant, "openid");
                reply.fields["expires_in"] = std::to_string(Json::getInt64(grant, "expires_in"));
            }
            // Runs for failures as well, so the asking app is not left waiting after a failed
            // transfer.
            answer(std::move(reply), script);
        });
}

// The text put to the user: a login names the account, and other actions show the title after a
// prefix for Qzone or for a friend. A target other than "qzone" reads as a friend.
std::string QQAppSimulator::question(const Request& request) const {
    if (request.action == "auth")
        return "允许以 " + account() + " 登录吗？";
    return std::string(request.field("target") == "qzone" ? "分享到QQ空间：" : "发送给好友：") +
           request.field("title");
}

} // namespace platform
