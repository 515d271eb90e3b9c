/*
 * Parses JSON text and reads values out of it by key path, converting between texts, numbers and
 * booleans where it can. parse turns failures into an error message. The typed getters look a
 * value up through find, which uses walk and reports misses to ReplyCensus, then read it with the
 * matching ...Value function or check its container type, and fall back when that yields nothing.
 * Returned pointers and references lead into the caller's value or to shared empty containers, so
 * no copy is made there.
 */
#include "platform/foundation/Json.h"

#include "platform/foundation/Readings.h"
#include "platform/foundation/ReplyCensus.h"

#include <algorithm>
#include <limits>

namespace platform {

namespace {

// The deepest nesting of arrays and objects in text, counted outside strings.
int nestingDepth(std::string_view text) {
    // One pass without recursion, so the check itself needs no more stack for deeper text.
    // Unbalanced closers can push depth below zero; the parser rejects such text afterwards.
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    bool escaped = false;
    for (char c : text) {
        if (inString) {
            // An escaped character is skipped, so the quote in "a\"[" does not end the string and
            // the bracket after it is not counted.
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
            // Stops at the first level over the limit; the caller needs no exact depth beyond
            // that.
            if (deepest > Json::kMaxDepth)
                return deepest;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

// Nine digits at most keep the value below 2^32, so std::stoul in child cannot throw. Leading
// zeros pass: "007" is index 7.
bool isIndex(std::string_view segment) {
    return !segment.empty() && segment.size() <= 9 &&
           std::all_of(segment.begin(), segment.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// One step down, or null. In an object even a numeric segment is a key; in an array it must be an
// index within bounds. Scalars have no children.
const nlohmann::json* child(const nlohmann::json& node, std::string_view segment) {
    if (node.is_object()) {
        auto it = node.find(std::string(segment));
        return it == node.end() ? nullptr : &*it;
    }
    if (node.is_array() && isIndex(segment)) {
        size_t index = std::stoul(std::string(segment));
        return index < node.size() ? &node[index] : nullptr;
    }
    return nullptr;
}

// A static, so getArray can return a reference that outlives the call.
const nlohmann::json& emptyArray() {
    static const nlohmann::json empty = nlohmann::json::array();
    return empty;
}

const nlohmann::json& emptyObject() {
    static const nlohmann::json empty = nlohmann::json::object();
    return empty;
}

// With {"msg":{"list":[5,6]}} and "msg.list.1", the whole path is no key, so it descends to msg,
// then to list, where "1" matches as the whole rest and gives 6. An empty path gives root itself.
const nlohmann::json* walk(const nlohmann::json& root, std::string_view path) {
    const nlohmann::json* node = &root;
    while (!path.empty()) {
        // Tried at each level before splitting, so {"a.b":1,"a":{"b":2}} gives 1 for "a.b". A
        // dotted key in the middle of a path is not matched, since descending takes the part up to
        // the first dot.
        if (const nlohmann::json* whole = child(*node, path))
            return whole;
        size_t dot = path.find('.');
        if (dot == std::string_view::npos)
            return nullptr;
        node = child(*node, path.substr(0, dot));
        if (!node)
            return nullptr;
        path.remove_prefix(dot + 1);
    }
    return node;
}

} // namespace

// Exactly one of value and error is filled. The text "null" parses well: value then holds a JSON
// null and the result tests true.
JsonParseResult Json::parse(std::string_view text) {
    JsonParseResult result;
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
        result.error = "empty JSON text";
        return result;
    }
    // Must come before parsing, so that an overly deep value is never built.
    if (nestingDepth(text) > kMaxDepth) {
        result.error = "JSON nested deeper than " + std::to_string(kMaxDepth) + " levels";
        return result;
    }
    try {
        result.value = nlohmann::json::parse(text.begin(), text.end());
    } catch (const std::exception& error) {
        result.error = error.what();
    }
    return result;
}

std::string Json::dump(const nlohmann::json& value, int indent) {
    try {
        return value.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
    } catch (const std::exception&) {
        // Only memory exhaustion is left to fail here.
        return {};
    }
}

// The typed getters come through here too, so their misses are noted in the same place.
const nlohmann::json* Json::find(const nlohmann::json& root, std::string_view path) {
    const nlohmann::json* value = walk(root, path);
    if (!value)
        ReplyCensus::noteAbsent(root, path);
    return value;
}

namespace {

// Json::find, and a value that cannot be read as kind goes to the reply census.
const nlohmann::json* findAs(const nlohmann::json& root, std::string_view path, std::string_view kind) {
    // A value of the wrong kind is still returned; the census just takes note, and the caller
    // decides whether it converts or falls back. Testing enabled() first skips the kind check when
    // the census is off.
    const nlohmann::json* value = Json::find(root, path);
    if (value && ReplyCensus::enabled() && ReplyCensus::isWrongKind(*value, kind))
        ReplyCensus::noteWrongKind(root, path, kind);
    return value;
}

} // namespace

// Null, arrays and objects have no text reading and give an empty result, which getString turns
// into its fallback.
std::optional<std::string> Json::stringValue(const nlohmann::json& value) {
    switch (value.type()) {
    case nlohmann::json::value_t::string:
        return value.get_ref<const std::string&>();
    case nlohmann::json::value_t::number_integer:
        return Readings::description(value.get<int64_t>());
    case nlohmann::json::value_t::number_unsigned:
        return Readings::description(value.get<uint64_t>());
    case nlohmann::json::value_t::number_float:
        return Readings::description(value.get<double>());
    case nlohmann::json::value_t::boolean:
        return Readings::description(value.get<bool>());
    default:
        return std::nullopt;
    }
}

// The parser stores non-negative integers as unsigned and negative ones as signed, so both cases
// are needed. A text without a leading number gives an empty result, not 0.
std::optional<int64_t> Json::int64Value(const nlohmann::json& value) {
    switch (value.type()) {
    case nlohmann::json::value_t::string:
        return Readings::leadingInteger(value.get_ref<const std::string&>());
    case nlohmann::json::value_t::number_integer:
        return value.get<int64_t>();
    case nlohmann::json::value_t::number_unsigned:
        // Truncated to 64 bits, as the platform's number object answers.
        return static_cast<int64_t>(value.get<uint64_t>());
    case nlohmann::json::value_t::number_float:
        return Readings::integerValue(value.get<double>());
    case nlohmann::json::value_t::boolean:
        return value.get<bool>() ? 1 : 0;
    default:
        return std::nullopt;
    }
}

std::optional<double> Json::doubleValue(const nlohmann::json& value) {
    switch (value.type()) {
    case nlohmann::json::value_t::string:
        return Readings::leadingDouble(value.get_ref<const std::string&>());
    case nlohmann::json::value_t::number_integer:
        return static_cast<double>(value.get<int64_t>());
    // Read as unsigned first, so numbers above the int64_t range stay positive here, unlike in
    // int64Value.
    case nlohmann::json::value_t::number_unsigned:
        return static_cast<double>(value.get<uint64_t>());
    case nlohmann::json::value_t::number_float:
        return value.get<double>();
    case nlohmann::json::value_t::boolean:
        return value.get<bool>() ? 1.0 : 0.0;
    default:
        return std::nullopt;
    }
}

std::optional<bool> Json::boolValue(const nlohmann::json& value) {
    switch (value.type()) {
    case nlohmann::json::value_t::string:
        return Readings::boolValue(value.get_ref<const std::string&>());
    case nlohmann::json::value_t::number_integer:
        return value.get<int64_t>() != 0;
    case nlohmann::json::value_t::number_unsigned:
        return value.get<uint64_t>() != 0;
    // Compared as a double, so 0.5 is true; going through an integer would make it false.
    case nlohmann::json::value_t::number_float:
        return value.get<double>() != 0.0;
    case nlohmann::json::value_t::boolean:
        return value.get<bool>();
    default:
        return std::nullopt;
    }
}

// An empty text that is present is returned as it is; the fallback serves for a missing path,
// null, arrays and objects.
std::string Json::getString(const nlohmann::json& root, std::string_view path, std::string fallback) {
    const nlohmann::json* value = findAs(root, path, "text");
    if (!value)
        return fallback;
    return stringValue(*value).value_or(std::move(fallback));
}

int64_t Json::getInt64(const nlohmann::json& root, std::string_view path, int64_t fallback) {
    const nlohmann::json* value = findAs(root, path, "integer");
    return value ? int64Value(*value).value_or(fallback) : fallback;
}

int Json::getInt(const nlohmann::json& root, std::string_view path, int fallback) {
    const nlohmann::json* value = findAs(root, path, "integer");
    if (!value)
        return fallback;
    // Read in 64 bits first and clamped after, so 3000000000 gives 2147483647 instead of wrapping
    // to a negative number. The fallback is not used for numbers out of range.
    std::optional<int64_t> number = int64Value(*value);
    if (!number)
        return fallback;
    return static_cast<int>(
        std::clamp<int64_t>(*number, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

double Json::getDouble(const nlohmann::json& root, std::string_view path, double fallback) {
    const nlohmann::json* value = findAs(root, path, "number");
    return value ? doubleValue(*value).value_or(fallback) : fallback;
}

bool Json::getBool(const nlohmann::json& root, std::string_view path, bool fallback) {
    // Uses find rather than findAs, so a missing path is noted in the census but a value of
    // another kind is not.
    const nlohmann::json* value = find(root, path);
    return value ? boolValue(*value).value_or(fallback) : fallback;
}

// The reference may point into root, so root must outlive it; do not pass a temporary and keep the
// result.
const nlohmann::json& Json::getArray(const nlohmann::json& root, std::string_view path) {
    const nlohmann::json* value = findAs(root, path, "list");
    return value && value->is_array() ? *value : emptyArray();
}

const nlohmann::json& Json::getObject(const nlohmann::json& root, std::string_view path) {
    const nlohmann::json* value = findAs(root, path, "dictionary");
    return value && value->is_object() ? *value : emptyObject();
}

std::string Json::description(const nlohmann::json& value) {
    // Tested first, because stringValue has no reading for null and dump would write it as "null".
    if (value.is_null())
        return "<null>";
    if (std::optional<std::string> text = stringValue(value))
        return *text;
    // Arrays and objects end up here, written compactly by dump's default indent.
    return dump(value);
}

} // namespace platform
