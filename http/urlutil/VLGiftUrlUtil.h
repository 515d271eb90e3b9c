#pragma once

#include "http/urlutil/VLBaseUrlUtil.h"

#include <cstdint>
#include <string>

// The gift addresses: on the pay host, path pieces joined by "-" and ending
// in ".htm"; the gift pictures on the image server. The giver is the user
// logged in when the address is built.
class VLGiftUrlUtil : public VLBaseUrlUtil {
public:
    static VLGiftUrlUtil& defaultManager();

    std::string buildGetGiftListURLStringWithType(int64_t type) const;
    std::string buildGetGiftURLStringWithID(const std::string& giftId) const;
    std::string buildSendGiftURLString(const std::string& toUid, const std::string& worksId,
                                       const std::string& giftId, int64_t num) const;
    std::string buildSendRoomGiftURLString(const std::string& toUid, const std::string& roomId,
                                           const std::string& giftId, int64_t num) const;
    std::string buildGetUserReceiveGiftListURLString(const std::string& uid) const;
    std::string buildGetWorkReceiveGiftListURLString(const std::string& uid, const std::string& worksId) const;
};
