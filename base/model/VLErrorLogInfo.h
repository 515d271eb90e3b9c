#pragma once

#include <cstdint>
#include <optional>
#include <string>

// One recharge report that could not be delivered to the pay server, kept
// to be sent again at the next launch.
class VLErrorLogInfo {
public:
    int64_t logId = 0;
    std::optional<std::string> cid;
    // The pay-server address with the recharge's parameters.
    std::optional<std::string> content;
    std::optional<std::string> status;
    int64_t isUploaded = 0;
    // Seconds since 1970 when the report was kept.
    std::optional<double> dateTime;
};
