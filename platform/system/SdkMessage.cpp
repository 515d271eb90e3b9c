#include "platform/system/SdkMessage.h"

#include "platform/foundation/PercentEscapes.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace platform {

std::string SdkMessage::url() const {
    PercentEscapes::Query query(fields.begin(), fields.end());
    std::string text = scheme + "://" + action;
    if (!query.empty())
        text += "?" + PercentEscapes::buildQuery(query);
    return text;
}

std::optional<SdkMessage> SdkMessage::parse(std::string_view url) {
    size_t separator = url.find("://");
    // A URL without "://" or with nothing before it has no scheme and is no message; an empty
    // action is accepted.
    if (separator == std::string_view::npos || separator == 0)
        return std::nullopt;
    SdkMessage message;
    message.scheme = std::string(url.substr(0, separator));
    // The scheme is lowered so that later comparisons can be exact. The unsigned char matters,
    // since tolower is undefined for negative values.
    std::transform(message.scheme.begin(), message.scheme.end(), message.scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::string_view rest = url.substr(separator + 3);
    size_t mark = rest.find('?');
    message.action = std::string(rest.substr(0, mark));
    while (!message.action.empty() && message.action.back() == '/')
        message.action.pop_back();
    // When a key is repeated the last value wins: "a=1&a=2" leaves a as "2".
    if (mark != std::string_view::npos)
        for (auto& [key, value] : PercentEscapes::splitQuery(rest.substr(mark + 1)))
            message.fields[key] = value;
    return message;
}

// A missing field and an empty one both read as empty text; callers that must tell them apart look
// in fields.
std::string SdkMessage::field(const std::string& name) const {
    auto found = fields.find(name);
    return found == fields.end() ? std::string() : found->second;
}

std::optional<long long> SdkMessage::integerField(const std::string& name) const {
    auto found = fields.find(name);
    if (found == fields.end() || found->second.empty())
        return std::nullopt;
    const std::string& text = found->second;
    long long value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be one number in range: "42" and "-3" pass, while "42x", "+5", " 5" and
    // a value too large for long long give nothing.
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace platform
