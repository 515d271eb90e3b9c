/*
 * These tests cover display helpers: relative and formatted times, colours, shortened counts,
 * level titles and number texts. The time tests replace the clock that NSDate reads and build
 * their moments from local calendar fields, so they do not depend on the machine's time zone. The
 * other groups are plain tables of input and expected text, chosen around the values where the
 * output changes.
 */
#include "base/Tools/GlobalFunctions.h"
#include "base/Tools/VLGlobalFunc.h"
#include "base/category/NSNumberExtended.h"

#include "platform/foundation/NSDate.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

// Seconds since 1970 of a local date and time.
double localTime(int year, int month, int day, int hour, int minute, int second) {
    // tm counts years from 1900 and months from 0. The -1 for tm_isdst lets mktime work out
    // whether daylight saving time applies.
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    local.tm_isdst = -1;
    return static_cast<double>(std::mktime(&local));
}

// The clock source captures the fixture and reads m_now at each call, so TearDown must remove it
// before the fixture is destroyed.
class FixedNow : public ::testing::Test {
protected:
    void setNow(double now) {
        m_now = now;
        NSDate::setNowSourceForTesting([this] { return m_now; });
    }
    void TearDown() override { NSDate::setNowSourceForTesting(nullptr); }
    double m_now = 0;
};

} // namespace

using TimeTexts = FixedNow;

