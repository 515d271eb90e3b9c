#pragma once

#include <functional>
#include <string>

// A line in the service's log-server format, sent as Base64 to the log
// server's "/music.yl". Stands ready; nothing in the app sends one yet.
class VLZuvoLog {
public:
    static constexpr const char* kPath = "/music.yl";

    // "2<ACT:...|PROD:BELTO_IP|VER:...|FROM:...|U:...|UI:...|<extra>>"; the
    // action by index (0 "Unknown", 1 "LogEnd", any other the empty text).
    static std::string prepareLog(int action, const char* otherParams);

    // Starts the POST and answers NO at once, without waiting. done, when
    // given, runs on the main queue after the result is logged.
    static bool sendLog(const std::string& line, std::function<void(bool delivered)> done = {});
};
