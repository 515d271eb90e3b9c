/*
 * Builds the square's request addresses as plain strings; nothing is sent from here. Apart from
 * the super star list, which sits on the pay host, each address is the service host plus a path,
 * with FormatString filling in the query where there is one. The caller hands in the identity for
 * the friends' feed and the deletion, while the position builders read it from LoginManager
 * themselves. Both nearby lists share nearbyURLString and differ just in the path they pass to it.
 */
#include "http/urlutil/VLSquareUrlUtil.h"

#include "base/account/LoginManager.h"
#include "platform/foundation/FormatString.h"

#include <algorithm>

using platform::FormatString;

// A function-local static is constructed once, on the first call, and C++11 makes that
// construction thread-safe. Callers share the one object.
VLSquareUrlUtil& VLSquareUrlUtil::defaultManager() {
    static VLSquareUrlUtil util;
    return util;
}

std::string VLSquareUrlUtil::buildGetIndexWorksURLString() const {
    return getServiceHostURL() + "/IndexWorks";
}

std::string VLSquareUrlUtil::buildGetIndexWorksXKRec() const {
    return getServiceHostURL() + "/IndexWorksXk";
}

std::string VLSquareUrlUtil::buildGetIndexWorksFm() const {
    return getServiceHostURL() + "/IndexWorksFm";
}

std::string VLSquareUrlUtil::buildGetIndexWorksHot() const {
    return getServiceHostURL() + "/IndexWorksHot";
}

// Page and size go out as given; unlike in the nearby lists, a page below 1 is not raised here.
std::string VLSquareUrlUtil::buildGetIndexWorksNewWithPage(int64_t page, int64_t pageSize) const {
    return FormatString("%@/IndexWorksNew?page=%ld&pagesize=%ld", getServiceHostURL(), page, pageSize);
}

std::string VLSquareUrlUtil::buildGetIndexWorksOfNew() const {
    return getServiceHostURL() + "/IndexWorksOfNew";
}

std::string VLSquareUrlUtil::buildGetSquareWorkListWithRegionID(int64_t regionId, int64_t workType) const {
    return FormatString("%@/IndexWorksOfNewByRegion?regionid=%ld&type=%ld", getServiceHostURL(), regionId,
                        workType);
}

// A missing uid or sid drops both from the query, so half an identity is never sent. The timeline
// is the same constant in both forms.
std::string VLSquareUrlUtil::buildGetFriendsDynamicURLString(const std::string& uid, const std::string& sid,
                                                             int64_t gender) const {
    if (!uid.empty() && !sid.empty())
        return FormatString("%@/ActEvent?uid=%@&sid=%@&act=list&gender=%ld&timeline=%ld", getServiceHostURL(),
                            uid, sid, gender, kFeedTimeline);
    return FormatString("%@/ActEvent?act=list&timeline=%ld&gender=%ld", getServiceHostURL(), kFeedTimeline,
                        gender);
}

// An empty result means that one of the three values was missing, so test for it before adding to
// the address.
std::string VLSquareUrlUtil::buildDeleteDynamicURLString(const std::string& uid, const std::string& sid,
                                                         const std::string& dynamicID) const {
    if (uid.empty() || sid.empty() || dynamicID.empty())
        return {};
    return FormatString("%@/ActEvent?uid=%@&sid=%@&act=del&id=%@", getServiceHostURL(), uid, sid, dynamicID);
}

std::string VLSquareUrlUtil::buildGetUserLbsURLStringWithLatitude(double latitude, double longitude) const {
    auto& login = LoginManager::defaultManager();
    return FormatString("%@/UserLbs?uid=%@&sid=%@&lat=%0.6f&lon=%0.6f&act=locate", getServiceHostURL(),
                        login.getUID(), login.getSID(), latitude, longitude);
}

// The position is written with six decimals, so 39.9 becomes 39.900000. The path is a C string and
// therefore takes %s, where the std::string values take %@.
std::string VLSquareUrlUtil::nearbyURLString(const char* path, double latitude, double longitude,
                                             int64_t page) {
    auto& login = LoginManager::defaultManager();
    // The template argument is spelled out because int64_t and the literal 1 differ in type and
    // std::max could not deduce one. Pages 0 and -3 both become 1.
    page = std::max<int64_t>(page, 1);
    if (login.isLogin())
        return FormatString("%@/%s?uid=%@&sid=%@&lat=%0.6f&lon=%0.6f&act=list&page=%ld", getServiceHostURL(),
                            path, login.getUID(), login.getSID(), latitude, longitude, page);
    return FormatString("%@/%s?lat=%0.6f&lon=%0.6f&act=list&page=%ld", getServiceHostURL(), path, latitude,
                        longitude, page);
}

// The last parameter is unnamed because it is ignored; it still tells this overload from the
// two-argument one, which reports a position with act=locate instead of listing.
std::string VLSquareUrlUtil::buildGetUserLbsURLStringWithLatitude(double latitude, double longitude,
                                                                  int64_t page, int64_t) const {
    return nearbyURLString("UserLbs", latitude, longitude, page);
}

std::string VLSquareUrlUtil::buildGetWorkLbsURLStringWithLatitude(double latitude, double longitude,
                                                                  int64_t page, int64_t) const {
    return nearbyURLString("WorkLbs", latitude, longitude, page);
}

std::string VLSquareUrlUtil::buildGetSuperStarListURLString() const {
    return getBeltoPayHostURL() + "/ranking/superstar/1/100.htm";
}
