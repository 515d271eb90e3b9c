#pragma once

#include <cstdint>

// Where a popularity or wealth value stands between the floor of its level
// and the floor of the next one. A level's floor is L⁴ + 6L + 8 from level 1
// up and 0 below it.
struct AchievementLevel {
    int64_t currentFloor = 0;
    int64_t nextFloor = 0;
    // What is still missing to reach the next floor, never below 0.
    int64_t missing = 0;
    // The share of the way to the next floor, 0 to 1.
    float progress = 0;

    // A value of 0 or less counts as the level's own floor; a value above the
    // next floor fills the bar. Where the next floor is not above the current
    // one (levels below 0) there is no way to go: nothing missing, an empty bar.
    static AchievementLevel of(int64_t level, int64_t value);
    // Saturates at the largest 64-bit number instead of overflowing.
    static int64_t floorOfLevel(int64_t level);
};
