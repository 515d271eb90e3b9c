#pragma once

#include "base/model/VLMicOrderInfo.h"
#include "base/model/VLRoomInfo.h"
#include "http/VLHTTPBaseModel.h"

#include <memory>
#include <string>
#include <vector>

// The live-room commands. Each is made as the user LoginManager names now
// (the guest identity while the user is a live-room guest), fetched as JSON
// under the live-room kind, where only status 1 succeeds, and handed to the
// caller's blocks on the main queue.
class VLHTTPLiveRoomModel : public VLHTTPBaseModel {
public:
    using Rooms = std::vector<std::shared_ptr<VLRoomInfo>>;
    using RoomsSuccess = std::function<void(const Rooms& rooms)>;
    using MicsSuccess = std::function<void(const std::vector<std::shared_ptr<VLMicOrderInfo>>& mics)>;
    // "rcm" and "top", each always present.
    struct TopRooms {
        Rooms rcm;
        Rooms top;
    };
    using TopSuccess = std::function<void(const TopRooms& rooms)>;
    // The reply (or the part of it the method names); a value whatever its shape.
    using ValueSuccess = std::function<void(const nlohmann::json& value)>;
    // The upload's reply as JSON, fragments allowed; empty when it is no JSON.
    using UploadSuccess = std::function<void(const std::optional<nlohmann::json>& value)>;

    static VLHTTPLiveRoomModel& defaultModel();

    void getRecommendRoomListSuccess(RoomsSuccess success, Failure failure);
    void fetchRecommondRoomList(RoomsSuccess success, Failure failure);
    void fetchCreateRoomWithName(const std::string& name, const std::string& logo, ValueSuccess success,
                                 Failure failure);
    void fetchChangeRoomInfoWithRid(const std::string& rid, const std::string& name, const std::string& msg,
                                    const std::string& logo, int64_t limitTime, ValueSuccess success,
                                    Failure failure);
    void fetchGetRoomInfoWithRid(const std::string& rid, ValueSuccess success, Failure failure);
    void fetchSearchRoomList(const std::string& keyword, int64_t page, int64_t pageSize, ValueSuccess success,
                             Failure failure);
    void fetchFavRoomList(RoomsSuccess success, Failure failure);
    void fetchOperationFavRoom(bool cancelFav, const std::string& rid, ValueSuccess success, Failure failure);
    void fetchTopRoomList(TopSuccess success, Failure failure);
    void fetchEnterRoomWithID(const std::string& rid, ValueSuccess success, Failure failure);
    void fetchExitRoomWithID(const std::string& rid, ValueSuccess success, Failure failure);
    // The reply's "userlist" value.
    void fetchRoomUserListWithID(const std::string& rid, ValueSuccess success, Failure failure);
    void fetchMyInfo(ValueSuccess success, Failure failure);
    void fetchUploadPicWithPicData(const std::string& picData, UploadSuccess success, Failure failure);
    void fetchHeartbeatWithRID(const std::string& rid, const std::string& chatid, ValueSuccess success,
                               Failure failure);
    void fetchKickOutOfRoomWithRID(const std::string& rid, const std::string& tid, ValueSuccess success,
                                   Failure failure);
    void fetchMuteWithRID(const std::string& rid, const std::string& tid, bool muted, ValueSuccess success,
                          Failure failure);
    void fetchChangeRoomManagerWithRid(const std::string& rid, const std::string& tid, bool isAdd,
                                       ValueSuccess success, Failure failure);
    // The stored name's escapes are undone before the address escapes it again.
    void fetchOpMicWithRid(const std::string& rid, const std::string& songid, const std::string& songName,
                           int64_t idx, bool canceled, ValueSuccess success, Failure failure);
    void fetchUpdateMicWithRID(const std::string& rid, const std::string& tid, int64_t idx, int64_t tm,
                               bool kickOut, ValueSuccess success, Failure failure);
    void fetchKickOutOfMicWithRid(const std::string& rid, const std::string& tid, int64_t tm,
                                  ValueSuccess success, Failure failure);
    void fetchMicListWithRid(const std::string& rid, MicsSuccess success, Failure failure);
    void fetchUpdateMicInfoWithRid(const std::string& rid, bool upMic, ValueSuccess success, Failure failure);
    void fetchNewLiveInfoWithRid(const std::string& rid, const std::string& tid, int64_t tm, ValueSuccess success,
                                 Failure failure);
    void fetchUserAlbum(const std::string& uid, ValueSuccess success, Failure failure);
    // Stores the guest identity of the reply's "user" in LoginManager before
    // the block runs, unless a user has logged in meanwhile.
    void fetchAnonyUserInfoWithBlock(ValueSuccess success, Failure failure);
    void fetchSyncMicTimeWithRid(const std::string& rid, int64_t mictime, ValueSuccess success, Failure failure);
    void fetchGetMicTimeWithRid(const std::string& rid, ValueSuccess success, Failure failure);

private:
    // Fetches under the live-room kind and hands the reply (or {}) on.
    void fetchReply(const std::string& url, ValueSuccess success, Failure failure);
    void fetchRooms(const std::string& url, const char* key, RoomsSuccess success, Failure failure);
};
