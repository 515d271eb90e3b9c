/*
 * Strips the colons and dashes from the current time string, keeping the rest in order.
 */
#include "base/Tools/TimeDigits.h"

#include "base/Tools/GlobalFunctions.h"

std::string CurrentTimeDigits() {
    std::string stamp = CurrentTimeString();
    std::erase_if(stamp, [](char c) { return c == ':' || c == '-'; });
    return stamp;
}
