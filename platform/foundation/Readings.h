#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace platform {

// How the app reads numbers and flags out of texts and numbers, the way the
// phone platform's string and number objects answer integerValue, boolValue,
// doubleValue and description. Replies send numbers as texts and texts as
// numbers at random, so these readings never fail: they fall back to 0 / NO.
class Readings {
public:
    // Optional blanks, an optional sign, then the leading decimal digits;
    // 0 when there are none. Saturates at the 64-bit limits.
    static int64_t integerValue(std::string_view text);
    // Truncated toward zero, saturating at the 64-bit limits; NaN reads as 0.
    static int64_t integerValue(double number);

    // After optional blanks, an optional sign and any zeros: YES when the next
    // character is Y, y, T, t or a digit 1 to 9.
    static bool boolValue(std::string_view text);

    // Optional blanks, then a decimal number in the C locale (sign, digits,
    // fraction, exponent); 0 when the text does not start with one.
    static double doubleValue(std::string_view text);

    // Like doubleValue and integerValue, but empty when the text does not
    // start with a number, so a caller can tell "0" from "abc".
    static std::optional<double> leadingDouble(std::string_view text);
    static std::optional<int64_t> leadingInteger(std::string_view text);

    // The "%@" descriptions of numbers: decimal integers, doubles in their
    // shortest form that reads back to the same value, flags as "1" / "0".
    template <class T>
    requires std::is_arithmetic_v<T>
    static std::string description(T number) {
        if constexpr (std::is_same_v<T, bool>)
            return number ? "1" : "0";
        else if constexpr (std::is_floating_point_v<T>)
            return describeDouble(static_cast<double>(number));
        else if constexpr (std::is_signed_v<T>)
            return std::to_string(static_cast<long long>(number));
        else
            return std::to_string(static_cast<unsigned long long>(number));
    }
    // What "%@" prints for an absent object.
    static constexpr std::string_view absentDescription = "(null)";

private:
    static std::string describeDouble(double number);
};

} // namespace platform
