/*
 * Builds the addresses for the game list, match sign-up and the task requests. The two requests
 * that finish a task and collect its coins first pass through taskKey, which signs the same uid,
 * sid and task id that then appear in the query. Salts are read from the current ServiceProfile at
 * each call and not kept here.
 */
#include "http/urlutil/VLTaskAndMatchUrlUtil.h"

#include "base/ServiceProfile.h"
#include "base/category/NSStringExtended.h"
#include "platform/foundation/FormatString.h"

using platform::FormatString;

VLTaskAndMatchUrlUtil& VLTaskAndMatchUrlUtil::defaultManager() {
    static VLTaskAndMatchUrlUtil util;
    return util;
}

// The parts are joined without separators in a fixed order, so a changed order gives another
// digest. With uid 12, sid ab and tid 7 the hashed text is 12, the salt, then ab7.
std::string VLTaskAndMatchUrlUtil::taskKey(const std::string& uid, const std::string& salt,
                                           const std::string& sid, int64_t tid) {
    return md5HexDigest(uid + salt + sid + std::to_string(tid));
}

// Only -1 leaves the filter out; a status of 0 is a real value and is sent as status=0.
std::string VLTaskAndMatchUrlUtil::buildGetGameListURLString(int64_t status) const {
    if (status == kNoStatus)
        return getServiceHostURL() + "/GetGameList";
    return FormatString("%@/GetGameList?status=%ld", getServiceHostURL(), status);
}

// Shares the matchSign path with the sign-up below; act=check asks, act=sign enters.
std::string VLTaskAndMatchUrlUtil::buildGameIsSignUpURLStringWithUid(const std::string& uid,
                                                                     const std::string& sid,
                                                                     const std::string& bid) const {
    return FormatString("%@/matchSign?uid=%@&sid=%@&bid=%@&act=check", getServiceHostURL(), uid, sid, bid);
}

std::string VLTaskAndMatchUrlUtil::buildGameSignUpURLStringWithUid(const std::string& uid,
                                                                   const std::string& sid,
                                                                   const std::string& bid,
                                                                   const std::string& name,
                                                                   const std::string& phone) const {
    // Name and phone are escaped because a raw & in either would end its value early; the ids are
    // inserted unchanged.
    return FormatString("%@/matchSign?uid=%@&sid=%@&act=sign&bid=%@&name=%@&tel=%@", getServiceHostURL(), uid,
                        sid, bid, stringEncode(name), stringEncode(phone));
}

std::string VLTaskAndMatchUrlUtil::buildGetTaskListURLString(const std::string& uid, const std::string& sid,
                                                             int64_t page) const {
    if (uid.empty() || sid.empty())
        return {};
    // The page is passed on unchanged. The page size is a plain int, hence %d beside the %ld of
    // the 64-bit page.
    return FormatString("%@/GetTaskList?uid=%@&sid=%@&pn=%ld&ps=%d", getServiceHostURL(), uid, sid, page,
                        kTaskPageSize);
}

std::string VLTaskAndMatchUrlUtil::buildCompleteTaskURLString(const std::string& uid, const std::string& sid,
                                                              int64_t tid) const {
    if (uid.empty() || sid.empty())
        return {};
    // The key must be built from the very tid written into the query, as the digest covers it.
    std::string key = taskKey(uid, ServiceProfile::current()->constant("task_complete_salt"), sid, tid);
    return FormatString("%@/CompleteTask?uid=%@&sid=%@&tid=%ld&key=%@", getServiceHostURL(), uid, sid, tid,
                        key);
}

std::string VLTaskAndMatchUrlUtil::buildCompleteGetCoinURLString(const std::string& uid,
                                                                 const std::string& sid, int64_t tid) const {
    if (uid.empty() || sid.empty())
        return {};
    // This request has its own salt entry, so a key made for CompleteTask cannot be reused here
    // unless both entries hold the same salt.
    std::string key = taskKey(uid, ServiceProfile::current()->constant("task_coin_salt"), sid, tid);
    return FormatString("%@/CompleteGetCoin?uid=%@&sid=%@&tid=%ld&key=%@", getServiceHostURL(), uid, sid, tid,
                        key);
}
