/*
 * Builds the request addresses for fans, follows and fan rankings; it sends nothing and keeps no
 * request state. Each builder asks the inherited getServiceHostURL() for the base and lets
 * FormatString fill in the path and query. The follow commands and the work ranking depend only on
 * their arguments and that host, while the weekly and monthly rankings also read the logged-in
 * user from LoginManager at the moment of the call.
 */
#include "http/urlutil/VLFansAndPayattUrlUtil.h"

#include "base/account/LoginManager.h"
#include "platform/foundation/FormatString.h"

using platform::FormatString;

VLFansAndPayattUrlUtil& VLFansAndPayattUrlUtil::defaultManager() {
    // Constructed on the first call and then shared by all callers for the life of the process;
    // C++ makes that first construction thread-safe.
    static VLFansAndPayattUrlUtil util;
    return util;
}

std::string VLFansAndPayattUrlUtil::buildGetFansInfoListURLString(const std::string& userId, int64_t pn,
                                                                  int64_t pagesize) const {
    // The check comes before any formatting, so callers must test for "" before sending. With
    // userId "7", pn 2 and pagesize 20 the query is "userid=7&page=2&pagesize=20"; the numbers are
    // not range-checked.
    if (userId.empty())
        return {};
    return FormatString("%@/getfans?userid=%@&page=%ld&pagesize=%ld", getServiceHostURL(), userId, pn,
                        pagesize);
}

std::string VLFansAndPayattUrlUtil::buildGetPayAttsInfoListURLString(const std::string& userId, int64_t pn,
                                                                     int64_t pagesize) const {
    if (userId.empty())
        return {};
    return FormatString("%@/getatts?userid=%@&page=%ld&pagesize=%ld", getServiceHostURL(), userId, pn,
                        pagesize);
}

// Takes uid, sid, attuid, whereas the follow and unfollow builders take attuid first. All three
// are strings, so a swapped call still compiles and asks about the wrong user.
std::string VLFansAndPayattUrlUtil::buildCheckPayattExistURLString(const std::string& uid,
                                                                   const std::string& sid,
                                                                   const std::string& attuid) const {
    return FormatString("%@/payattisexits?attuid=%@&userid=%@&sid=%@", getServiceHostURL(), attuid, uid, sid);
}

std::string VLFansAndPayattUrlUtil::buildPayattURLString(const std::string& attuid, const std::string& uid,
                                                         const std::string& sid) const {
    return FormatString("%@/payatt?attuid=%@&userid=%@&sid=%@", getServiceHostURL(), attuid, uid, sid);
}

std::string VLFansAndPayattUrlUtil::buildCancelPayattURLString(const std::string& attuid,
                                                               const std::string& uid,
                                                               const std::string& sid) const {
    return FormatString("%@/cancelatt?attuid=%@&userid=%@&sid=%@", getServiceHostURL(), attuid, uid, sid);
}

// Asks for a span of positions instead of a page number and size; both bounds go out unchanged.
std::string VLFansAndPayattUrlUtil::buildGetWorkFansRankingURLString(const std::string& userId, int64_t wid,
                                                                     int64_t indexstart,
                                                                     int64_t indexend) const {
    return FormatString("%@/rankingvipfans?userid=%@&wid=%ld&indexstart=%ld&indexend=%ld",
                        getServiceHostURL(), userId, wid, indexstart, indexend);
}

std::string VLFansAndPayattUrlUtil::buildGetRankingFansWeekURLString(const std::string& userId, int64_t page,
                                                                     int64_t pageSize) const {
    // muid is read anew on each call, so an address kept across an account switch still names the
    // earlier user. Its place before userId in the arguments must match the order of the
    // placeholders.
    return FormatString("%@/rankingfansweek?muid=%@&userid=%@&page=%ld&pagesize=%ld", getServiceHostURL(),
                        LoginManager::defaultManager().getUID(), userId, page, pageSize);
}

std::string VLFansAndPayattUrlUtil::buildGetRankingFansMonthURLString(const std::string& userId, int64_t page,
                                                                      int64_t pageSize) const {
    return FormatString("%@/rankingfansmonth?muid=%@&userid=%@&page=%ld&pagesize=%ld", getServiceHostURL(),
                        LoginManager::defaultManager().getUID(), userId, page, pageSize);
}
