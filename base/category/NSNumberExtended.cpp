/*
 * Turns doubles and integers into plain whole-number texts, with fixed texts for NaN and the
 * infinities.
 */
#include "base/category/NSNumberExtended.h"

#include <array>
#include <charconv>
#include <cmath>

std::string toString(double number) {
    if (std::isnan(number))
        return "NaN";
    if (std::isinf(number))
        return number < 0 ? "-∞" : "∞";
    // The default rounding mode rounds halves to the even neighbour.
    double rounded = std::nearbyint(number);
    // Also catches -0.3, which rounds to -0.0 and would otherwise print as "-0".
    if (rounded == 0)
        return "0";
    // The largest double has 309 digits, so 400 characters hold any value with its sign.
    std::array<char, 400> buffer{};
    auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), rounded, std::chars_format::fixed, 0);
    return std::string(buffer.data(), result.ptr);
}

std::string toString(int64_t number) {
    return std::to_string(number);
}
