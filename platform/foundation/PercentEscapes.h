#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// Percent-escaping of UTF-8 text for URLs, and the query strings built from it.
class PercentEscapes {
public:
    using Query = std::vector<std::pair<std::string, std::string>>;

    // RFC 3986's unreserved marks; with letters and digits they never need escaping.
    static constexpr std::string_view kUnreservedMarks = "-._~";

    // Every byte other than an ASCII letter, a digit or a byte of keep becomes
    // "%" and two upper-case hex digits.
    static std::string escape(std::string_view text, std::string_view keep = kUnreservedMarks);

    // The platform's URL escaping: every byte a URL cannot hold as it is
    // (controls, space, non-ASCII bytes, and `"#%<>[\]^`{|}~`) is escaped, and
    // so are the legal characters the caller names in legalToEscape (as
    // "!*'();:@&=+$,/?" to escape a whole query value). leaveUnescaped wins
    // over both.
    static std::string escapeForUrl(std::string_view text, std::string_view legalToEscape = {},
                                    std::string_view leaveUnescaped = {});

    // Undoes the escapes; with plusIsSpace a "+" first becomes a space. Empty
    // when an escape is broken ("%4", "%zz") or the bytes are not UTF-8.
    static std::optional<std::string> unescape(std::string_view text, bool plusIsSpace = false);

    // "key=value&..." in the given order, keys and values escaped with keep.
    static std::string buildQuery(const Query& pairs, std::string_view keep = kUnreservedMarks);
    // The pairs of "key=value&..." in order, empty pieces skipped, a piece
    // without "=" read as a key with an empty value. Keys and values are
    // unescaped ("+" as space); one whose escapes are broken stays as sent.
    static Query splitQuery(std::string_view query);
};

} // namespace platform
