#pragma once

#include <string>
#include <string_view>

namespace platform {

// Checks on UTF-8 bytes that come from outside (replies, files, escapes).
class Utf8 {
public:
    // Well-formed UTF-8: shortest forms only, no surrogates, nothing above U+10FFFF.
    static bool isValid(std::string_view bytes);
    // The text with every ill-formed sequence replaced by U+FFFD.
    static std::string sanitized(std::string_view bytes);
};

} // namespace platform
