/*
 * Computes level floors and a value's standing between two of them. of() takes both floors from
 * floorOfLevel() and derives the missing amount and the bar's share from them.
 */
#include "ui/square/AchievementLevel.h"

#include <algorithm>
#include <limits>

int64_t AchievementLevel::floorOfLevel(int64_t level) {
    if (level < 1)
        return 0;
    constexpr auto kLargest = std::numeric_limits<int64_t>::max();
    long double l = static_cast<long double>(level);
    long double floor = l * l * l * l + 6 * l + 8;
    // The comparison uses >= because the largest int64_t may round up to 2^63 as a floating-point
    // number, which would not fit the cast.
    return floor >= static_cast<long double>(kLargest) ? kLargest : static_cast<int64_t>(floor);
}

AchievementLevel AchievementLevel::of(int64_t level, int64_t value) {
    AchievementLevel result;
    result.currentFloor = floorOfLevel(level);
    result.nextFloor =
        level == std::numeric_limits<int64_t>::max() ? result.currentFloor : floorOfLevel(level + 1);
    if (result.nextFloor <= result.currentFloor)
        return result;
    if (value < 1)
        value = result.currentFloor;
    // Level 1 runs from 15 to 36: a value of 20 misses 16 and gives 5/21, about 0.24. A value of
    // 50 raises next to 50, so nothing is missing and the share is 1.
    int64_t next = std::max(result.nextFloor, value);
    result.missing = next - value;
    double progress =
        static_cast<double>(value - result.currentFloor) / static_cast<double>(next - result.currentFloor);
    result.progress = static_cast<float>(std::clamp(progress, 0.0, 1.0));
    return result;
}