// The choice goes by elapsed seconds, not by calendar days: 172799 seconds before noon on 15 June
// is 12:00:01 on 13 June, yet still reads as yesterday. Below that, 300 / 60 gives 5 minutes and
// 86399 / 3600 gives 23 hours. A moment in the future counts as just now.
TEST_F(TimeTexts, timeAgoCountsMinutesHoursAndYesterdayThenGivesTheDate) {
    double now = localTime(2026, 6, 15, 12, 0, 0);
    setNow(now);
    auto ago = [now](double seconds) { return TimeAgoString(static_cast<int64_t>(now - seconds)); };
    struct Case {
        double secondsAgo;
        const char* text;
    } cases[] = {
        {299, "刚刚"},       {300, "5分钟前"},
        {3599, "59分钟前"},  {3600, "1小时前"},
        {86399, "23小时前"}, {86400, "昨天"},
        {172799, "昨天"},    {172800, "06-13"},
        {-500, "刚刚"},      {400 * 86400.0, "2025-05-11"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ago(c.secondsAgo), c.text) << c.secondsAgo;
    // Zero stands for no time and gives an empty text, not a date in 1970.
    EXPECT_EQ(TimeAgoString(0), "");
    EXPECT_EQ(TimeAgoStringFromDate(NSDate::dateWithTimeIntervalSince1970(now - 3600)), "1小时前");
}

// Both moments lie more than two days back, so a date is shown. The first is only three days old
// but falls in 2026 while the clock says 2027, so the year stays.
TEST_F(TimeTexts, theYearIsDroppedOnlyWithinTheCurrentYear) {
    setNow(localTime(2027, 1, 1, 10, 0, 0));
    EXPECT_EQ(TimeAgoString(static_cast<int64_t>(localTime(2026, 12, 29, 9, 0, 0))), "2026-12-29");
    setNow(localTime(2027, 1, 10, 10, 0, 0));
    EXPECT_EQ(TimeAgoString(static_cast<int64_t>(localTime(2027, 1, 5, 9, 0, 0))), "01-05");
}

TEST_F(TimeTexts, fixedPatternsUseTheLocalTime) {
    double at = localTime(2026, 3, 4, 17, 8, 9);
    setNow(at);
    EXPECT_EQ(CurrentTimeString(), "2026-03-04-17-08-09");
    EXPECT_EQ(VLGlobalFunc::convertTimeToString(at), "2026-03-04 17:08:09");
    // A missing pattern selects the same default as leaving the argument out.
    EXPECT_EQ(VLGlobalFunc::convertTimeToString(at, std::nullopt), "2026-03-04 17:08:09");
    EXPECT_EQ(VLGlobalFunc::convertTimeToString(at, "MM-dd HH:mm"), "03-04 17:08");
    EXPECT_TRUE(VLGlobalFunc::isToday(NSDate::dateWithTimeIntervalSince1970(localTime(2026, 3, 4, 0, 0, 1))));
    EXPECT_FALSE(
        VLGlobalFunc::isToday(NSDate::dateWithTimeIntervalSince1970(localTime(2026, 3, 3, 23, 59, 59))));
    // Same month and day, but a year earlier: the year has to be compared too.
    EXPECT_FALSE(
        VLGlobalFunc::isToday(NSDate::dateWithTimeIntervalSince1970(localTime(2025, 3, 4, 12, 0, 0))));
    EXPECT_FALSE(VLGlobalFunc::isToday(std::nullopt));
}

TEST(Colours, hexValuesBecomeComponentsOfOne) {
    // The highest byte is red and the lowest blue, each divided by 255.
    UIColor colour = HexColor(0xC96B28);
    EXPECT_DOUBLE_EQ(colour.red(), 0xC9 / 255.0);
    EXPECT_DOUBLE_EQ(colour.green(), 0x6B / 255.0);
    EXPECT_DOUBLE_EQ(colour.blue(), 0x28 / 255.0);
    EXPECT_DOUBLE_EQ(colour.alpha(), 1);
    UIColor translucent = HexColorWithAlpha(0xFFFFFF, 0x180); // only the low byte counts
    EXPECT_DOUBLE_EQ(translucent.alpha(), 0x80 / 255.0);
    UIColor rgb = RGBColor(255, 0, 51);
    EXPECT_DOUBLE_EQ(rgb.red(), 1);
    EXPECT_DOUBLE_EQ(rgb.blue(), 0.2);
    EXPECT_DOUBLE_EQ(rgb.alpha(), 1);
}

// 10999 has a thousands digit of 0 and stays without a decimal, while 12345 becomes 1.2. 99999 is
// 9.9999 ten-thousands, which rounds to 10.0 and keeps its zero. 123456 shows that larger counts
// lose the decimal whatever the digit.
TEST(VLGlobalFuncCounts, tenThousandsGetOneDecimalOnlyWithAThousandsDigit) {
    struct Case {
        long number;
        const char* text;
    } cases[] = {{9999, "9999"}, {10000, "1万"},   {10999, "1万"},    {11000, "1.1万"}, {12345, "1.2万"},
                 {20500, "2万"}, {123456, "12万"}, {99999, "10.0万"}, {0, "0"},         {-3, "-3"}};
    for (const auto& c : cases)
        EXPECT_EQ(VLGlobalFunc::formatNumberStringWithNumber(c.number), c.text) << c.number;
}

// The title index is the level divided by 5 in whole numbers: 69 / 5 = 13 is the last title and 70
// / 5 = 14 has none. Division truncates toward zero, so -1 still gives index 0, while -5 gives -1
// and no title.
TEST(VLGlobalFuncCounts, wealthTitlesGoByFives) {
    struct Case {
        long level;
        std::optional<std::string> title;
    } cases[] = {{0, "平民"},  {4, "平民"},        {5, "乡绅"},  {65, "皇帝"},
                 {69, "皇帝"}, {70, std::nullopt}, {-1, "平民"}, {-5, std::nullopt}};
    for (const auto& c : cases)
        EXPECT_EQ(VLGlobalFunc::richLevelNameWithRichLevel(c.level), c.title) << c.level;
}

// Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. A small negative value must
// read "0", not "-0".
TEST(NSNumberExtended, toStringRoundsHalvesToEvenWithoutGrouping) {
    struct Case {
        double number;
        const char* text;
    } cases[] = {{2.5, "2"},
                 {3.5, "4"},
                 {-2.5, "-2"},
                 {1234567.4, "1234567"},
                 {0.4, "0"},
                 {-0.4, "0"},
                 {1e15, "1000000000000000"}};
    for (const auto& c : cases)
        EXPECT_EQ(toString(c.number), c.text) << c.number;
    // This is -(2^53 + 1), which a double cannot hold, so the integer version must not convert
    // through one.
    EXPECT_EQ(toString(int64_t{-9007199254740993}), "-9007199254740993");
}
