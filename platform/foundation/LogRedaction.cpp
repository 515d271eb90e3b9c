#include "platform/foundation/LogRedaction.h"

#include <cctype>
#include <span>

namespace {

constexpr std::string_view kSecrets[] = {"password",     "oldpwd",       "newpwd", "sid",
                                         "sessionId",    "receipt-data", "key",    "token",
                                         "access_token", "sign",         "content"};
// Texts users write: hidden whole, up to the next item, since they hold escaped blanks.
constexpr std::string_view kWrittenTexts[] = {"content"};
constexpr std::string_view kPasswords[] = {"password", "oldpwd", "newpwd", "access_token"};

bool isKeyCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

bool isSecret(std::string_view key, std::span<const std::string_view> secrets) {
    for (auto secret : secrets)
        if (equalsIgnoringCase(key, secret))
            return true;
    return false;
}

// Where the value after a key starts, for key=value and "key":value; npos otherwise.
size_t valueStart(std::string_view text, size_t keyEnd, bool quoted) {
    size_t at = keyEnd;
    if (quoted) {
        if (at >= text.size() || text[at] != '"')
            return std::string_view::npos;
        ++at;
        while (at < text.size() && text[at] == ' ')
            ++at;
        if (at >= text.size() || text[at] != ':')
            return std::string_view::npos;
        ++at;
        while (at < text.size() && text[at] == ' ')
            ++at;
        return at;
    }
    if (at < text.size() && text[at] == '=')
        return at + 1;
    // A URL carried escaped inside another URL's query.
    if (text.substr(at, 3) == "%3D" || text.substr(at, 3) == "%3d")
        return at + 3;
    return std::string_view::npos;
}

// Where the value that starts at start ends. Only a value of a URL carried
// escaped inside another URL ends at an escaped "&" or blank; in a URL of its
// own those are part of the value (a typed password holding "&").
size_t valueEnd(std::string_view text, size_t start, bool quoted, bool nested) {
    if (quoted && start < text.size() && text[start] == '"') {
        size_t at = start + 1;
        while (at < text.size() && text[at] != '"')
            at += text[at] == '\\' ? 2 : 1;
        return std::min(at + 1, text.size());
    }
    size_t at = start;
    const std::string_view stops = quoted ? ",}] \r\n" : "& \r\n\"";
    while (at < text.size() && stops.find(text[at]) == std::string_view::npos) {
        if (nested && (text.substr(at, 3) == "%26" || text.substr(at, 3) == "%20"))
            break;
        ++at;
    }
    return at;
}

std::string hide(std::string_view text, std::span<const std::string_view> secrets) {
    std::string out;
    size_t at = 0;
    while (at < text.size()) {
        if (!isKeyCharacter(text[at]) || (at > 0 && isKeyCharacter(text[at - 1]))) {
            out += text[at++];
            continue;
        }
        size_t keyEnd = at;
        while (keyEnd < text.size() && isKeyCharacter(text[keyEnd]))
            ++keyEnd;
        std::string_view key = text.substr(at, keyEnd - at);
        bool quoted = at > 0 && text[at - 1] == '"';
        size_t start = isSecret(key, secrets) ? valueStart(text, keyEnd, quoted) : std::string_view::npos;
        if (start == std::string_view::npos) {
            out.append(key);
            at = keyEnd;
            continue;
        }
        std::string_view separator = start >= 3 ? text.substr(start - 3, 3) : std::string_view();
        bool nested = !quoted && (separator == "%3D" || separator == "%3d");
        size_t end = valueEnd(text, start, quoted, nested);
        if (!quoted && isSecret(key, kWrittenTexts))
            end = std::min(text.find('&', start), text.size());
        out.append(text.substr(at, start - at));
        bool wasQuoted = quoted && start < text.size() && text[start] == '"';
        out += wasQuoted ? "\"***\"" : "***";
        at = end;
    }
    return out;
}

} // namespace

namespace platform {

std::string LogRedaction::redact(std::string_view text) {
    return hide(text, kSecrets);
}

std::string LogRedaction::hidePasswords(std::string_view text) {
    return hide(text, kPasswords);
}

} // namespace platform
