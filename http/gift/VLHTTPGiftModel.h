#pragma once

#include "http/VLHTTPBaseModel.h"

#include <cstdint>
#include <string>

// Giving gifts and reading the catalogue and the gifts a work received. The
// replies are judged by their kind and handed to the caller's blocks as they are.
class VLHTTPGiftModel : public VLHTTPBaseModel {
public:
    static constexpr int kSendGiftKind = 59;

    static VLHTTPGiftModel& defaultModel();

    void fetchSendGiftToUserID(const std::string& toUid, const std::string& workId, const std::string& giftId,
                               int64_t num, JsonSuccess success, Failure failure);
    void fetchSendRoomGiftListWithUid(const std::string& toUid, const std::string& roomId,
                                      const std::string& giftId, int64_t num, JsonSuccess success,
                                      Failure failure);
    void fetchGiftListWithType(int64_t type, JsonSuccess success, Failure failure);
    void fetchReceiveGiftListWithUid(const std::string& uid, const std::string& workId, JsonSuccess success,
                                     Failure failure);
};
