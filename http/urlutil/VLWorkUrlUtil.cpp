/*
 * Builds the addresses for works, sharing, play logs, reports and comments. Builders that test
 * their input return an empty string when a needed value is missing; the workOperate, log and
 * report builders always return an address. Two builders take the identity from sessionFirst,
 * which adds it whole or not at all, while the comment list adds uid and sid separately. The
 * barrage address is the comment list's address with one more parameter.
 */
#include "http/urlutil/VLWorkUrlUtil.h"

#include "base/Tools/CAppInfo.h"
#include "base/category/NSStringExtended.h"
#include "platform/foundation/FormatString.h"

using platform::FormatString;

VLWorkUrlUtil& VLWorkUrlUtil::defaultManager() {
    static VLWorkUrlUtil util;
    return util;
}

// The result begins with &, so it may only follow an address that already has a query. An empty
// result can be appended without changing the address.
std::string VLWorkUrlUtil::sessionFirst(const std::string& uid, const std::string& sid) {
    if (sid.empty() || uid.empty())
        return {};
    return FormatString("&sid=%@&uid=%@", sid, uid);
}

std::string VLWorkUrlUtil::buildGetOpusURLString(const std::string& wid) const {
    if (wid.empty())
        return {};
    return FormatString("%@/GetWorkBase?id=%@", getServiceHostURL(), wid);
}

// The work id is required but uid is optional: without it the uid parameter is left out instead of
// being sent empty.
std::string VLWorkUrlUtil::buildGetOpusDetailInfoURLString(const std::string& wid,
                                                           const std::string& uid) const {
    if (wid.empty())
        return {};
    if (!uid.empty())
        return FormatString("%@/GetWorkDetail?id=%@&uid=%@", getServiceHostURL(), wid, uid);
    return FormatString("%@/GetWorkDetail?id=%@", getServiceHostURL(), wid);
}

// The tid argument plays two parts: listing sends it as tid together with the page, deleting sends
// it as id and ignores the page. Deleting 9 without an identity gives /workOperate?act=del&id=9.
std::string VLWorkUrlUtil::buildWorkOperateURLString(const std::string& uid, const std::string& sid,
                                                     const std::string& tid, int64_t page,
                                                     bool isList) const {
    std::string url = getServiceHostURL() + FormatString("/workOperate?act=%@", isList ? "list" : "del") +
                      sessionFirst(uid, sid);
    if (isList)
        return url + FormatString("&tid=%@&page=%ld", tid, page);
    return url + FormatString("&id=%@", tid);
}

// Asks with act=pretrans, and the value is sent as id, the same name act=trans uses for the work.
std::string VLWorkUrlUtil::buildWorkOperateIsExistURLString(const std::string& uid, const std::string& sid,
                                                            const std::string& kid) const {
    return getServiceHostURL() + "/workOperate?act=pretrans" + sessionFirst(uid, sid) +
           FormatString("&id=%@", kid);
}

// Writes uid and sid into the query even when they are empty, unlike the two builders above, which
// leave them out through sessionFirst.
std::string VLWorkUrlUtil::buildWorkOperateTransURLString(const std::string& uid, const std::string& sid,
                                                          const std::string& comment, const std::string& wid,
                                                          int64_t platform) const {
    return FormatString("%@/workOperate?act=trans&uid=%@&sid=%@&id=%@&comment=%@&platform=%ld",
                        getServiceHostURL(), uid, sid, wid, stringEncode(comment), platform);
}

std::string VLWorkUrlUtil::buildSendPlaybackLogURLString(const std::string& wid) const {
    return FormatString("%@/SendLog?id=%@&sig=%s&flag=playlog", getServiceHostURL(), wid,
                        GetDeviceUUIDString());
}

std::string VLWorkUrlUtil::buildGetReportURLString(int64_t tid, int64_t wid, int64_t type,
                                                   const std::string& content) const {
    return FormatString("%@/Report?tid=%ld&wid=%ld&type=%ld&content=%@", getServiceHostURL(), tid, wid, type,
                        stringEncode(content));
}

// A new comment names the work in wid, whereas a reply names pid and uses act=addsub. All of them
// need an identity, so any empty id stops the build.
std::string VLWorkUrlUtil::buildAddCommentURLString(const std::string& uid, const std::string& sid,
                                                    const std::string& wid,
                                                    const std::string& content) const {
    if (uid.empty() || sid.empty() || wid.empty())
        return {};
    return FormatString("%@/comment?uid=%@&sid=%@&act=add&wid=%@&content=%@", getServiceHostURL(), uid, sid,
                        wid, stringEncode(content));
}

std::string VLWorkUrlUtil::buildReplyCommentURLString(const std::string& uid, const std::string& sid,
                                                      const std::string& pid,
                                                      const std::string& content) const {
    if (uid.empty() || sid.empty() || pid.empty())
        return {};
    return FormatString("%@/comment?uid=%@&sid=%@&act=addsub&pid=%@&content=%@", getServiceHostURL(), uid,
                        sid, pid, stringEncode(content));
}

std::string VLWorkUrlUtil::buildDeleteCommentURLString(const std::string& uid, const std::string& sid,
                                                       const std::string& commentID) const {
    if (uid.empty() || sid.empty() || commentID.empty())
        return {};
    return FormatString("%@/comment?uid=%@&sid=%@&act=del&id=%@", getServiceHostURL(), uid, sid, commentID);
}

// Only the work id is required. With uid 5, no sid, work 8, page 1 and count 20 the query is
// act=list&uid=5&size=20&wid=8&page=1.
std::string VLWorkUrlUtil::buildListCommentURLString(const std::string& uid, const std::string& sid,
                                                     const std::string& wid, int64_t page,
                                                     int64_t count) const {
    if (wid.empty())
        return {};
    std::string url = getServiceHostURL() + "/comment?act=list";
    if (!uid.empty())
        url += "&uid=" + uid;
    if (!sid.empty())
        url += "&sid=" + sid;
    // A count of 0 or less leaves the size out of the query, so no page size is asked for.
    if (count > 0)
        url += FormatString("&size=%ld", count);
    return url + FormatString("&wid=%@&page=%ld", wid, page);
}

std::string VLWorkUrlUtil::buildBarrageCommentURLString(const std::string& uid, const std::string& sid,
                                                        const std::string& wid, int64_t page,
                                                        int64_t count) const {
    std::string url = buildListCommentURLString(uid, sid, wid, page, count);
    // An empty address must stay empty: with the suffix added it would no longer look like the
    // missing-value answer, and a caller's empty test would miss it.
    return url.empty() ? url : url + "&levellimit=on";
}
