/*
 * Pins down a printf-style formatter that also accepts %@ for objects. One test pairs conversions
 * with fitting arguments; the other passes wrong, missing or surplus ones and expects a converted
 * value or no text for that conversion.
 */
#include "platform/foundation/FormatString.h"

#include <gtest/gtest.h>

#include <optional>

using platform::FormatString;

namespace {

enum class Kind { First = 3 };

TEST(FormatString, printfConversionsAndObjects) {
    std::string name = "VLDownloadTask";
    const char* nothing = nullptr;
    std::optional<std::string> absent;
    EXPECT_EQ(FormatString("%s:%d ", "-[A b]", 90), "-[A b]:90 ");
    EXPECT_EQ(FormatString("%@_%@", name, 12), "VLDownloadTask_12");
    EXPECT_EQ(FormatString("%@ %@ %@ %@", absent, nothing, nullptr, std::optional<int>(4)),
              "(null) (null) (null) 4");
    EXPECT_EQ(FormatString("age:%ld %5.2f|%-4s|%04x|%%|%c", 7L, 3.14159, "ab", 255u, 'Z'),
              "age:7  3.14|ab  |00ff|%|Z");
    // A scoped enum has no implicit conversion to int, yet %@ prints its underlying value, here 3.
    EXPECT_EQ(FormatString("%@ %@ %@", 0.1, true, Kind::First), "0.1 1 3");
    EXPECT_EQ(FormatString("%2$@ %1$@", "a", "b"), "b a");
    // Each * takes its own argument ahead of the value: 4 pads 7 to three blanks and a digit, 2
    // cuts "abcdef" to "ab".
    EXPECT_EQ(FormatString("%*d|%.*s", 4, 7, 2, "abcdef"), "   7|ab");
    EXPECT_EQ(FormatString("%C %lc", 0x4E2D, 0x1F600), "\xe4\xb8\xad \xf0\x9f\x98\x80");
    EXPECT_EQ(FormatString("no arguments %%"), "no arguments %");
}

TEST(FormatString, mismatchedArgumentsAreConvertedNeverMisread) {
    EXPECT_EQ(FormatString("%d", "42abc"), "42");
    EXPECT_EQ(FormatString("%s", 42), "42");
    EXPECT_EQ(FormatString("%f", 2), "2.000000");
    EXPECT_EQ(FormatString("%d", 2.9), "2");
    EXPECT_EQ(FormatString("%d %s", 1), "1 ");
    // The %n uses up the 5 and prints nothing, so %d reads the 6.
    EXPECT_EQ(FormatString("%n%d", 5, 6), "6");
    EXPECT_EQ(FormatString("%y %", 1), "%y %");
    EXPECT_EQ(FormatString("%5$d", 1), "");
    // Without a length modifier an int is read, as the platform does.
    EXPECT_EQ(FormatString("%d %lld", int64_t{0x100000001}, int64_t{0x100000001}), "1 4294967297");
    // 257 is 0x101, whose low byte is 1.
    EXPECT_EQ(FormatString("%hhd %hu", 257, -1), "1 65535");
    // Absurd widths are clamped rather than honoured.
    EXPECT_EQ(FormatString("%999999999d", 1).size(), 4096u);
    EXPECT_EQ(FormatString(std::string_view("a\0%@", 4), std::string_view("b\0c", 3)),
              std::string("a\0b\0c", 5));
}

} // namespace
