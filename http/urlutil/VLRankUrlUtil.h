#pragma once

#include "http/urlutil/VLBaseUrlUtil.h"

#include <cstdint>
#include <string>

// Addresses of the rankings. Users are ranked on the pay host by wealth and
// popularity ("point"), works on the API host, each over a period code:
// 1 the last day, 2 the last week, 3 the last month, any other all time.
class VLRankUrlUtil : public VLBaseUrlUtil {
public:
    static VLRankUrlUtil& defaultManager();

    std::string buildWealthIndexURLString() const;
    std::string buildPointIndexURLString() const;
    // Without a uid, the list alone.
    std::string buildWealthSecondLevelURLString(const std::string& uid, int64_t type) const;
    std::string buildPointSecondLevelURLString(const std::string& uid, int64_t type) const;
    // "" (no address) without a uid.
    std::string buildWealthPointURLString(const std::string& uid, int64_t type) const;
    std::string buildWealthPointValueURLString(const std::string& uid) const;
    std::string buildWealthPointValueAndRankURLString(const std::string& uid) const;
    std::string buildWorkIndexURLString() const;
    std::string buildWorkSecondLevelURLString(int64_t type) const;

private:
    std::string secondLevelURLString(const char* board, const std::string& uid, int64_t type) const;
};
