/*
 * Declares the builders for private messages, the black list, message permission and notices. They
 * are const and keep no state, so the shared instance can serve any caller and the same arguments
 * give the same address until the test mode or the service profile changes. Callers should test
 * the answer for "" before sending a request.
 */
#pragma once

#include "http/urlutil/VLBaseUrlUtil.h"

#include <cstdint>
#include <string>

// Addresses of private messages ("/message") and notices ("/NoticeNew").
// Identifiers and the push token go in as they are; the nickname and the
// message text are escaped. A builder missing an identifier answers "".
class VLChatUrlUtil : public VLBaseUrlUtil {
public:
    // Created on first call and kept until the process ends; the language makes that first
    // creation thread-safe.
    static VLChatUrlUtil& defaultManager();

    std::string buildGetRegisterPushMessageToken(const std::string& uid, const std::string& sid,
                                                 const std::string& sig, const std::string& token) const;
    std::string buildCheckChatAuthURLString(const std::string& uid, const std::string& sid,
                                            const std::string& tid) const;
    // Pass content and nickname unescaped, since the builder escapes both; text escaped beforehand
    // would be escaped twice.
    std::string buildSendMsgURLString(const std::string& uid, const std::string& sid, const std::string& tid,
                                      const std::string& content, const std::string& nickname) const;
    std::string buildRecvMsgURLString(const std::string& uid, const std::string& sid) const;
    // Asks for the count of notices, where buildOtheMsgURLString asks for the list of one type.
    std::string buildMsgNoticeURLString(const std::string& uid, const std::string& sid) const;
    std::string buildOtheMsgURLString(const std::string& uid, const std::string& sid, int64_t type) const;
    std::string buildAddBlackURLString(const std::string& uid, const std::string& sid,
                                       const std::string& tid) const;
    std::string buildDeleteBlackURLString(const std::string& uid, const std::string& sid,
                                          const std::string& tid) const;
    std::string buildGetBlackURLString(const std::string& uid, const std::string& sid) const;
    std::string buildSetPermissionURLString(const std::string& uid, const std::string& sid) const;
    std::string buildCancelPermissionURLString(const std::string& uid, const std::string& sid) const;
    std::string buildGetPermissionURLString(const std::string& uid, const std::string& sid) const;

private:
    // "/message?uid=…&sid=…" then the rest, or "" without uid or sid.
    static std::string messageURLString(const std::string& uid, const std::string& sid,
                                        const std::string& rest);
    // Adds the other user's tid and the action to a message address; "" when uid, sid or tid is
    // empty.
    static std::string withPeer(const std::string& uid, const std::string& sid, const std::string& tid,
                                const char* act);
};
