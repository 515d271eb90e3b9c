/*
 * Converts booleans and numbers to text or double, and text to double. The numeric work rests on
 * to_chars and from_chars, which ignore the locale. Writing a double chooses between whole-number,
 * scientific and four-decimal forms; reading handles blanks, the sign and the hex prefix before
 * from_chars sees the digits. Text without a number gives 0, with no sign of failure.
 */
#include "base/Tools/Variant/Conversions.h"

#include <array>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <limits>

namespace ZvTools {

namespace {

template <class T> std::string integerText(T value) {
    // The longest 64-bit value takes 20 characters, so 32 always suffice; to_chars adds no
    // terminator, hence the end pointer.
    std::array<char, 32> buffer{};
    auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

std::string floatText(double value, std::chars_format format, int precision) {
    std::array<char, 400> buffer{};
    auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, format, precision);
    return std::string(buffer.data(), result.ptr);
}

bool isBlank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool isHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// from_chars leaves the value alone when the number does not fit a double;
// strtod gives infinity for too large and zero for too small. The decimal
// exponent of the first significant digit tells which of the two it is.
bool numberOverflows(std::string_view digits, bool hex) {
    // The digits are viewed as 0.d... times a power of the base, and significantExponent is that
    // power. "123e400" gives 3 + 400, an overflow; "0.001e-400" gives -2 - 400, an underflow.
    int position = 0;
    bool beforePoint = true;
    bool seenSignificant = false;
    int significantExponent = 0;
    size_t i = 0;
    for (; i < digits.size(); ++i) {
        char c = digits[i];
        if (c == '.') {
            beforePoint = false;
            continue;
        }
        if (!(hex ? isHexDigit(c) : (c >= '0' && c <= '9')))
            break;
        if (!seenSignificant && c != '0') {
            seenSignificant = true;
            significantExponent = beforePoint ? 0 : position;
        }
        if (seenSignificant && beforePoint)
            ++significantExponent;
        if (!beforePoint)
            --position;
    }
    long exponent = 0;
    if (i < digits.size() && (digits[i] == 'e' || digits[i] == 'E' || digits[i] == 'p' || digits[i] == 'P')) {
        std::string_view rest = digits.substr(i + 1);
        // from_chars reads a minus sign but rejects a plus.
        if (!rest.empty() && rest.front() == '+')
            rest.remove_prefix(1);
        std::from_chars(rest.data(), rest.data() + rest.size(), exponent);
    }
    // A hexadecimal digit is four binary places and its exponent counts binary places.
    return (hex ? significantExponent * 4 : significantExponent) + exponent > 0;
}

} // namespace

std::string ToString(bool value) {
    return value ? "true" : "false";
}
std::string ToString(long value) {
    return integerText(value);
}
std::string ToString(unsigned long value) {
    return integerText(value);
}
std::string ToString(long long value) {
    return integerText(value);
}

std::string ToString(double value) {
    // Values beyond the 64-bit range cannot be truncated to an integer; they
    // are never whole-number texts anyway, as they print with "%e".
    constexpr double kInt64Limit = 9223372036854775808.0;
    if (std::isfinite(value) && value > -kInt64Limit && value < kInt64Limit) {
        long long truncated = static_cast<long long>(value);
        // A value this close to a whole number loses its decimals: 3.0 gives "3", and 1e-17 gives
        // "0".
        if (std::fabs(value - static_cast<double>(truncated)) < DBL_EPSILON)
            return integerText(truncated);
    }
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value < 0 ? "-inf" : "inf";
    double magnitude = std::fabs(value);
    // 0.001 gives "1.000000e-03" and 1234567890.5 gives "1.234568e+09", while 2.5 falls through to
    // "2.5000".
    if (magnitude > 1e9 || magnitude < 0.005)
        return floatText(value, std::chars_format::scientific, 6);
    return floatText(value, std::chars_format::fixed, 4);
}

double ToDouble(bool value) {
    return value ? 1 : 0;
}
// A double holds whole numbers exactly only up to 2^53 in size; larger ones may be rounded.
double ToDouble(long value) {
    return static_cast<double>(value);
}
double ToDouble(unsigned long value) {
    return static_cast<double>(value);
}
double ToDouble(double value) {
    return value;
}

// Trailing text is ignored, as from_chars stops at the first character that does not fit: "
// -12abc" gives -12.
double StringToDouble(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    std::string_view number = text.substr(i);
    auto format = std::chars_format::general;
    // The prefix counts only when a hex digit follows, directly or after a point. "0x1A" gives 26,
    // while "0xg" is read as decimal and gives the leading 0.
    bool hex = number.size() > 2 && number[0] == '0' && (number[1] == 'x' || number[1] == 'X') &&
               (isHexDigit(number[2]) || (number[2] == '.' && number.size() > 3 && isHexDigit(number[3])));
    if (hex) {
        number.remove_prefix(2);
        format = std::chars_format::hex;
    }
    // One sign has been taken already. from_chars would accept another minus, so "--5" is stopped
    // here and gives 0.
    if (number.empty() || number.front() == '-' || number.front() == '+')
        return 0;
    double value = 0;
    auto result = std::from_chars(number.data(), number.data() + number.size(), value, format);
    if (result.ec == std::errc::invalid_argument)
        return 0;
    if (result.ec == std::errc::result_out_of_range) {
        // Only the characters from_chars consumed are judged, so trailing text cannot affect the
        // choice.
        std::string_view matched(number.data(), static_cast<size_t>(result.ptr - number.data()));
        value = numberOverflows(matched, hex) ? std::numeric_limits<double>::infinity() : 0.0;
    }
    // The sign goes on last and so reaches the replaced values too: "-1e999" gives minus infinity.
    return negative ? -value : value;
}

} // namespace ZvTools
