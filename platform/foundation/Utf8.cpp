/*
 * Checks and repairs UTF-8 by taking one sequence at a time off the front of the bytes. Both
 * public functions rest on the same helper, so text that passes the check comes through the repair
 * unchanged.
 */
#include "platform/foundation/Utf8.h"

#include <cstdint>

namespace platform {

namespace {

// The length of the well-formed sequence at the start of bytes, or 0.
size_t sequenceLength(std::string_view bytes) {
    // The cast matters where char is signed, as bytes from 0x80 up would compare as negative. The
    // caller must pass at least one byte.
    auto byte = [&](size_t i) { return static_cast<uint8_t>(bytes[i]); };
    uint8_t lead = byte(0);
    if (lead < 0x80)
        return 1;
    size_t length = 0;
    uint8_t low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0; // no overlong forms
        if (lead == 0xED)
            high = 0x9F; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F; // nothing past U+10FFFF
    } else {
        return 0;
    }
    // The size is tested first, so a sequence cut short is refused before its missing bytes are
    // read.
    if (bytes.size() < length || byte(1) < low || byte(1) > high)
        return 0;
    for (size_t i = 2; i < length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF)
            return 0;
    return length;
}

} // namespace

bool Utf8::isValid(std::string_view bytes) {
    while (!bytes.empty()) {
        size_t length = sequenceLength(bytes);
        if (!length)
            return false;
        bytes.remove_prefix(length);
    }
    return true;
}

std::string Utf8::sanitized(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    while (!bytes.empty()) {
        size_t length = sequenceLength(bytes);
        if (length) {
            out.append(bytes.substr(0, length));
            bytes.remove_prefix(length);
        } else {
            out += "\xEF\xBF\xBD";
            // Only one byte is skipped, so valid text right after a broken sequence survives: E2
            // 82 41 gives two U+FFFD and then "A".
            bytes.remove_prefix(1);
        }
    }
    return out;
}

} // namespace platform
