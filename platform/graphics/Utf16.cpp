/*
 * Converts between UTF-8 byte offsets and UTF-16 counts by walking the text from its start. The
 * walks read lead bytes only, so text of unknown origin goes through makeValid first.
 */
#include "platform/graphics/Utf16.h"

#include <glib.h>

namespace platform {

namespace {

// Bytes in the UTF-8 sequence that starts with lead; text is known valid.
size_t sequenceLength(unsigned char lead) {
    if (lead < 0x80)
        return 1;
    if (lead < 0xE0)
        return 2;
    if (lead < 0xF0)
        return 3;
    return 4;
}

} // namespace

unsigned long Utf16::length(std::string_view text) {
    return indexOfByte(text, text.size());
}

size_t Utf16::byteOffset(std::string_view text, unsigned long index) {
    size_t pos = 0;
    unsigned long units = 0;
    while (pos < text.size() && units < index) {
        size_t n = sequenceLength(static_cast<unsigned char>(text[pos]));
        // Four-byte sequences take a surrogate pair: an ASCII letter and an emoji are 5 bytes but
        // 3 units. Index 2, inside the pair, gives offset 5, after the emoji.
        units += n == 4 ? 2 : 1;
        pos += n;
    }
    // A sequence cut short at the end would carry pos past the text.
    return std::min(pos, text.size());
}

unsigned long Utf16::indexOfByte(std::string_view text, size_t byteOffset) {
    size_t pos = 0;
    unsigned long units = 0;
    while (pos < text.size() && pos < byteOffset) {
        size_t n = sequenceLength(static_cast<unsigned char>(text[pos]));
        units += n == 4 ? 2 : 1;
        pos += n;
    }
    return units;
}

std::string Utf16::makeValid(std::string_view text) {
    if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr))
        return std::string(text);
    gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
    std::string result(valid);
    g_free(valid);
    return result;
}

} // namespace platform
