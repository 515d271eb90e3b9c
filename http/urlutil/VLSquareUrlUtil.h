#pragma once

#include "http/urlutil/VLBaseUrlUtil.h"

#include <cstdint>
#include <string>

// Addresses of the square: the home's works lists, the newest works, the
// square of a region, the friends' feed, nearby users and works, and the
// super stars on the pay host.
class VLSquareUrlUtil : public VLBaseUrlUtil {
public:
    static constexpr int64_t kFeedTimeline = 20141231;

    static VLSquareUrlUtil& defaultManager();

    std::string buildGetIndexWorksURLString() const;
    std::string buildGetIndexWorksXKRec() const;
    std::string buildGetIndexWorksFm() const;
    std::string buildGetIndexWorksHot() const;
    std::string buildGetIndexWorksNewWithPage(int64_t page, int64_t pageSize) const;
    std::string buildGetIndexWorksOfNew() const;
    std::string buildGetSquareWorkListWithRegionID(int64_t regionId, int64_t workType) const;
    // The guest form when either identity value is missing.
    std::string buildGetFriendsDynamicURLString(const std::string& uid, const std::string& sid,
                                                int64_t gender) const;
    std::string buildDeleteDynamicURLString(const std::string& uid, const std::string& sid,
                                            const std::string& dynamicID) const;
    // The position report always carries the identity, a guest's included.
    std::string buildGetUserLbsURLStringWithLatitude(double latitude, double longitude) const;
    // Pages below 1 are asked as 1. The gender is not sent: the service
    // takes no gender filter for the nearby lists.
    std::string buildGetUserLbsURLStringWithLatitude(double latitude, double longitude, int64_t page,
                                                     int64_t gender) const;
    std::string buildGetWorkLbsURLStringWithLatitude(double latitude, double longitude, int64_t page,
                                                     int64_t gender) const;
    std::string buildGetSuperStarListURLString() const;

private:
    static std::string nearbyURLString(const char* path, double latitude, double longitude, int64_t page);
};
