/*
 * Splits delimited text into pieces and key-value pairs and converts percent escapes.
 * ParseKeyValues builds on the others: SplitString cuts the pairs, SplitPair parts key from value,
 * and UrlDecode runs on the value alone when asked.
 */
#include "base/Tools/StringTools.h"

#include "base/category/NSStringExtended.h"
#include "platform/foundation/PercentEscapes.h"

void SplitString(std::string_view text, std::string_view separator, std::vector<std::string>& pieces) {
    // An empty separator would match without moving the loop below forward, so the text is taken
    // as one piece.
    if (separator.empty()) {
        if (!text.empty())
            pieces.emplace_back(text);
        return;
    }
    size_t from = 0;
    while (from <= text.size()) {
        size_t to = text.find(separator, from);
        if (to == std::string_view::npos)
            to = text.size();
        // Skips empty pieces: "a,,b," gives "a" and "b". Results are appended to what pieces
        // already holds.
        if (to > from)
            pieces.emplace_back(text.substr(from, to - from));
        from = to + separator.size();
    }
}

bool SplitPair(std::string_view text, std::string_view separator, std::string& first, std::string& second) {
    // Cuts at the first separator only, so "k=a=b" gives "k" and "a=b". If one side is empty the
    // result is false, though both outputs have been overwritten.
    size_t at = text.find(separator);
    if (at == std::string_view::npos)
        return false;
    first = std::string(text.substr(0, at));
    second = std::string(text.substr(at + separator.size()));
    return !first.empty() && !second.empty();
}

void ParseKeyValues(std::string_view text, std::map<std::string, std::string>& values,
                    std::string_view pieceSeparator, std::string_view pairSeparator, bool decode) {
    std::vector<std::string> pieces;
    SplitString(text, pieceSeparator, pieces);
    for (const auto& piece : pieces) {
        std::string key;
        std::string value;
        if (!SplitPair(piece, pairSeparator, key, value))
            continue;
        // A later duplicate key replaces the earlier value.
        values[key] = decode ? UrlDecode(value) : value;
    }
}

std::string UrlEncodeNSString(std::string_view text) {
    return stringEncode(text);
}

std::string UrlEncode(std::string_view text) {
    return UrlEncodeNSString(text);
}

std::string UrlDecodeNSString(std::string_view text) {
    // Text that cannot be unescaped becomes empty.
    return platform::PercentEscapes::unescape(text).value_or(std::string());
}

std::string UrlDecode(std::string_view text) {
    return UrlDecodeNSString(text);
}
