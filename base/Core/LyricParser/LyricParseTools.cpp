/*
 * Recognises the bracketed tags of lyric texts and turns text bytes into UTF-8. The time and word
 * tag readers share one pattern: findTagEnd bounds the tag, a separator is searched inside those
 * bounds, and the digit readers take the numbers on either side. Outputs are written only once the
 * whole tag has been accepted, so a failed attempt leaves the caller's values alone.
 */
#include "base/Core/LyricParser/LyricParseTools.h"

#include "base/Tools/TextEncoding.h"

#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The decimal digits from pos up to the first other byte, wrapping like the
// unsigned arithmetic the times are kept in.
uint32_t readDigits(const char* text, size_t end, size_t pos) {
    uint32_t value = 0;
    while (pos < end && isDigit(text[pos]))
        value = value * 10 + static_cast<uint32_t>(text[pos++] - '0');
    return value;
}

// A signed decimal number (one optional "-") up to its first other byte.
int32_t readSigned(const char* text, size_t end, size_t pos) {
    bool negative = pos < end && text[pos] == '-';
    if (negative)
        ++pos;
    // Without digits the magnitude is 0, so an empty field or a lone "-" reads as 0.
    uint32_t magnitude = readDigits(text, end, pos);
    return static_cast<int32_t>(negative ? 0u - magnitude : magnitude);
}

// Finds the closing bracket of a tag whose body holds 1 to maxBody bytes of
// the allowed set; returns its position, or 0 when there is none.
size_t findTagEnd(const char* text, size_t length, size_t pos, char close, size_t maxBody,
                  const char* allowed) {
    size_t i = pos + 1;
    while (i < length && i - pos - 1 < maxBody && (isDigit(text[i]) || std::strchr(allowed, text[i])))
        ++i;
    // The body needs at least one byte, so a real closing position is at least pos + 2 and never
    // collides with the 0 that means none.
    if (i == pos + 1 || i >= length || text[i] != close || text[i] == '\0')
        return 0;
    return i;
}

} // namespace

// For example, "[01:23.45]" gives 60000 + 23000 + 450 = 83450 ms and a tag length of 10. The
// fraction is not scaled by its digit count: ".5" adds 50 ms, not 500.
bool ParseTimeTag(const char* text, size_t length, size_t pos, size_t* tagLength, uint32_t* timeMs) {
    if (!text || pos >= length || text[pos] != '[')
        return false;
    size_t close = findTagEnd(text, length, pos, ']', 9, ":.-");
    if (close == 0)
        return false;
    const size_t body = pos + 1;
    const char* colon = static_cast<const char*>(std::memchr(text + body, ':', close - body));
    if (!colon)
        return false;
    const size_t colonPos = static_cast<size_t>(colon - text);
    // Searched from the colon on, so a dot among the minutes is not taken for the start of the
    // fraction.
    const char* dot = static_cast<const char*>(std::memchr(colon, '.', close - colonPos));
    const size_t minutesPos = text[body] == '-' ? body + 1 : body;
    uint32_t minutes = readDigits(text, colonPos, minutesPos);
    uint32_t seconds = readDigits(text, dot ? static_cast<size_t>(dot - text) : close, colonPos + 1);
    uint32_t fraction = dot ? readDigits(text, close, static_cast<size_t>(dot - text) + 1) : 0;
    *timeMs = minutes * 60000u + seconds * 1000u + fraction * 10u;
    *tagLength = close - pos + 1;
    return true;
}

// For example, "<120,-30>" gives a = 120, b = -30 and a tag length of 9. A second comma ends b,
// and what follows it is ignored.
bool ParseWordTag(const char* text, size_t length, size_t pos, size_t* tagLength, int32_t* a, int32_t* b) {
    if (!text || pos >= length || text[pos] != '<')
        return false;
    size_t close = findTagEnd(text, length, pos, '>', 14, ",-");
    if (close == 0)
        return false;
    const char* comma = static_cast<const char*>(std::memchr(text + pos + 1, ',', close - pos - 1));
    if (!comma)
        return false;
    const size_t commaPos = static_cast<size_t>(comma - text);
    *a = readSigned(text, commaPos, pos + 1);
    *b = readSigned(text, close, commaPos + 1);
    *tagLength = close - pos + 1;
    return true;
}

// For example, "[zuvo:173]" is octal 173 = 123, so k1 = 12 and k2 = 3. With "[zuvo:18]" the 8 ends
// the number at 1, so k1 = 0 and k2 = 1: a divisor can come out as 0.
void ParseHeaderTag(const char* text, size_t length, size_t pos, uint32_t* k1, uint32_t* k2) {
    static constexpr char kHead[] = "[zuvo:";
    static constexpr size_t kHeadLength = sizeof(kHead) - 1;
    // Eleven octal digits already exceed 32 bits; longer runs are no header.
    static constexpr size_t kMaxDigits = 11;
    // The two extra bytes are the least a digit and the bracket need; the length test must precede
    // memcmp, which reads the whole head.
    if (!text || pos >= length || length - pos < kHeadLength + 2 ||
        std::memcmp(text + pos, kHead, kHeadLength))
        return;
    size_t i = pos + kHeadLength;
    while (i < length && isDigit(text[i]) && i - pos - kHeadLength < kMaxDigits)
        ++i;
    if (i == pos + kHeadLength || i >= length || text[i] != ']')
        return;
    uint32_t value = 0;
    for (size_t j = pos + kHeadLength; j < i && text[j] < '8'; ++j)
        value = value * 8 + static_cast<uint32_t>(text[j] - '0');
    if (value == 0)
        return;
    *k1 = value / 10;
    *k2 = value % 10;
}

const uint8_t* Avoid_EX_ARM_DA_ALIGN(const void* source, size_t count) {
    if (count > 32) {
        std::fprintf(stderr, "Avoid_EX_ARM_DA_ALIGN: Assertion `dstLen<=32' failed.\n");
        std::abort();
    }
    // One buffer per thread: a second call overwrites the first result, so callers must use up the
    // bytes before calling again.
    alignas(16) thread_local uint8_t scratch[32];
    std::memcpy(scratch, source, count);
    return scratch;
}

void CopyBytesUnaligned(void* destination, const void* source, size_t count) {
    auto* to = static_cast<uint8_t*>(destination);
    const auto* from = static_cast<const uint8_t*>(source);
    for (size_t i = 0; i < count; ++i)
        to[i] = from[i];
}

std::optional<std::string> DecodeLyricText(std::string_view bytes) {
    size_t zero = bytes.find('\0');
    if (zero != std::string_view::npos)
        bytes = bytes.substr(0, zero);
    if (bytes.empty())
        return std::string();
    std::string text = GB18030ToNSString(bytes);
    // Input is known to be non-empty here, so an empty result is taken as a failed decoding and
    // stays distinct from the empty text returned above.
    if (text.empty())
        return std::nullopt;
    return text;
}
