/*
 * Sends requests through the shared VLHTTPManager and turns raw replies into calls of the caller's
 * blocks. A JSON reply goes from fetchJsonDataWithURL to answerJsonReply, which lets
 * judgeJsonReply decide without side effects and then reports a failure to VLHTTPErrorManager
 * before the caller hears of it. XML replies lose their first line and go to VLXMLParser, while
 * key=value texts are cut up by static parsers that involve no request. A request refused before
 * sending answers through failUnsent. No reply is kept in the object; blocks travel by copy inside
 * the callbacks.
 */
#include "http/VLHTTPBaseModel.h"

#include "base/account/LoginManager.h"
#include "base/category/NSJSONSerialization.h"
#include "base/category/NSStringExtended.h"
#include "http/VLHTTPErrorManager.h"
#include "http/VLHTTPManager.h"
#include "http/VLHTTPOtherModel.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Json.h"

#include <mutex>

using platform::Json;

namespace {

constexpr std::string_view kDataMarker = "vl_data=";
constexpr const char* kNotLoggedInDomain = "user is not logined";
constexpr const char* kNotLoggedInText = "您还没有登录";

// The pieces are views into text, which must outlive them. There is at least one piece, and a
// separator at the end adds an empty one: "a\r\n" gives "a" and "". The separator must not be
// empty, or start would stop advancing and the loop would not end.
std::vector<std::string_view> split(std::string_view text, std::string_view separator) {
    std::vector<std::string_view> pieces;
    size_t start = 0;
    while (true) {
        size_t end = text.find(separator, start);
        pieces.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos)
            return pieces;
        start = end + separator.size();
    }
}

// Only the first '=' of a line divides it, so "url=a?b=c" gives the key "url" and the value
// "a?b=c". Lines without '=' are skipped, and a repeated key keeps its last value.
std::map<std::string, std::string> keyValues(std::string_view text) {
    std::map<std::string, std::string> entries;
    for (auto line : split(text, "\r\n"))
        if (auto equals = line.find('='); equals != std::string_view::npos)
            entries[std::string(line.substr(0, equals))] = std::string(line.substr(equals + 1));
    return entries;
}

std::optional<std::string> textAt(const nlohmann::json& value, const char* key) {
    const nlohmann::json* found = value.is_object() ? Json::find(value, key) : nullptr;
    return found ? Json::stringValue(*found) : std::nullopt;
}

} // namespace

VLHTTPBaseModel::VLHTTPBaseModel() {
    // An expired login is reported through the log collector of the other
    // requests; the login manager cannot reach this layer on its own.
    static std::once_flag installed;
    // Every model built passes through here, from whichever thread; the flag lets the sender be
    // installed once.
    std::call_once(installed, [] {
        LoginManager::setLoginErrorFeedbackSender(
            [](const std::string& url, LoginManager::FeedbackReply onReply) {
                // The other model is looked up when a report is sent, not while the sender is
                // being installed, so this constructor builds no second model inside call_once.
                VLHTTPOtherModel::defaultModel().fetchLoginErrorBackWithUrlString(
                    url,
                    [onReply](const std::optional<nlohmann::json>& reply) {
                        // The login manager's block takes a plain JSON value, so a reply without
                        // data reaches it as an empty object.
                        if (onReply)
                            onReply(reply.value_or(nlohmann::json::object()));
                    },
                    nullptr);
            });
    });
}

