/*
 * Checks how loose texts and numbers are read as integers, flags and doubles, and how numbers are
 * turned back into text. Readings take the leading part that fits and ignore the rest, with zero,
 * false or an empty optional when nothing fits. Values out of range saturate instead of wrapping.
 */
#include "platform/foundation/Readings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using platform::Readings;

namespace {

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

TEST(Readings, integerValueOfTexts) {
    // One sign may follow the blanks, but digits must come right after it, so "- 8" gives 0.
    // Reading stops at the first other character: "0x1F" is 0. Leading zeros do not count towards
    // overflow, hence the long text that still gives 42.
    struct Case {
        const char* text;
        int64_t value;
    } cases[] = {
        {"", 0},
        {"abc", 0},
        {"42", 42},
        {"  \t\n-17xyz", -17},
        {"+8", 8},
        {"- 8", 0},
        {"12.9", 12},
        {"0x1F", 0},
        {"9223372036854775807", kMax},
        {"9223372036854775808", kMax},
        {"99999999999999999999999", kMax},
        {"-9223372036854775808", kMin},
        {"-9223372036854775809", kMin},
        {"00000000000000000000042", 42},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Readings::integerValue(c.text), c.value) << '"' << c.text << '"';
}

TEST(Readings, integerValueOfNumbersTruncatesAndSaturates) {
    // Converting an out-of-range double to int64_t is undefined in C++, so the limits must be
    // tested first. 9223372036854775808.0 is 2^63, one past kMax, and NaN has no nearest limit and
    // gives 0.
    struct Case {
        double number;
        int64_t value;
    } cases[] = {
        {2.9, 2},
        {-2.9, -2},
        {1e300, kMax},
        {-1e300, kMin},
        {9223372036854775808.0, kMax},
        {std::nan(""), 0},
        {std::numeric_limits<double>::infinity(), kMax},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Readings::integerValue(c.number), c.value) << c.number;
}

TEST(Readings, boolValueOfTexts) {
    // Blanks, one sign and then zeros are skipped, and the next character decides: Y, T or a digit
    // from 1 to 9 means true. So "  -01" is true, while "--1" stops at the second sign and "0.5"
    // at the point.
    struct Case {
        const char* text;
        bool value;
    } cases[] = {
        {"", false},      {"YES", true}, {"yes", true},  {"true", true}, {"T", true},     {"NO", false},
        {"false", false}, {"0", false},  {"000", false}, {"0009", true}, {"  -01", true}, {"+y", true},
        {"1", true},      {"9", true},   {"x", false},   {" \tt", true}, {"--1", false},  {"0.5", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Readings::boolValue(c.text), c.value) << '"' << c.text << '"';
}

TEST(Readings, doubleValueOfTexts) {
    struct Case {
        const char* text;
        // nullopt means no number was found. "1e999" and "1e-999" are numbers all the same and
        // read as infinity and 0, whereas the words "inf" and "nan" are not accepted.
        std::optional<double> value;
    } cases[] = {
        {"2.5", 2.5},
        {"  -0.25e2x", -25.0},
        {".5", 0.5},
        {"abc", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"1e999", std::numeric_limits<double>::infinity()},
        {"1e-999", 0.0},
        {"+3", 3.0},
        {"-", std::nullopt},
        {".", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Readings::leadingDouble(c.text), c.value) << '"' << c.text << '"';
    // Here the missing number becomes 0.0, so the caller cannot tell it from a real zero.
    EXPECT_EQ(Readings::doubleValue("abc"), 0.0);
}

TEST(Readings, descriptionsAreShortestRoundTrip) {
    EXPECT_EQ(Readings::description(int64_t{-5}), "-5");
    EXPECT_EQ(Readings::description(uint64_t{18446744073709551615u}), "18446744073709551615");
    EXPECT_EQ(Readings::description(0.1), "0.1");
    EXPECT_EQ(Readings::description(100.0), "100");
    EXPECT_EQ(Readings::description(1.0 / 3), "0.3333333333333333");
    EXPECT_EQ(Readings::description(true), "1");
    EXPECT_EQ(Readings::description(false), "0");
    EXPECT_EQ(Readings::description(7), "7");
    EXPECT_EQ(Readings::description(2.5f), "2.5");
    // 0.1 + 0.2 is not the double 0.3 and needs 17 significant digits, so a fixed shorter
    // precision would fail this exact comparison.
    for (double d : {0.1 + 0.2, 1e-300, 123456789.123, -2.5e20})
        EXPECT_EQ(std::stod(Readings::description(d)), d);
}

} // namespace
