/*
 * Checks two lookups: from a moment in time to a star sign's number and name, and between region
 * ids and names. A sign depends on the local day, so the tests that start from a time set the
 * process's time zone first. The region checks call static functions and need no screen.
 */
#include "ui/square/VLConstellationHelper.h"
#include "ui/square/VLLocationViewController.h"

#include "platform/foundation/NSDateFormatter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace {

// Runs with the device's time zone set to a name, then puts the old one back.
class TimeZoneScope {
public:
    explicit TimeZoneScope(const char* zone) {
        // Copied before setenv, which may make getenv's pointer invalid. An unset TZ stays empty
        // in m_old, so the destructor can tell it from one set to an empty text.
        if (const char* old = std::getenv("TZ"))
            m_old = old;
        setenv("TZ", zone, 1);
        // Makes the C library read the changed TZ.
        tzset();
    }
    ~TimeZoneScope() {
        if (m_old)
            setenv("TZ", m_old->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    // A copy would put the old zone back a second time, perhaps over a later scope.
    TimeZoneScope(const TimeZoneScope&) = delete;
    TimeZoneScope& operator=(const TimeZoneScope&) = delete;

private:
    std::optional<std::string> m_old;
};

// Reads the text in the zone in force, so a TimeZoneScope has to exist already. Text that does not
// parse fails the test and gives 0.
int64_t secondsOf(const std::string& localDay) {
    auto date = NSDateFormatter("yyyy-MM-dd HH:mm").dateFromString(localDay);
    EXPECT_TRUE(date) << localDay;
    return date ? static_cast<int64_t>(date->timeIntervalSince1970()) : 0;
}

TEST(ConstellationHelper, signsChangeOnTheirFirstDays) {
    TimeZoneScope zone("Asia/Shanghai");
    struct Case {
        const char* day;
        int64_t sign;
    };
    // Neighbouring days show the change: 19 January gives 10, and 20 January at 00:00 gives 11.
    // Sign 10 runs across the new year. The last case is -28800 seconds in Shanghai, so a negative
    // time is covered.
    const Case cases[] = {
        {"1990-01-19 12:00", 10}, {"1990-01-20 00:00", 11}, {"1990-02-18 23:59", 11},
        {"1990-02-19 08:00", 12}, {"1990-03-21 08:00", 1},  {"1990-07-23 08:00", 5},
        {"1990-12-21 23:59", 9},  {"1990-12-22 00:00", 10}, {"1990-12-31 18:00", 10},
        {"1970-01-01 00:00", 10},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VLConstellationHelper::getConstellationIntegerWithTimeInterval(secondsOf(c.day)), c.sign)
            << c.day;
}

TEST(ConstellationHelper, oneInstantFallsOnTheDayOfTheDevicesZone) {
    // 1990-01-19 20:00 UTC is already 20 January in Shanghai.
    const int64_t instant = 632779200;
    {
        TimeZoneScope zone("UTC");
        EXPECT_EQ(VLConstellationHelper::getConstellationIntegerWithTimeInterval(instant), 10);
    }
    {
        TimeZoneScope zone("Asia/Shanghai");
        EXPECT_EQ(VLConstellationHelper::getConstellationIntegerWithTimeInterval(instant), 11);
    }
}

TEST(ConstellationHelper, namesAndNumbersConvertOnlyWithinTheTable) {
    EXPECT_EQ(VLConstellationHelper::convertIntegerToString(1), "白羊座");
    EXPECT_EQ(VLConstellationHelper::convertIntegerToString(10), "魔羯座");
    for (int64_t outside : {0, 13, -1})
        EXPECT_EQ(VLConstellationHelper::convertIntegerToString(outside), "");
    EXPECT_EQ(VLConstellationHelper::convertStringToInteger("双鱼座"), 12);
    // Names must match whole: without its last character this one gives 0, which is no sign's
    // number.
    EXPECT_EQ(VLConstellationHelper::convertStringToInteger("魔羯"), 0);
    EXPECT_EQ(VLConstellationHelper::convertStringToInteger(""), 0);
}

TEST(RegionTable, idsAndNamesGoBothWays) {
    const std::pair<int64_t, const char*> names[] = {{28, "内蒙古自治区"},       {19, "广东"}, {0, "全国"},
                                                     {31, "新疆维吾尔族自治区"}, {35, ""},     {-1, ""}};
    for (const auto& [id, name] : names)
        EXPECT_EQ(VLLocationViewController::regionStringWithID(id), name) << id;
    // Short and full names both lead to the id, even a full name for 31 that differs from the
    // table's own. Unknown and absent names give 0, the id of 全国, so the result alone cannot tell
    // them apart.
    const std::pair<std::optional<std::string>, int64_t> ids[] = {
        {"内蒙古", 28},
        {"新疆", 31},
        {"新疆维吾尔族自治区", 31},
        {"新疆维吾尔自治区", 31},
        {"广东", 19},
        {"全国", 0},
        {"", 0},
        {std::nullopt, 0},
        {"巴黎", 0},
        {"火星", 0},
        {"台湾", 27},
        {"澳门", 34},
    };
    for (const auto& [name, id] : ids)
        EXPECT_EQ(VLLocationViewController::regionIDWithString(name), id) << name.value_or("(absent)");
}

} // namespace
