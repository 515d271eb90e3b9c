/*
 * Builds the private message and notice addresses on the API host. Most message builders go
 * through messageURLString, which checks uid and sid and writes the common start; those aimed at
 * another user go through withPeer first, which also checks tid. The notice builders use another
 * path and so repeat the uid and sid check themselves. An empty answer means that no request can
 * be made.
 */
#include "http/urlutil/VLChatUrlUtil.h"

#include "base/category/NSStringExtended.h"
#include "http/VLHTTPLog.h"
#include "platform/foundation/FormatString.h"

using platform::FormatString;

VLChatUrlUtil& VLChatUrlUtil::defaultManager() {
    static VLChatUrlUtil util;
    return util;
}

std::string VLChatUrlUtil::messageURLString(const std::string& uid, const std::string& sid,
                                            const std::string& rest) {
    // Checked before the host is asked for, so a caller without a uid or sid gets "" and not a
    // half-filled address.
    if (uid.empty() || sid.empty())
        return {};
    // The rest is appended after formatting, not made part of the format, because escaped text in
    // it can hold percent signs that would be read as conversions.
    return FormatString("%@/message?uid=%@&sid=%@", getServiceHostURL(), uid, sid) + rest;
}

std::string VLChatUrlUtil::withPeer(const std::string& uid, const std::string& sid, const std::string& tid,
                                    const char* act) {
    // Without this check the address would carry an empty "&tid=" and still look complete to the
    // caller.
    if (tid.empty())
        return {};
    // With uid "7", sid "s", tid "9" and act "check" the result ends in
    // "/message?uid=7&sid=s&tid=9&act=check".
    return messageURLString(uid, sid, FormatString("&tid=%@&act=%s", tid, act));
}

std::string VLChatUrlUtil::buildGetRegisterPushMessageToken(const std::string& uid, const std::string& sid,
                                                            const std::string& sig,
                                                            const std::string& token) const {
    // Formats the address itself, without messageURLString: the four values are written as they
    // come, and an empty one leaves its name with nothing after "=".
    return FormatString("%@/message?uid=%@&sid=%@&sig=%@&token=%@&act=reg&source=ios", getServiceHostURL(),
                        uid, sid, sig, token);
}

std::string VLChatUrlUtil::buildCheckChatAuthURLString(const std::string& uid, const std::string& sid,
                                                       const std::string& tid) const {
    return withPeer(uid, sid, tid, "check");
}

std::string VLChatUrlUtil::buildSendMsgURLString(const std::string& uid, const std::string& sid,
                                                 const std::string& tid, const std::string& content,
                                                 const std::string& nickname) const {
    // Tested ahead of the escaping and the log line, so a message without a receiver leaves no
    // trace in the log. A missing uid or sid is found later, in messageURLString, after the size
    // has been logged.
    if (tid.empty())
        return {};
    std::string encoded = stringEncode(content);
    // A private message is the user's own: the log learns its size, never its words.
    VL_HTTP_LOG(FormatString("message text of %lu bytes", static_cast<unsigned long>(encoded.size())));
    // The text was escaped once above and is reused here, so the size logged is the size sent.
    return messageURLString(
        uid, sid,
        FormatString("&tid=%@&act=send&nick=%@&content=%@&source=ios", tid, stringEncode(nickname), encoded));
}

std::string VLChatUrlUtil::buildRecvMsgURLString(const std::string& uid, const std::string& sid) const {
    return messageURLString(uid, sid, "&act=list");
}

std::string VLChatUrlUtil::buildMsgNoticeURLString(const std::string& uid, const std::string& sid) const {
    // This path does not pass through messageURLString, so the check has to be made here.
    if (uid.empty() || sid.empty())
        return {};
    return FormatString("%@/NoticeNew?uid=%@&sid=%@&act=count", getServiceHostURL(), uid, sid);
}

std::string VLChatUrlUtil::buildOtheMsgURLString(const std::string& uid, const std::string& sid,
                                                 int64_t type) const {
    if (uid.empty() || sid.empty())
        return {};
    // The type is written whatever its value, 0 and negative numbers included.
    return FormatString("%@/NoticeNew?uid=%@&sid=%@&act=list&type=%ld", getServiceHostURL(), uid, sid, type);
}

std::string VLChatUrlUtil::buildAddBlackURLString(const std::string& uid, const std::string& sid,
                                                  const std::string& tid) const {
    return withPeer(uid, sid, tid, "addblack");
}

std::string VLChatUrlUtil::buildDeleteBlackURLString(const std::string& uid, const std::string& sid,
                                                     const std::string& tid) const {
    return withPeer(uid, sid, tid, "cancelblack");
}

std::string VLChatUrlUtil::buildGetBlackURLString(const std::string& uid, const std::string& sid) const {
    return messageURLString(uid, sid, "&act=getblack");
}

std::string VLChatUrlUtil::buildSetPermissionURLString(const std::string& uid, const std::string& sid) const {
    return messageURLString(uid, sid, "&type=1&act=setpermission");
}

std::string VLChatUrlUtil::buildCancelPermissionURLString(const std::string& uid,
                                                          const std::string& sid) const {
    return messageURLString(uid, sid, "&act=cancelpermission");
}

std::string VLChatUrlUtil::buildGetPermissionURLString(const std::string& uid, const std::string& sid) const {
    return messageURLString(uid, sid, "&act=getpermission");
}
