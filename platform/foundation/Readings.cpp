/*
 * Reads integers, flags and doubles from the front of a text, and turns doubles back into text.
 * The text readers drop blanks and one optional sign, then use as much of the rest as fits and
 * ignore what trails it. The leading readers answer with an empty optional when no number is
 * there, and the value readers put 0 in its place. Nothing here keeps state, so calls need no
 * order.
 */
#include "platform/foundation/Readings.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace platform {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string_view skipBlanks(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    return text.substr(i);
}

} // namespace

std::optional<int64_t> Readings::leadingInteger(std::string_view text) {
    text = skipBlanks(text);
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    // A digit must follow the sign directly: "- 5" and "+-5" hold no number.
    if (text.empty() || !isDigit(text[0]))
        return std::nullopt;
    // Accumulate as a negative number so that INT64_MIN is reachable.
    constexpr int64_t lowest = std::numeric_limits<int64_t>::min();
    int64_t value = 0;
    bool saturated = false;
    for (char c : text) {
        if (!isDigit(c))
            break;
        int digit = c - '0';
        // Tested before multiplying, because signed overflow is undefined. At value
        // -922337203685477580 a digit 8 still fits and gives exactly INT64_MIN, while for a 9 the
        // bound becomes -922337203685477579 and the reading saturates.
        if (value < (lowest + digit) / 10) {
            saturated = true;
            break;
        }
        value = value * 10 - digit;
    }
    if (saturated)
        return negative ? lowest : std::numeric_limits<int64_t>::max();
    if (negative)
        return value;
    // Without a minus sign, INT64_MIN stands for 2^63, one more than int64_t holds, so it cannot
    // be negated.
    return value == lowest ? std::numeric_limits<int64_t>::max() : -value;
}

int64_t Readings::integerValue(std::string_view text) {
    return leadingInteger(text).value_or(0);
}

int64_t Readings::integerValue(double number) {
    if (std::isnan(number))
        return 0;
    // 2^63 is exactly representable; anything at or beyond it saturates.
    constexpr double limit = 9223372036854775808.0;
    // Casting a double outside the range of int64_t is undefined, so both ends are settled before
    // the cast.
    if (number >= limit)
        return std::numeric_limits<int64_t>::max();
    if (number <= -limit)
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(number);
}

bool Readings::boolValue(std::string_view text) {
    text = skipBlanks(text);
    if (!text.empty() && (text[0] == '+' || text[0] == '-'))
        text.remove_prefix(1);
    // "007" is YES by its 7, but "0.5" is NO: the zero is dropped and the next character is a
    // point.
    while (!text.empty() && text[0] == '0')
        text.remove_prefix(1);
    if (text.empty())
        return false;
    char c = text[0];
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

std::optional<double> Readings::leadingDouble(std::string_view text) {
    text = skipBlanks(text);
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    // Only plain decimal numbers count: no "inf", "nan" or hexadecimal forms.
    bool startsWithNumber =
        !text.empty() && (isDigit(text[0]) || (text[0] == '.' && text.size() > 1 && isDigit(text[1])));
    if (!startsWithNumber)
        return std::nullopt;
    double value = 0;
    // from_chars accepts no leading "+", which is why the sign was taken off by hand. It stops at
    // the first character that does not fit, so "12abc" gives 12.
    auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    if (error == std::errc::result_out_of_range) {
        // from_chars leaves the value alone on overflow; decide between huge and tiny by the exponent.
        std::string_view rest(text.data(), static_cast<size_t>(end - text.data()));
        size_t e = rest.find_first_of("eE");
        // "1e-999" becomes 0 and "1e999" infinity; the sign is put back below.
        bool tiny = e != std::string_view::npos && e + 1 < rest.size() && rest[e + 1] == '-';
        value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    } else if (error != std::errc()) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

double Readings::doubleValue(std::string_view text) {
    return leadingDouble(text).value_or(0.0);
}

std::string Readings::describeDouble(double number) {
    char buffer[64];
    // to_chars writes no terminating zero, so the text is built up to the end pointer. 3.0 comes
    // out as "3".
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, number);
    if (error != std::errc())
        return "0";
    return std::string(buffer, end);
}

} // namespace platform
