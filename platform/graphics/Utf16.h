#pragma once

#include <string>
#include <string_view>

namespace platform {

// Texts are UTF-8, while the screens count characters in UTF-16 code units as
// the platform does. These convert between the two counts.
class Utf16 {
public:
    static unsigned long length(std::string_view text);
    // The byte offset of a UTF-16 index; past the end gives the text's size.
    static size_t byteOffset(std::string_view text, unsigned long index);
    static unsigned long indexOfByte(std::string_view text, size_t byteOffset);
    // Invalid bytes become U+FFFD, so every later count agrees.
    static std::string makeValid(std::string_view text);
};

} // namespace platform
