/*
 * Sends gifts and queries gift lists. Each fetch has the shared gift builder make the address,
 * then passes it to the base fetch with a kind and the caller's callbacks, which go on unwrapped,
 * so no reply is parsed here.
 */
#include "http/gift/VLHTTPGiftModel.h"

#include "http/urlutil/VLUrlUtilFactory.h"

VLHTTPGiftModel& VLHTTPGiftModel::defaultModel() {
    // Created on the first call and never deleted, so the reference stays valid even while other
    // statics are destroyed at exit.
    static auto* model = new VLHTTPGiftModel;
    return *model;
}

void VLHTTPGiftModel::fetchSendGiftToUserID(const std::string& toUid, const std::string& workId,
                                            const std::string& giftId, int64_t num, JsonSuccess success,
                                            Failure failure) {
    fetchJsonDataWithURL(VLUrlUtilFactory::defaultGiftUrlUtil().buildSendGiftURLString(toUid, workId, giftId, num),
                         kSendGiftKind, std::move(success), std::move(failure));
}

void VLHTTPGiftModel::fetchSendRoomGiftListWithUid(const std::string& toUid, const std::string& roomId,
                                                   const std::string& giftId, int64_t num, JsonSuccess success,
                                                   Failure failure) {
    // Shares its kind with the work gift above, so the kind alone can't tell them apart; only the
    // address differs.
    fetchJsonDataWithURL(
        VLUrlUtilFactory::defaultGiftUrlUtil().buildSendRoomGiftURLString(toUid, roomId, giftId, num),
        kSendGiftKind, std::move(success), std::move(failure));
}

void VLHTTPGiftModel::fetchGiftListWithType(int64_t type, JsonSuccess success, Failure failure) {
    // The type goes into the address only; the kind is 0 whatever its value.
    fetchJsonDataWithURL(VLUrlUtilFactory::defaultGiftUrlUtil().buildGetGiftListURLStringWithType(type), 0,
                         std::move(success), std::move(failure));
}

void VLHTTPGiftModel::fetchReceiveGiftListWithUid(const std::string& uid, const std::string& workId,
                                                  JsonSuccess success, Failure failure) {
    fetchJsonDataWithURL(
        VLUrlUtilFactory::defaultGiftUrlUtil().buildGetWorkReceiveGiftListURLString(uid, workId), 0,
        std::move(success), std::move(failure));
}
