#pragma once

#include "http/VLHTTPManager.h"
#include "http/VLXMLParser.h"
#include "platform/foundation/NSError.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Fetches a URL and judges the service's reply: JSON by its "status" and the
// request kind, plain text, XML, and the key=value texts of the song
// servers. Failures show the message of their kind before the caller's
// failure block runs. Every block runs on the main queue; nil blocks are
// simply not called. The base of every domain request model.
class VLHTTPBaseModel {
public:
    // The parsed reply; empty for status 1003 ("success with no data").
    using JsonSuccess = std::function<void(const std::optional<nlohmann::json>& value)>;
    using TextSuccess = std::function<void(const std::string& text)>;
    using XmlSuccess = std::function<void(const std::vector<VLAttributes>& elements)>;
    using Failure = std::function<void(const NSErrorPtr& error)>;

    static constexpr int kLiveRoomKind = 87;
    // The code of a request refused before it was sent because nobody is
    // logged in: the service's own code for a session it does not know.
    static constexpr int64_t kNotLoggedInCode = 1002;

    // What a JSON reply comes to, before anything is shown.
    struct Judgement {
        bool success = false;
        std::optional<nlohmann::json> value;
        NSErrorPtr error;
        // Set when the service reported a failure status (as opposed to a reply that did not parse).
        std::optional<int64_t> failedStatus;
        std::optional<std::string> serverText;
    };

    VLHTTPBaseModel();
    virtual ~VLHTTPBaseModel() = default;

    void fetchJsonDataWithURL(const std::string& url, int urlType, JsonSuccess success, Failure failure);
    // What fetchJsonDataWithURL does with the reply text of a finished
    // transfer: judges it, shows a failure's message for its kind, then runs
    // the caller's block.
    static void answerJsonReply(const std::string& reply, int urlType, const std::string& url,
                                const JsonSuccess& success, const Failure& failure);
    // Returns the request so that a caller may wait for it or cancel it.
    VLRequest fetchStringDataUsePostWithURL(const std::string& url, TextSuccess success, Failure failure);
    void fetchXMLDataWithURL(const std::string& url, const std::string& parseNode, XmlSuccess success,
                             Failure failure);

    // A request that cannot be sent still answers its caller, whose screen may
    // be waiting with a loading HUD or a disabled button: the failure block
    // runs on the main queue, as a failed transfer's would.
    static void failUnsent(Failure failure, NSError error);
    // Nobody is logged in (the session ids are empty).
    static NSError notLoggedInError();
    // A value the address needs is missing.
    static NSError missingValueError();

    static Judgement judgeJsonReply(std::string_view text, int urlType);
    // Whether a failure came from a status the service sent, whose text the
    // request layer has already shown; false for transport failures and
    // replies that did not parse, which nobody has reported yet.
    static bool carriesServerStatus(const NSErrorPtr& error);
    static std::map<std::string, std::string> parseSongUrl(std::string_view text);
    static std::vector<std::map<std::string, std::string>> parseOtherString(std::string_view text);

    // Reads of a reply that give the default for a missing key or a value of the wrong type.
    static std::string stringOf(const nlohmann::json& reply, std::string_view key, std::string fallback = {});
    static int64_t integerOf(const nlohmann::json& reply, std::string_view key, int64_t fallback = 0);
    static bool boolOf(const nlohmann::json& reply, std::string_view key, bool fallback = false);
    static const nlohmann::json& arrayOf(const nlohmann::json& reply, std::string_view key);
    static const nlohmann::json& objectOf(const nlohmann::json& reply, std::string_view key);
};
