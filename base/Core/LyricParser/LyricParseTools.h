#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Readers of the tags inside lyric texts, shared by the parsers. Each looks
// only a few bytes ahead of pos and never past length; each answers whether
// the tag stands exactly at pos.

// "[" then 1 to 9 of the digits, ":", "." and "-", then "]": minutes before
// the ":" (a "-" right after "[" is skipped), seconds up to the ".", then
// hundredths as written. A tag without ":" is not a time tag; without "." the
// fraction is 0.
bool ParseTimeTag(const char* text, size_t length, size_t pos, size_t* tagLength, uint32_t* timeMs);
// "<" then 1 to 14 of the digits, "," and "-", then ">": two signed numbers a
// and b around the ",". A tag without "," is not a word tag.
bool ParseWordTag(const char* text, size_t length, size_t pos, size_t* tagLength, int32_t* a, int32_t* b);
// "[zuvo:" then decimal digits then "]": the digits read as an octal number v
// (an 8 or 9 ends it); when v is not 0, k1 = v / 10 and k2 = v % 10. The
// outputs are set only then.
void ParseHeaderTag(const char* text, size_t length, size_t pos, uint32_t* k1, uint32_t* k2);

// Copies count (at most 32) bytes from a possibly unaligned place into a
// scratch buffer of the calling thread and returns the buffer, which holds
// the copy until the thread's next call.
const uint8_t* Avoid_EX_ARM_DA_ALIGN(const void* source, size_t count);
// Byte-by-byte copy, for writing words into unaligned places.
void CopyBytesUnaligned(void* destination, const void* source, size_t count);

// GB18030 bytes as UTF-8: "" for no bytes, nothing when they are not GB18030.
// Decoding stops at a zero byte, as for a terminated string.
std::optional<std::string> DecodeLyricText(std::string_view bytes);
