#pragma once

#include "platform/foundation/FormatString.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The outcome of Json::parse: a value, or the reason there is none.
struct JsonParseResult {
    std::optional<nlohmann::json> value;
    std::string error;

    explicit operator bool() const { return value.has_value(); }
};

// Reading the service's JSON replies without ever throwing. Replies are of
// uneven shape: numbers come as texts, texts as numbers, objects as arrays,
// keys go missing. Every getter takes a key path ("msg.list", where a
// numeric segment indexes an array) and gives the caller's fallback when the
// path leads nowhere or to a value that cannot be read as the asked type.
// A number sent as text reads as that number; a number read as text gives
// its decimal form.
class Json {
public:
    // Nesting deeper than this is refused, so that no later walk over the
    // value can run out of stack.
    static constexpr int kMaxDepth = 512;

    static JsonParseResult parse(std::string_view text);
    // Compact when indent < 0. Invalid UTF-8 in texts becomes U+FFFD.
    static std::string dump(const nlohmann::json& value, int indent = -1);

    // The value at path, or null when there is none. An object member named
    // with the whole remaining path (dots included) wins over descending.
    static const nlohmann::json* find(const nlohmann::json& root, std::string_view path);

    static std::string getString(const nlohmann::json& root, std::string_view path,
                                 std::string fallback = {});
    static int64_t getInt64(const nlohmann::json& root, std::string_view path, int64_t fallback = 0);
    // Saturates at the limits of int.
    static int getInt(const nlohmann::json& root, std::string_view path, int fallback = 0);
    static double getDouble(const nlohmann::json& root, std::string_view path, double fallback = 0);
    static bool getBool(const nlohmann::json& root, std::string_view path, bool fallback = false);
    // An empty array / object when the path leads to anything else.
    static const nlohmann::json& getArray(const nlohmann::json& root, std::string_view path);
    static const nlohmann::json& getObject(const nlohmann::json& root, std::string_view path);

    // The readings behind the getters, for one value; empty when it has none.
    // A text counts as a number when it starts with one (integerValue rules).
    static std::optional<std::string> stringValue(const nlohmann::json& value);
    static std::optional<int64_t> int64Value(const nlohmann::json& value);
    static std::optional<double> doubleValue(const nlohmann::json& value);
    // Texts follow boolValue: "YES", "true", "1" read as true, other texts as false.
    static std::optional<bool> boolValue(const nlohmann::json& value);

    // What "%@" prints: a text itself, numbers in decimal or shortest form,
    // true/false as "1"/"0", null as "<null>", arrays and objects as JSON.
    static std::string description(const nlohmann::json& value);
};

} // namespace platform

template <> struct platform::FormatDescription<nlohmann::json> {
    static std::optional<std::string> describe(const nlohmann::json& value) {
        return Json::description(value);
    }
};

// A found value prints as itself; a missing one (null pointer) as "(null)".
template <> struct platform::FormatDescription<const nlohmann::json*> {
    static std::optional<std::string> describe(const nlohmann::json* value) {
        if (!value)
            return std::nullopt;
        return Json::description(*value);
    }
};
