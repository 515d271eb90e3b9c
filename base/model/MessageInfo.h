#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// The kinds of notice, the values of messageType.
enum VLOtherMessageKind : int32_t {
    VLOtherMessageKindFollow = 1,
    VLOtherMessageKindComment = 2,
    VLOtherMessageKindGift = 3,
    VLOtherMessageKindShare = 4,
    VLOtherMessageKindLevelUp = 5,
    VLOtherMessageKindFamily = 7,
    VLOtherMessageKindSystem = 100,
};

// The kinds of family notice, the values of ftype.
enum VLFamilyNoticeKind : int64_t {
    VLFamilyNoticeKindApplicants = 1,
    VLFamilyNoticeKindCreated = 2,
    VLFamilyNoticeKindCreationRefused = 3,
    VLFamilyNoticeKindApplicationAccepted = 4,
    VLFamilyNoticeKindApplicationRefused = 5,
    VLFamilyNoticeKindHandOver = 6,
    VLFamilyNoticeKindHandOverRefused = 7,
    VLFamilyNoticeKindPostComment = 8,
    VLFamilyNoticeKindCommentReply = 9,
    VLFamilyNoticeKindGroupMessage = 10,
    VLFamilyNoticeKindDividend = 11,
};

// One notice: a follower, a comment, a gift, a share, a level-up, a family
// event or a system notice. Several fields read the same reply key, each
// keeping its own copy.
class MessageInfo {
public:
    // From one element of the notice list; unread, messageType left to the caller.
    static std::shared_ptr<MessageInfo> initWithDictionary(const nlohmann::json& dic);

    int32_t messageType = 0;
    int64_t mtype = 0;
    std::optional<std::string> uid;
    std::optional<std::string> avatarUrl;
    std::optional<std::string> nickname;
    // Seconds since 1970.
    std::optional<double> date;
    std::optional<std::string> url;
    int64_t commentType = 0;
    std::optional<std::string> content;
    int64_t sourceID = 0;
    std::optional<std::string> wid;
    std::optional<std::string> wname;
    std::optional<std::string> gname;
    int64_t gnum = 0;
    int64_t fqc = 0;
    int64_t fbk = 0;
    int64_t gradeType = 0;
    int64_t level = 0;
    bool isRead = false;
    int64_t ftype = 0;
    int64_t fnum = 0;
    int64_t fid = 0;
    int64_t tm = 0;
    std::optional<std::string> fname;
    std::optional<std::string> reason;
    int64_t ftranstype = 0;
};
