#pragma once

#include "base/model/OpusInfo.h"
#include "http/VLHTTPBaseModel.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// Requests about a single work: its information and details, the share
// check, the play log, deleting it, and its comments and barrage. The
// identity is read from the login manager at each call.
class VLHTTPWorkModel : public VLHTTPBaseModel {
public:
    using OpusSuccess = std::function<void(const std::shared_ptr<OpusInfo>& opus)>;

    static VLHTTPWorkModel& defaultModel();

    // The work as a record; nullptr when the reply holds none.
    void fetchOpusInfoWithId(const std::string& wid, OpusSuccess success, Failure failure);
    // Success: the work is still published; failure 402: it is gone.
    void fetchOpusIsExistWithId(const std::string& kid, JsonSuccess success, Failure failure);
    void fetchOpusDetailInfoWithId(int64_t wid, JsonSuccess success, Failure failure);
    void uploadPlaybackLogToServer(int64_t wid, JsonSuccess success, Failure failure);
    // Sends nothing and fails with the not-logged-in error without a login.
    void deleteMyOpus(const std::string& wid, JsonSuccess success, Failure failure);
    void fetchCommentWithWidCount(int64_t wid, int64_t count, JsonSuccess success, Failure failure);
    void fetchCommentWithWidPage(int64_t wid, int64_t page, JsonSuccess success, Failure failure);
    void fetchBarrageCommentWithWid(int64_t wid, JsonSuccess success, Failure failure);
    void deleteCommentWithID(int64_t commentId, JsonSuccess success, Failure failure);
    void addCommentWithID(int64_t wid, const std::string& content, JsonSuccess success, Failure failure);
    void replyCommentWithID(int64_t parentId, const std::string& content, JsonSuccess success,
                            Failure failure);

    static constexpr int kOpusInfoKind = 35;
    static constexpr int kListKind = 1;
    static constexpr int kPlaybackLogKind = 40;
    static constexpr int kDeleteOpusKind = 38;
    static constexpr int kAddCommentKind = 44;
    static constexpr int kReplyCommentKind = 45;
    static constexpr int kDeleteCommentKind = 47;
    static constexpr int64_t kBarrageCount = 100;
};
