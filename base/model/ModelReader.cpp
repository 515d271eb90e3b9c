/*
 * Reads single values out of reply dictionaries and turns whatever is missing or unreadable into a
 * default. The keyed readers look a value up through find, most of them by way of findAs, which
 * reports a value of an unexpected kind to the census and still hands it on, so reporting does not
 * change what is read. The conversion then happens in integerOf, textOf or decode, which also work
 * on values already in hand.
 */
#include "base/model/ModelReader.h"

#include "base/category/NSStringExtended.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/ReplyCensus.h"

const nlohmann::json* ModelReader::find(const nlohmann::json& dic, std::string_view key) {
    // Returning here keeps a value that is no object from being reported as a dictionary lacking
    // the key.
    if (!dic.is_object())
        return nullptr;
    auto found = dic.find(key);
    if (found == dic.end()) {
        platform::ReplyCensus::noteAbsent(dic, key);
        return nullptr;
    }
    return &*found;
}

namespace {

// ModelReader::find, and a value that cannot be read as kind goes to the reply census.
const nlohmann::json* findAs(const nlohmann::json& dic, std::string_view key, std::string_view kind) {
    const nlohmann::json* value = ModelReader::find(dic, key);
    // The kind is examined only while the census is enabled.
    if (value && platform::ReplyCensus::enabled() && platform::ReplyCensus::isWrongKind(*value, kind))
        platform::ReplyCensus::noteWrongKind(dic, key, kind);
    return value;
}

} // namespace

bool ModelReader::isEmptyDictionary(const nlohmann::json& dic) {
    return !dic.is_object() || dic.empty();
}

int64_t ModelReader::integer(const nlohmann::json& dic, std::string_view key) {
    const nlohmann::json* value = findAs(dic, key, "integer");
    // A missing key and a real 0 look the same to the caller; find tells them apart.
    return value ? integerOf(*value) : 0;
}

int64_t ModelReader::integerOf(const nlohmann::json& value) {
    return platform::Json::int64Value(value).value_or(0);
}

bool ModelReader::boolean(const nlohmann::json& dic, std::string_view key) {
    const nlohmann::json* value = find(dic, key);
    return value && platform::Json::boolValue(*value).value_or(false);
}

std::optional<std::string> ModelReader::text(const nlohmann::json& dic, std::string_view key) {
    const nlohmann::json* value = findAs(dic, key, "text");
    if (!value)
        return std::nullopt;
    return textOf(*value);
}

std::optional<std::string> ModelReader::textOf(const nlohmann::json& value) {
    // The reply judgement turns a JSON null into an empty text before any
    // record sees it; a null that still arrives reads the same way.
    if (value.is_null())
        return std::string();
    return platform::Json::stringValue(value);
}

std::optional<std::string> ModelReader::decoded(const nlohmann::json& dic, std::string_view key) {
    return decode(text(dic, key));
}

std::optional<std::string> ModelReader::decode(const std::optional<std::string>& text) {
    if (!text)
        return std::nullopt;
    return stringDecode(*text);
}

// The reference points into dic or to the shared empty object, so dic must outlive its use.
const nlohmann::json& ModelReader::dictionary(const nlohmann::json& dic, std::string_view key) {
    const nlohmann::json* value = findAs(dic, key, "dictionary");
    return value && value->is_object() ? *value : emptyObject();
}

const nlohmann::json& ModelReader::list(const nlohmann::json& dic, std::string_view key) {
    const nlohmann::json* value = findAs(dic, key, "list");
    return value && value->is_array() ? *value : emptyArray();
}

const nlohmann::json& ModelReader::emptyObject() {
    // Built on first use and kept from then on, so a returned reference stays valid after the
    // call.
    static const nlohmann::json empty = nlohmann::json::object();
    return empty;
}

const nlohmann::json& ModelReader::emptyArray() {
    static const nlohmann::json empty = nlohmann::json::array();
    return empty;
}
