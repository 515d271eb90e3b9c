#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The app's additions to texts (the NSString(Extended) category), as free
// functions on UTF-8 strings.

// MD5 of the UTF-8 bytes up to the first zero byte, as 32 upper-case hex digits.
std::string md5HexDigest(std::string_view text);
// True when the text equals "" (blanks are not empty).
bool isEmpty(std::string_view text);
// True when part occurs in text.
bool myContainsString(std::string_view text, std::string_view part);
// The Base64 of the text's UTF-8 bytes.
std::vector<uint8_t> base64Encode(std::string_view text);
// The bytes of a strict Base64 text; empty for anything else.
std::vector<uint8_t> base64Decode(std::string_view text);
