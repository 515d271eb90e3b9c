#pragma once

#include "platform/foundation/NSError.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

// The app's JSON entry points (the ObjectWithString category): replies of the
// service come as text, with nulls where the client wants empty texts and now
// and then with single quotes in place of double quotes.
class NSJSONSerialization {
public:
    // A value, nothing (for no text), or the error of the last parse.
    struct Result {
        std::optional<nlohmann::json> value;
        NSErrorPtr error;
    };

    // Parses the text up to a first zero byte; when that fails, again with
    // every single quote made a double quote. In the value, every object
    // member that is null becomes "". Never throws.
    static Result ObjectWithString(std::optional<std::string_view> text);
    // The pretty-printed JSON text of an object or array; "" for anything else.
    static std::string jsonStringWithObject(const nlohmann::json& object);
};
