#pragma once

#include <cstdint>
#include <functional>
#include <string>

// The product's own usage statistics: one line per event, sent by GET to the
// statistics server's "/belto.pl", only while the user counts as new (the
// calendar day of the first launch). Lines are not stored or retried.
class BeltoLog {
public:
    static constexpr const char* kPath = "/belto.pl";

    // The line of one event; type 0 COUNT, 1 TIME, 2 SHARE (any other the
    // empty text), then the type's own part.
    static std::string prepareLog(int type, uint64_t act, const std::string& otherParams);

    // Sends the line unless the user no longer counts as new or the line
    // cannot stand in an address. done, when given, runs on the main queue
    // after the result is logged; it is not called when nothing is sent.
    static void sendLog(const std::string& line, std::function<void(bool delivered)> done = {});

    static void sendCNTLog(uint64_t act, int64_t cnt);
    // cost in seconds; sent as whole milliseconds.
    static void sendCOSTLog(uint64_t act, double cost);
    // platform 0 "WxSession", 1 "WxTimeline", 2 "sinaweibo", 3 "qqzone", 4 "qq".
    static void sendShareLog(uint64_t act, bool isAuto, int platform);

    static std::string countPart(int64_t cnt);
    static std::string costPart(double cost);
    static std::string sharePart(bool isAuto, int platform);
};
