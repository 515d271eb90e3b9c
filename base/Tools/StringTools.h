#pragma once

#include "platform/foundation/FormatString.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

// String tools on UTF-8 strings, for URL parameters and the music builders.

// printf conversions plus "%@" for any argument's description.
using platform::FormatString;

// Appends every non-empty piece between separators, left to right. An empty
// separator takes the whole text as one piece.
void SplitString(std::string_view text, std::string_view separator, std::vector<std::string>& pieces);
// Splits at the first separator; true only when it occurs and both parts are
// non-empty. The outputs stay as they were when it does not occur.
bool SplitPair(std::string_view text, std::string_view separator, std::string& first, std::string& second);
// For every piece that splits into a pair, map[first] = second, percent-decoded
// (UrlDecode) when decode is set; other pieces are skipped.
void ParseKeyValues(std::string_view text, std::map<std::string, std::string>& values,
                    std::string_view pieceSeparator, std::string_view pairSeparator, bool decode);

// Every byte but ASCII letters, digits, "-", "." and "_" as "%" and two
// upper-case hex digits.
std::string UrlEncodeNSString(std::string_view text);
std::string UrlEncode(std::string_view text);
// Percent escapes undone and read as UTF-8; "" for a broken escape or bytes
// that are not UTF-8.
std::string UrlDecodeNSString(std::string_view text);
std::string UrlDecode(std::string_view text);
