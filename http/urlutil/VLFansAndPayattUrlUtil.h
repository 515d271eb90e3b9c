#pragma once

#include "http/urlutil/VLBaseUrlUtil.h"

#include <cstdint>
#include <string>

// Addresses of the follow domain: fans and follows lists, whether the user
// follows someone, follow and unfollow, and the fan-contribution rankings.
class VLFansAndPayattUrlUtil : public VLBaseUrlUtil {
public:
    static VLFansAndPayattUrlUtil& defaultManager();

    // "" for an empty user id.
    std::string buildGetFansInfoListURLString(const std::string& userId, int64_t pn, int64_t pagesize) const;
    std::string buildGetPayAttsInfoListURLString(const std::string& userId, int64_t pn,
                                                 int64_t pagesize) const;
    std::string buildCheckPayattExistURLString(const std::string& uid, const std::string& sid,
                                               const std::string& attuid) const;
    std::string buildPayattURLString(const std::string& attuid, const std::string& uid,
                                     const std::string& sid) const;
    std::string buildCancelPayattURLString(const std::string& attuid, const std::string& uid,
                                           const std::string& sid) const;
    std::string buildGetWorkFansRankingURLString(const std::string& userId, int64_t wid, int64_t indexstart,
                                                 int64_t indexend) const;
    // muid is the logged-in user, userid the user whose ranking it is.
    std::string buildGetRankingFansWeekURLString(const std::string& userId, int64_t page,
                                                 int64_t pageSize) const;
    std::string buildGetRankingFansMonthURLString(const std::string& userId, int64_t page,
                                                  int64_t pageSize) const;
};
