#include "base/category/NSJSONSerialization.h"

#include "platform/foundation/Json.h"

#include <algorithm>
#include <vector>

namespace {

// The platform reports unreadable JSON in this domain and code.
constexpr const char* kParseErrorDomain = "NSCocoaErrorDomain";
constexpr int kParseErrorCode = 3840;

// Members whose value is null read as "" everywhere in the tree. Done on the
// parsed value, so a text that merely contains ":null" stays as it was sent.
void nullMembersToEmptyTexts(nlohmann::json& root) {
    std::vector<nlohmann::json*> pending{&root};
    while (!pending.empty()) {
        nlohmann::json* node = pending.back();
        pending.pop_back();
        if (node->is_object()) {
            for (auto& member : node->items()) {
                if (member.value().is_null())
                    member.value() = "";
                else
                    pending.push_back(&member.value());
            }
        } else if (node->is_array()) {
            for (auto& element : *node)
                pending.push_back(&element);
        }
    }
}

} // namespace

NSJSONSerialization::Result NSJSONSerialization::ObjectWithString(std::optional<std::string_view> text) {
    Result result;
    if (!text)
        return result;
    std::string_view bytes = text->substr(0, text->find('\0'));
    auto parsed = platform::Json::parse(bytes);
    if (!parsed) {
        std::string doubleQuoted(bytes);
        std::replace(doubleQuoted.begin(), doubleQuoted.end(), '\'', '"');
        parsed = platform::Json::parse(doubleQuoted);
    }
    if (!parsed) {
        result.error = NSError::make(kParseErrorDomain, kParseErrorCode, parsed.error);
        return result;
    }
    result.value = std::move(parsed.value);
    nullMembersToEmptyTexts(*result.value);
    return result;
}

std::string NSJSONSerialization::jsonStringWithObject(const nlohmann::json& object) {
    if (!object.is_object() && !object.is_array())
        return {};
    return platform::Json::dump(object, 2);
}
