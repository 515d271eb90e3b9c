/*
 * Sends the road's own GET requests and turns each reply into a plain answer for the caller. The
 * named requests build a path and query, get() puts the role's base address before it, and fetch()
 * sends it and parses the JSON. No state is kept here: the uid and sid that logIn() answers with
 * must be passed by the caller to sendMessage() and follow().
 */
#include "RoadService.h"

#include "base/ServiceProfile.h"
#include "base/category/NSJSONSerialization.h"
#include "base/category/NSStringExtended.h"
#include "devservice/server/LoginRoutes.h"
#include "http/VLHTTPManager.h"

namespace {

// Numbers come back as their text, so a status of 0 and of "0" read the same. A missing key, a
// null or any other kind of value gives "", which callers cannot tell from an empty string.
std::string textAt(const std::optional<nlohmann::json>& reply, const char* key) {
    if (!reply || !reply->is_object() || !reply->contains(key))
        return {};
    const auto& value = (*reply)[key];
    return value.is_string() ? value.get<std::string>() : value.is_number() ? value.dump() : std::string();
}

} // namespace

// The two parts are joined as they stand, with no slash added between them.
void RoadService::get(const std::string& role, const std::string& pathAndQuery, Answer answer) {
    fetch(ServiceProfile::current()->baseUrl(role) + pathAndQuery, std::move(answer));
}

void RoadService::fetch(const std::string& url, Answer answer) {
    VLHTTPManager::defaultManager().GetRequest(
        url,
        [answer](const std::string& text) {
            // A reply that does not parse is answered just like a failed request, with no value.
            auto parsed = NSJSONSerialization::ObjectWithString(text);
            answer(parsed.value ? std::optional<nlohmann::json>(*parsed.value) : std::nullopt);
        },
        [answer](const NSErrorPtr&) { answer(std::nullopt); });
}

// The code is "" when the request failed or the reply holds none.
void RoadService::smsCode(const std::string& mobile, std::function<void(const std::string& code)> answer) {
    get("login",
        std::string(devservice::LoginRoutes::kLoginPath) + devservice::LoginRoutes::kSmsInboxPage +
            "?mobile=" + stringEncode(mobile),
        [answer](const std::optional<nlohmann::json>& reply) { answer(textAt(reply, "code")); });
}

void RoadService::logIn(const std::string& name, const std::string& password,
                        std::function<void(const std::string& uid, const std::string& sid)> answer) {
    get("login",
        std::string(devservice::LoginRoutes::kLoginPath) + "/login_zv_2014.jsp?username=" +
            stringEncode(name) + "&password=" + stringEncode(password) + "&dev_name=road&dev_id=road",
        [answer](const std::optional<nlohmann::json>& reply) {
            // A failed login still answers, with empty strings, so the caller must check them
            // before using the session.
            answer(textAt(reply, "uid"), textAt(reply, "sid"));
        });
}

// Only nick and text are encoded; uid, sid and tid go into the query as given and must already be
// fit for it.
void RoadService::sendMessage(const std::string& uid, const std::string& sid, const std::string& tid,
                              const std::string& nick, const std::string& text,
                              std::function<void(bool)> answer) {
    get("api",
        "/nvl/mobile/message?uid=" + uid + "&sid=" + sid + "&tid=" + tid +
            "&act=send&nick=" + stringEncode(nick) + "&content=" + stringEncode(text) + "&source=ios",
        [answer](const std::optional<nlohmann::json>& reply) {
            // A reply without a status gives "" and so counts as refused.
            answer(reply && reply->is_object() && textAt(reply, "status") == "0");
        });
}

// The logged-in user's uid travels as "userid" here, not as "uid" as in sendMessage(); attuid is
// the one to be followed.
void RoadService::follow(const std::string& uid, const std::string& sid, const std::string& attuid,
                         std::function<void(bool)> answer) {
    get("api", "/nvl/mobile/payatt?attuid=" + attuid + "&userid=" + uid + "&sid=" + sid,
        [answer](const std::optional<nlohmann::json>& reply) {
            answer(reply && reply->is_object() && textAt(reply, "status") == "0");
        });
}