// Works on the text alone and shows nothing. For example, vl_data={"status":1003} loses its marker
// and succeeds with no value, but under kLiveRoomKind the same text fails with code 1003, because
// that kind accepts status 1 only.
VLHTTPBaseModel::Judgement VLHTTPBaseModel::judgeJsonReply(std::string_view text, int urlType) {
    if (text.substr(0, kDataMarker.size()) == kDataMarker)
        text.remove_prefix(kDataMarker.size());
    auto parsed = NSJSONSerialization::ObjectWithString(text);
    Judgement judgement;
    if (parsed.error || !parsed.value) {
        // A text that gives neither a value nor an error still needs an error here, so that a
        // failed judgement has one to pass on. failedStatus stays empty, which marks the reply as
        // unreadable.
        judgement.error =
            parsed.error ? parsed.error : NSError::make("NSJSONSerialization", 3840, "no JSON value");
        return judgement;
    }
    const nlohmann::json& value = *parsed.value;
    // A top-level array has no status and counts as status 0.
    int64_t status = value.is_object() ? Json::getInt64(value, "status", 0) : 0;
    // An ordinary reply without a status succeeds through the default 0, while a live room reply
    // without one fails.
    if (urlType == kLiveRoomKind) {
        if (status == 1) {
            judgement.success = true;
            judgement.value = value;
            return judgement;
        }
        auto described = textAt(value, "statusdesc");
        // This kind's description is percent-encoded. Text that does not decode leaves serverText
        // empty, and the failure then carries only its status.
        judgement.serverText = described ? stringDecode(*described) : std::nullopt;
    } else if (status == 0 || status == 200 || status == 1003) {
        judgement.success = true;
        if (status != 1003)
            judgement.value = value;
        return judgement;
    } else {
        judgement.serverText = textAt(value, "msg");
        if (!judgement.serverText)
            judgement.serverText = textAt(value, "statusdesc");
    }
    // Kept as an optional because 0 is itself a failure status for a live room; comparing with
    // zero could not tell it from a reply that did not parse.
    judgement.failedStatus = status;
    judgement.error = NSError{judgement.serverText, status, judgement.serverText.value_or("")};
    return judgement;
}

void VLHTTPBaseModel::failUnsent(Failure failure, NSError error) {
    // Queued even when the caller is already on the main queue, so the failure block does not run
    // inside the call that was refused. The block and the error are moved into the task and need
    // nothing of the caller's to stay alive.
    DispatchQueue::main()->async([failure = std::move(failure), error = std::move(error)] {
        VLHTTPErrorManager::parseUnsent();
        if (failure)
            failure(error);
    });
}

NSError VLHTTPBaseModel::notLoggedInError() {
    return NSError::make(kNotLoggedInDomain, kNotLoggedInCode, kNotLoggedInText);
}

NSError VLHTTPBaseModel::missingValueError() {
    return NSError::make("url cannot is nil", VLHTTPManager::kEmptyUrlCode);
}

// Tells the two sorts of failure apart by domain. The list has to match the domains given to local
// errors, including those of notLoggedInError and missingValueError: a new local domain left out
// of it would count as a message from the service.
bool VLHTTPBaseModel::carriesServerStatus(const NSErrorPtr& error) {
    if (!error)
        return false;
    // A reply of another HTTP status than 200 is only logged, like a transport
    // failure; a request refused before sending was never shown either.
    for (const char* unreported : {"HttpClient", "NSCocoaErrorDomain", "NSJSONSerialization",
                                   "url cannot is nil", "Download audio return html", kNotLoggedInDomain})
        if (error->domain == unreported)
            return false;
    return true;
}

void VLHTTPBaseModel::fetchJsonDataWithURL(const std::string& url, int urlType, JsonSuccess success,
                                           Failure failure) {
    VLHTTPManager::defaultManager().GetRequest(
        url,
        [url, urlType, success, failure](const std::string& reply) {
            // A finished transfer may still be a failure by its status, so both blocks go along.
            answerJsonReply(reply, urlType, url, success, failure);
        },
        [urlType, failure](const NSErrorPtr& error) {
            VLHTTPErrorManager::parseHTTPError(error);
            VLHTTPErrorManager::parseLostReply(urlType);
            if (failure)
                failure(error);
        });
}

