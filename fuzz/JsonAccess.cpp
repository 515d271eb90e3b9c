// Feeds arbitrary bytes to the JSON reader as a reply would arrive, then
// reads it with every getter over paths taken from the reply itself and
// dumps it back: nothing may throw, crash or read out of bounds.
#include "platform/foundation/Json.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

void readEverything(const nlohmann::json& root, std::string_view path) {
    platform::Json::getString(root, path);
    platform::Json::getInt64(root, path);
    platform::Json::getInt(root, path);
    platform::Json::getDouble(root, path);
    platform::Json::getBool(root, path);
    platform::Json::getArray(root, path).size();
    platform::Json::getObject(root, path).size();
    if (const nlohmann::json* value = platform::Json::find(root, path))
        platform::FormatString("%@ %d %s %f", value, *value, *value, *value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    platform::JsonParseResult parsed = platform::Json::parse(text);
    if (!parsed) {
        // Treat the bytes as a key path into a small fixed reply instead.
        static const nlohmann::json reply =
            *platform::Json::parse(R"({"msg":{"list":[{"a":"1"}],"n":2}})").value;
        readEverything(reply, text);
        return 0;
    }
    const nlohmann::json& root = *parsed.value;
    readEverything(root, "");
    readEverything(root, "msg.list.0");
    if (root.is_object()) {
        for (const auto& [key, value] : root.items()) {
            readEverything(root, key);
            if (value.is_object())
                for (const auto& inner : value.items())
                    readEverything(root, key + "." + inner.key());
        }
    }
    platform::Json::dump(root);
    platform::Json::dump(root, 2);
    return 0;
}
