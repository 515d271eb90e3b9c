#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// One message between this app and a platform's app: "scheme://action?query".
// Small fields travel escaped in the query; pictures travel beside it in
// the SdkExchange under the request's id.
struct SdkMessage {
    std::string scheme;
    std::string action;
    std::map<std::string, std::string> fields;

    std::string url() const;
    // Nothing when the text has no "scheme://"; the scheme comes back in lower case.
    static std::optional<SdkMessage> parse(std::string_view url);

    // The field's value; "" when the message lacks it.
    std::string field(const std::string& name) const;
    bool has(const std::string& name) const { return fields.count(name) > 0; }
    // The field read as a whole decimal integer; nothing when absent or not one.
    std::optional<long long> integerField(const std::string& name) const;
};

} // namespace platform
