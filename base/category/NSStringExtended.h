#pragma once

#include "platform/graphics/CGGeometry.h"
#include "platform/graphics/UIFont.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The app's additions to texts (the NSString(Extended) category), as free
// functions on UTF-8 strings.

// Percent-escapes the UTF-8 bytes: everything but ASCII letters, digits, "-",
// "_" and "." becomes "%" and two upper-case hex digits.
std::string stringEncode(std::string_view text);
// Every "+" as a blank, then the percent escapes undone; nothing when the
// escapes are broken or do not form UTF-8.
std::optional<std::string> stringDecode(std::string_view text);
// MD5 of the UTF-8 bytes up to the first zero byte, as 32 upper-case hex digits.
std::string md5HexDigest(std::string_view text);
// True when the text equals "" (blanks are not empty).
bool isEmpty(std::string_view text);
// True when part occurs in text.
bool myContainsString(std::string_view text, std::string_view part);
// For a number, equality with its decimal text; for a text, text equality;
// false for anything else.
bool isEqualToNumber(std::string_view text, const nlohmann::json& object);
// The Base64 of the text's UTF-8 bytes.
std::vector<uint8_t> base64Encode(std::string_view text);
// The bytes of a strict Base64 text; empty for anything else.
std::vector<uint8_t> base64Decode(std::string_view text);
// The rectangle the text needs within size, laid out from the top left with
// font, word wrapping and lineSpacing points between lines; zero for "".
CGRect boundingRectWithSize(std::string_view text, CGSize size, const UIFont& font, double lineSpacing);