void VLHTTPBaseModel::answerJsonReply(const std::string& reply, int urlType, const std::string& url,
                                      const JsonSuccess& success, const Failure& failure) {
    Judgement judgement = judgeJsonReply(reply, urlType);
    if (judgement.success) {
        if (success)
            success(judgement.value);
        return;
    }
    // A status is reported with the service's text and the address; without one only the request
    // kind is known, and the reply counts as lost.
    if (judgement.failedStatus)
        VLHTTPErrorManager::parseError(*judgement.failedStatus, judgement.serverText, urlType, url);
    else
        VLHTTPErrorManager::parseLostReply(urlType);
    if (failure)
        failure(judgement.error);
}

// An empty reply runs neither block, so a caller that waits for an answer must watch the returned
// request as well. Failures go straight to the caller's block, with no report to
// VLHTTPErrorManager.
VLRequest VLHTTPBaseModel::fetchStringDataUsePostWithURL(const std::string& url, TextSuccess success,
                                                         Failure failure) {
    return VLHTTPManager::defaultManager().PostRequest(
        url, {},
        [success](const std::string& reply) {
            if (!reply.empty() && success)
                success(reply);
        },
        failure);
}

void VLHTTPBaseModel::fetchXMLDataWithURL(const std::string& url, const std::string& parseNode,
                                          XmlSuccess success, Failure failure) {
    VLHTTPManager::defaultManager().GetRequest(
        url,
        [parseNode, success, failure](const std::string& reply) {
            // Everything up to the first line break is dropped before parsing; a reply with no
            // break is taken whole. "head\r\n<a/>" leaves "<a/>", and "head\r\n" leaves nothing.
            size_t lineEnd = reply.find("\r\n");
            std::string body = lineEnd == std::string::npos ? reply : reply.substr(lineEnd + 2);
            if (body.empty()) {
                // An empty body fails with no error object, so a failure block must not assume
                // that it gets one.
                if (failure)
                    failure(std::nullopt);
                return;
            }
            VLXMLParser(body).getElementWithArray(
                parseNode,
                [success, failure](const std::vector<VLAttributes>* elements, const NSErrorPtr& error) {
                    // The error is checked first, since elements is a pointer and is followed only
                    // when there is none.
                    if (error) {
                        if (failure)
                            failure(error);
                    } else if (success) {
                        success(*elements);
                    }
                });
        },
        [failure](const NSErrorPtr& error) {
            VLHTTPErrorManager::parseHTTPError(error);
            if (failure)
                failure(error);
        });
}

std::map<std::string, std::string> VLHTTPBaseModel::parseSongUrl(std::string_view text) {
    return keyValues(text);
}

// A blank line ends a record: "a=1\r\nb=2\r\n\r\na=3" gives two maps, the first with two keys.
// Empty pieces, such as the one after a closing blank line, are dropped, but a piece that has text
// and no '=' still adds an empty map.
std::vector<std::map<std::string, std::string>> VLHTTPBaseModel::parseOtherString(std::string_view text) {
    std::vector<std::map<std::string, std::string>> records;
    for (auto record : split(text, "\r\n\r\n"))
        if (!record.empty())
            records.push_back(keyValues(record));
    return records;
}

std::string VLHTTPBaseModel::stringOf(const nlohmann::json& reply, std::string_view key,
                                      std::string fallback) {
    return Json::getString(reply, key, std::move(fallback));
}

int64_t VLHTTPBaseModel::integerOf(const nlohmann::json& reply, std::string_view key, int64_t fallback) {
    return Json::getInt64(reply, key, fallback);
}

bool VLHTTPBaseModel::boolOf(const nlohmann::json& reply, std::string_view key, bool fallback) {
    return Json::getBool(reply, key, fallback);
}

// Returns a reference, not a copy, so keep the reply alive for as long as the result is used.
const nlohmann::json& VLHTTPBaseModel::arrayOf(const nlohmann::json& reply, std::string_view key) {
    return Json::getArray(reply, key);
}

const nlohmann::json& VLHTTPBaseModel::objectOf(const nlohmann::json& reply, std::string_view key) {
    return Json::getObject(reply, key);
}
