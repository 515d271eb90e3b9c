#pragma once

#include <cstdint>
#include <string>

// The twelve western zodiac signs: a birthday's sign, and the sign's number
// (1 白羊座 to 12 双鱼座, as the service stores it) against its name. No state.
class VLConstellationHelper {
public:
    // 1 to 12 for a name of the table, else 0.
    static int64_t convertStringToInteger(const std::string& name);
    // The name of 1 to 12, else "".
    static std::string convertIntegerToString(int64_t number);
    // The sign of the day that whole seconds since 1970 fall on in the device's time zone.
    static int64_t getConstellationIntegerWithTimeInterval(int64_t seconds);
};
