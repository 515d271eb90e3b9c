/*
 * Checks date formatting and parsing against one fixed instant, and the replaceable clock behind
 * NSDate. Results depend on the process time zone, so tests set TZ through a scoped guard or give
 * the formatter a zone of its own. Parsing is held to be strict: a text that does not fit the
 * pattern gives no date.
 */
#include "platform/foundation/NSDateFormatter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <string>

namespace {

// Sets TZ for one test and puts the old value back.
class LocalZone {
public:
    // The old value is copied before setenv, which may invalidate the pointer getenv returned.
    // tzset then makes the C library take up the new zone.
    explicit LocalZone(const char* zone) {
        if (const char* old = std::getenv("TZ"))
            m_old = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~LocalZone() {
        // An unset TZ and an empty one mean different things, so a variable that was not set is
        // removed again rather than set to "".
        if (m_old)
            setenv("TZ", m_old->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    // Empty when TZ was not set before the guard.
    std::optional<std::string> m_old;
};

// 2024-03-05 13:05:09 UTC.
constexpr double kAfternoon = 1709643909;

TEST(NSDateFormatter, twelveAndTwentyFourHourClocks) {
    LocalZone zone("UTC");
    struct Case {
        const char* pattern;
        const char* text;
    } cases[] = {
        {"yyyy-MM-dd hh:mm:ss", "2024-03-05 01:05:09"},
        {"yyyy-MM-dd HH:mm:ss", "2024-03-05 13:05:09"},
        {"MM-dd HH:mm", "03-05 13:05"},
        {"hh:mm", "01:05"},
        {"HH:mm", "13:05"},
        {"yyyy年MM月dd日", "2024年03月05日"},
        {"EEE MMM d a", "Tue Mar 5 PM"},
    };
    NSDate date = NSDate::dateWithTimeIntervalSince1970(kAfternoon);
    for (const Case& c : cases)
        EXPECT_EQ(NSDateFormatter(c.pattern).stringFromDate(date), c.text) << c.pattern;
}

TEST(NSDateFormatter, localZoneIsHonoured) {
    NSDate date = NSDate::dateWithTimeIntervalSince1970(kAfternoon);
    {
        LocalZone zone("Asia/Shanghai");
        NSDateFormatter formatter("yyyy-MM-dd HH:mm:ss");
        EXPECT_EQ(formatter.stringFromDate(date), "2024-03-05 21:05:09");
        // Shanghai is eight hours ahead of UTC, so 21:05 there must parse back to the 13:05 UTC
        // instant.
        EXPECT_EQ(formatter.dateFromString("2024-03-05 21:05:09"), date);
    }
    {
        LocalZone zone("America/New_York");
        EXPECT_EQ(NSDateFormatter("yyyy-MM-dd HH:mm").stringFromDate(date), "2024-03-05 08:05");
    }
    // No guard is alive here, so the formatter's own zone alone has to give 13:05; a copy must
    // carry that zone along.
    NSDateFormatter fixed("HH:mm");
    fixed.setTimeZone("UTC");
    EXPECT_EQ(fixed.stringFromDate(date), "13:05");
    NSDateFormatter copy = fixed;
    EXPECT_EQ(copy.timeZoneName(), "UTC");
    EXPECT_EQ(copy.stringFromDate(date), "13:05");
}

TEST(NSDateFormatter, parsingRoundTripsAndRefusesWhatDoesNotMatch) {
    LocalZone zone("Europe/Berlin");
    NSDateFormatter formatter("yyyy-MM-dd HH:mm:ss");
    NSDate date = NSDate::dateWithTimeIntervalSince1970(kAfternoon);
    std::optional<NSDate> back = formatter.dateFromString(formatter.stringFromDate(date));
    ASSERT_TRUE(back);
    // Berlin is one hour ahead in March, so the text in between says 14:05:09; the instant
    // survives only if both directions use the same zone.
    EXPECT_EQ(back->timeIntervalSince1970(), kAfternoon);
    // Beyond missing and surplus text, the list holds a month 13 and 30 February, which must be
    // refused and not rolled over into March.
    const char* refused[] = {"",
                             "2024-03-05",
                             "2024-03-05 13:05:09 extra",
                             "2024-13-05 13:05:09",
                             "2024-02-30 10:00:00",
                             "yesterday",
                             "2024-03-05 13:05:\xff\xfe"};
    for (const char* text : refused)
        EXPECT_FALSE(formatter.dateFromString(text)) << text;
    // A twelve-hour text without a marker reads as morning.
    NSDateFormatter twelve("yyyy-MM-dd hh:mm:ss");
    twelve.setTimeZone("UTC");
    EXPECT_EQ(twelve.dateFromString("2024-03-05 01:05:09"), date.dateByAddingTimeInterval(-12 * 3600));
}

TEST(NSDateFormatter, badPatternsAndDatesGiveNothing) {
    // The P makes the pattern unusable as a whole: formatting gives an empty text, not the part
    // before it, and parsing gives no date.
    NSDateFormatter formatter("yyyy-MM-dd P");
    EXPECT_EQ(formatter.stringFromDate(NSDate()), "");
    EXPECT_FALSE(formatter.dateFromString("2024-01-01 "));
    EXPECT_EQ(NSDateFormatter("yyyy").stringFromDate(
                  NSDate::dateWithTimeIntervalSince1970(std::numeric_limits<double>::quiet_NaN())),
              "");
}

TEST(NSDate, nowComesFromTheWallClockOrTheTestSource) {
    double before = NSDate::now();
    EXPECT_GT(before, 1.6e9);
    // With the clock fixed at 1000, the instant 1600 lies 600 seconds ahead.
    NSDate::setNowSourceForTesting([] { return 1000.0; });
    EXPECT_EQ(NSDate().timeIntervalSince1970(), 1000.0);
    EXPECT_EQ(NSDate::dateWithTimeIntervalSince1970(1600).timeIntervalSinceNow(), 600.0);
    // An empty function brings back the wall clock; without this, later tests in the same process
    // would still see 1000.
    NSDate::setNowSourceForTesting({});
    EXPECT_GE(NSDate::now(), before);
}

} // namespace
