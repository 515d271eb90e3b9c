#pragma once

#include "http/urlutil/VLBaseUrlUtil.h"

#include <cstdint>
#include <string>

// Addresses of the works domain on the main API host: a work's information
// and details, the works list and delete, the share check and report, the
// play log, reports, and comments. A builder that lacks a value it needs
// answers "", which the request road refuses to send. Free texts (comment,
// share comment, report content) are escaped here, so that "&", "=", "#"
// or "+" in them reach the service as they were typed.
class VLWorkUrlUtil : public VLBaseUrlUtil {
public:
    static VLWorkUrlUtil& defaultManager();

    std::string buildGetOpusURLString(const std::string& wid) const;
    std::string buildGetOpusDetailInfoURLString(const std::string& wid, const std::string& uid) const;
    std::string buildWorkOperateURLString(const std::string& uid, const std::string& sid,
                                          const std::string& tid, int64_t page, bool isList) const;
    std::string buildWorkOperateIsExistURLString(const std::string& uid, const std::string& sid,
                                                 const std::string& kid) const;
    std::string buildWorkOperateTransURLString(const std::string& uid, const std::string& sid,
                                               const std::string& comment, const std::string& wid,
                                               int64_t platform) const;
    std::string buildSendPlaybackLogURLString(const std::string& wid) const;
    std::string buildGetReportURLString(int64_t tid, int64_t wid, int64_t type,
                                        const std::string& content) const;
    std::string buildAddCommentURLString(const std::string& uid, const std::string& sid,
                                         const std::string& wid, const std::string& content) const;
    std::string buildReplyCommentURLString(const std::string& uid, const std::string& sid,
                                           const std::string& pid, const std::string& content) const;
    std::string buildDeleteCommentURLString(const std::string& uid, const std::string& sid,
                                            const std::string& commentID) const;
    std::string buildListCommentURLString(const std::string& uid, const std::string& sid,
                                          const std::string& wid, int64_t page, int64_t count) const;
    std::string buildBarrageCommentURLString(const std::string& uid, const std::string& sid,
                                             const std::string& wid, int64_t page, int64_t count) const;

private:
    // "&sid=…&uid=…" when both are known, else nothing.
    static std::string sessionFirst(const std::string& uid, const std::string& sid);
};
