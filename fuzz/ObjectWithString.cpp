// Any reply text: the JSON category answers with a value or an error, never
// both, never a throw, and leaves no null object member behind.
#include "base/category/NSJSONSerialization.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

bool hasNullMember(const nlohmann::json& root) {
    std::vector<const nlohmann::json*> pending{&root};
    while (!pending.empty()) {
        const nlohmann::json* node = pending.back();
        pending.pop_back();
        if (node->is_object())
            for (const auto& member : node->items()) {
                if (member.value().is_null())
                    return true;
                pending.push_back(&member.value());
            }
        else if (node->is_array())
            for (const auto& element : *node)
                pending.push_back(&element);
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto result = NSJSONSerialization::ObjectWithString(text);
    if (result.value.has_value() == result.error.has_value())
        std::abort();
    if (result.value && hasNullMember(*result.value))
        std::abort();
    if (result.value)
        NSJSONSerialization::jsonStringWithObject(*result.value);
    return 0;
}
