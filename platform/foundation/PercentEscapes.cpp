/*
 * Escapes and decodes percent-encoded text and joins or splits query strings. Both escape methods
 * fill a table of 256 flags saying which bytes pass unchanged, and escapeBytes applies it. Queries
 * are split at their separators before anything is decoded, so an escaped & or = stays inside its
 * key or value. Decoding fails as a whole on a bad escape or invalid UTF-8, and splitQuery then
 * keeps the raw piece.
 */
#include "platform/foundation/PercentEscapes.h"

#include "platform/foundation/Utf8.h"

#include <array>

namespace platform {

namespace {

bool isAlphanumeric(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The printable ASCII characters that a URL may carry unescaped.
constexpr std::string_view kUrlLegalMarks = "!$&'()*+,-./:;=?@_";

using ByteSet = std::array<bool, 256>;

// Works on bytes, so a character of several bytes gives several escapes: é, stored as C3 A9,
// becomes %C3%A9 unless those bytes are kept.
std::string escapeBytes(std::string_view text, const ByteSet& kept) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        if (kept[byte]) {
            out += c;
        } else {
            out += '%';
            out += hex[byte >> 4];
            out += hex[byte & 0xF];
        }
    }
    return out;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string unescapeOrKeep(std::string_view text) {
    // On failure nothing is decoded, not even a plus: "50%+x" comes back unchanged.
    return PercentEscapes::unescape(text, true).value_or(std::string(text));
}

} // namespace

std::string PercentEscapes::escape(std::string_view text, std::string_view keep) {
    ByteSet kept{};
    for (int c = 0; c < 256; ++c)
        kept[c] = isAlphanumeric(static_cast<unsigned char>(c));
    for (char c : keep)
        kept[static_cast<unsigned char>(c)] = true;
    return escapeBytes(text, kept);
}

std::string PercentEscapes::escapeForUrl(std::string_view text, std::string_view legalToEscape,
                                         std::string_view leaveUnescaped) {
    ByteSet kept{};
    for (int c = 0; c < 256; ++c)
        kept[c] = isAlphanumeric(static_cast<unsigned char>(c));
    // The percent sign is not among these marks, so by default an existing %20 becomes %2520.
    for (char c : kUrlLegalMarks)
        kept[static_cast<unsigned char>(c)] = true;
    for (char c : legalToEscape)
        kept[static_cast<unsigned char>(c)] = false;
    // Applied last, so a character in both lists stays unescaped.
    for (char c : leaveUnescaped)
        kept[static_cast<unsigned char>(c)] = true;
    return escapeBytes(text, kept);
}

std::optional<std::string> PercentEscapes::unescape(std::string_view text, bool plusIsSpace) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+' && plusIsSpace) {
            out += ' ';
        } else if (c == '%') {
            // Missing digits count as invalid: "%4" at the end gives low = -1 and the call fails.
            int high = i + 1 < text.size() ? hexValue(text[i + 1]) : -1;
            int low = i + 2 < text.size() ? hexValue(text[i + 2]) : -1;
            if (high < 0 || low < 0)
                return std::nullopt;
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            out += c;
        }
    }
    // Checked after the loop, since the bytes of one character may come from several escapes.
    if (!Utf8::isValid(out))
        return std::nullopt;
    return out;
}

std::string PercentEscapes::buildQuery(const Query& pairs, std::string_view keep) {
    std::string out;
    for (const auto& [key, value] : pairs) {
        // After the first pair out holds at least its equals sign, so even an empty key and value
        // are followed by a separator.
        if (!out.empty())
            out += '&';
        out += escape(key, keep);
        out += '=';
        out += escape(value, keep);
    }
    return out;
}

PercentEscapes::Query PercentEscapes::splitQuery(std::string_view query) {
    Query pairs;
    while (!query.empty()) {
        size_t amp = query.find('&');
        std::string_view piece = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        if (piece.empty())
            continue;
        // Only the first equals sign divides: "a=b=c" gives a and b=c, and a piece without one
        // gets an empty value.
        size_t equals = piece.find('=');
        if (equals == std::string_view::npos)
            pairs.emplace_back(unescapeOrKeep(piece), std::string());
        else
            pairs.emplace_back(unescapeOrKeep(piece.substr(0, equals)),
                               unescapeOrKeep(piece.substr(equals + 1)));
    }
    return pairs;
}

} // namespace platform
