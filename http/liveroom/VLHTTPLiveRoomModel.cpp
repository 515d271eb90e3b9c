/*
 * Turns live-room commands into HTTP requests and shapes their replies for the caller. A method
 * builds its address, with the caller's uid and sid where the command needs them, and most hand it
 * to fetchReply, which fetches under the live-room kind and passes the JSON on. The list methods
 * add a step that converts entries into model objects before the success block runs. The picture
 * upload goes straight to VLHTTPManager instead. LoginManager is the shared state: it is read
 * while addresses are built, and fetchAnonyUserInfoWithBlock also writes the guest identity to it.
 */
#include "http/liveroom/VLHTTPLiveRoomModel.h"

#include "base/account/LoginManager.h"
#include "base/category/NSStringExtended.h"
#include "http/urlutil/VLUrlUtilFactory.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NSDate.h"

namespace {

const VLLiveRoomUrlUtil& liveRoomUrls() {
    return VLUrlUtilFactory::defaultLiveRoomUrlUtil();
}

// Read afresh for each address, like the session below, so a request made after a login carries
// the new identity, while one already sent keeps the identity it was built with.
std::string roomCallerUid() {
    return LoginManager::defaultManager().getUID();
}

std::string roomCallerSid() {
    return LoginManager::defaultManager().getSID();
}

// The cast cuts off any fraction, as the two mic-time addresses take whole seconds.
int64_t nowSeconds() {
    return static_cast<int64_t>(NSDate::now());
}

// A reply number or text as text ("5" for 5 and for "5"); empty for anything else.
std::string textOf(const nlohmann::json& value) {
    if (value.is_string())
        return value.get<std::string>();
    // Integers are tested before numbers in general, because is_number() is true for them too.
    // Through a double, ids above 2^53 would lose digits: 9007199254740993 would come out as
    // 9007199254740992.
    if (value.is_number_integer())
        return std::to_string(value.get<int64_t>());
    // Just floating-point values get this far. The fraction is cut off, not rounded: 5.9 gives
    // "5".
    if (value.is_number())
        return std::to_string(static_cast<int64_t>(value.get<double>()));
    // A boolean is not a number to nlohmann::json, so true ends here and gives no "1".
    return {};
}

// The text under key of a reply's dictionary; empty when it is missing.
std::string userText(const nlohmann::json& dic, std::string_view key) {
    const nlohmann::json* value = platform::Json::find(dic, key);
    // A key that holds null or an object gives the same empty text as a missing key, so the two
    // cannot be told apart from the result.
    return value ? textOf(*value) : std::string();
}

} // namespace

VLHTTPLiveRoomModel& VLHTTPLiveRoomModel::defaultModel() {
    // Created on first use and never deleted, so no destructor runs at exit while a reply may
    // still be under way.
    static auto* model = new VLHTTPLiveRoomModel;
    return *model;
}

// Common road of the commands that are judged as JSON. It unwraps the optional reply, so the
// blocks built on it can look up keys without first asking whether there was a value.
void VLHTTPLiveRoomModel::fetchReply(const std::string& url, ValueSuccess success, Failure failure) {
    fetchJsonDataWithURL(
        url, kLiveRoomKind,
        [success = std::move(success)](const std::optional<nlohmann::json>& reply) {
            // The block is tested here and not before the fetch: a command without a success block
            // is still sent, since its effect on the server may be all the caller wants.
            if (success)
                success(reply ? *reply : nlohmann::json::object());
        },
        std::move(failure));
}

// Like every record list, a room or microphone list skips elements that are not objects.
void VLHTTPLiveRoomModel::fetchRooms(const std::string& url, const char* key, RoomsSuccess success,
                                     Failure failure) {
    // The lambda keeps the key pointer, not a copy of its text, and uses it when the reply
    // arrives. Callers must therefore pass a string that outlives the request, such as the
    // literals used in this class.
    fetchReply(
        url,
        [key, success = std::move(success)](const nlohmann::json& reply) {
            if (!success)
                return;
            Rooms rooms;
            // An entry for which initWithDict gives null is dropped as well, so the result holds
            // no null pointers and may be shorter than the reply's array. For [{...}, 5, {...}] it
            // has at most two rooms.
            for (const auto& entry : arrayOf(reply, key))
                if (auto room = entry.is_object() ? VLRoomInfo::initWithDict(entry) : nullptr)
                    rooms.push_back(room);
            success(rooms);
        },
        std::move(failure));
}

// Asks the same address and reads the same "roomlist" as fetchRecommondRoomList, but hands the
// whole array to VLRoomInfo, so what happens to an unusable entry is decided there and not in
// fetchRooms.
void VLHTTPLiveRoomModel::getRecommendRoomListSuccess(RoomsSuccess success, Failure failure) {
    fetchReply(
        liveRoomUrls().buildGetRecommondRoomListUrl(),
        [success = std::move(success)](const nlohmann::json& reply) {
            if (success)
                success(VLRoomInfo::roomInfoArrayWithDictArray(arrayOf(reply, "roomlist")));
        },
        std::move(failure));
}

// Converts entry by entry through fetchRooms. The address takes neither uid nor sid.
void VLHTTPLiveRoomModel::fetchRecommondRoomList(RoomsSuccess success, Failure failure) {
    fetchRooms(liveRoomUrls().buildGetRecommondRoomListUrl(), "roomlist", std::move(success), std::move(failure));
}

void VLHTTPLiveRoomModel::fetchCreateRoomWithName(const std::string& name, const std::string& logo,
                                                  ValueSuccess success, Failure failure) {
    fetchReply(liveRoomUrls().buildCreateRoomUrlWithUID(roomCallerUid(), roomCallerSid(), name, logo), std::move(success), std::move(failure));
}

void VLHTTPLiveRoomModel::fetchChangeRoomInfoWithRid(const std::string& rid, const std::string& name,
                                                     const std::string& msg, const std::string& logo,
                                                     int64_t limitTime, ValueSuccess success, Failure failure) {
    fetchReply(liveRoomUrls().buildChangeRoomInfoUrlWithUID(roomCallerUid(), roomCallerSid(), rid, name, msg, logo, limitTime),
               std::move(success), std::move(failure));
}

void VLHTTPLiveRoomModel::fetchGetRoomInfoWithRid(const std::string& rid, ValueSuccess success, Failure failure) {
    fetchReply(liveRoomUrls().buildGetRoomInfoUrlWithUID(roomCallerUid(), roomCallerSid(), rid), std::move(success), std::move(failure));
}

// The reply is handed over whole, so the caller has to pick the rooms out itself. page and
// pageSize go to the address builder as given, with no range check here.
void VLHTTPLiveRoomModel::fetchSearchRoomList(const std::string& keyword, int64_t page, int64_t pageSize,
                                              ValueSuccess success, Failure failure) {
    fetchReply(liveRoomUrls().buildSearchRoomUrlWithUID(roomCallerUid(), roomCallerSid(), keyword, page, pageSize), std::move(success),
               std::move(failure));
}

// Same conversion as the recommended rooms, but this reply keeps its list under a key of its own.
void VLHTTPLiveRoomModel::fetchFavRoomList(RoomsSuccess success, Failure failure) {
    fetchRooms(liveRoomUrls().buildGetFavRoomListUrlWithUID(roomCallerUid(), roomCallerSid()), "favroomlist", std::move(success),
               std::move(failure));
}

// One command for both directions: cancelFav true takes the favourite back. The flag comes first
// here but last in the address builder.
void VLHTTPLiveRoomModel::fetchOperationFavRoom(bool cancelFav, const std::string& rid, ValueSuccess success,
                                                Failure failure) {
    fetchReply(liveRoomUrls().buildGetOpFavRoomUrlWithUID(roomCallerUid(), roomCallerSid(), rid, cancelFav), std::move(success),
               std::move(failure));
}

void VLHTTPLiveRoomModel::fetchTopRoomList(TopSuccess success, Failure failure) {
    fetchReply(
        liveRoomUrls().buildGetTopRoomListUrlWithUID(roomCallerUid(), roomCallerSid()),
        [success = std::move(success)](const nlohmann::json& reply) {
            if (!success)
                return;
            TopRooms rooms;
            // One loop fills both lists. The pair is copied, but its second half is a pointer, so
            // push_back reaches the list inside rooms: an entry under "top" lands in rooms.top.
            // These entries are read with initWithTopDict, not with initWithDict as in fetchRooms.
            for (auto [key, list] : {std::pair{"rcm", &rooms.rcm}, std::pair{"top", &rooms.top}})
                for (const auto& entry : arrayOf(reply, key))
                    if (auto room = entry.is_object() ? VLRoomInfo::initWithTopDict(entry) : nullptr)
                        list->push_back(room);
            // Called once, after both lists are filled, even if both stayed empty.
            success(rooms);
        },
        std::move(failure));
}

void VLHTTPLiveRoomModel::fetchEnterRoomWithID(const std::string& rid, ValueSuccess success, Failure failure) {
    fetchReply(liveRoomUrls().buildEnterRoomUrlWithUID(roomCallerUid(), roomCallerSid(), rid), std::move(success), std::move(failure));
}

void VLHTTPLiveRoomModel::fetchExitRoomWithID(const std::string& rid, ValueSuccess success, Failure failure) {
    fetchReply(liveRoomUrls().buildExitRoomUrlWithUID(roomCallerUid(), roomCallerSid(), rid), std::move(success), std::move(failure));
}

void VLHTTPLiveRoomModel::fetchRoomUserListWithID(const std::string& rid, ValueSuccess success, Failure failure) {
    fetchReply(
        liveRoomUrls().buildGetRoomUserListUrlWithUID(roomCallerUid(), roomCallerSid(), rid),
        [success = std::move(success)](const nlohmann::json& reply) {
            if (!success)
                return;
            const nlohmann::json* users = platform::Json::find(reply, "userlist");
            // Without a "userlist" the block still runs and gets JSON null, not an empty array.
            // Iterating over it yields nothing, but a test with is_array() fails.
            success(users ? *users : nlohmann::json());
        },
        std::move(failure));
}

void VLHTTPLiveRoomModel::fetchMyInfo(ValueSuccess success, Failure failure) {
    fetchReply(liveRoomUrls().buildGetMyInfoWithUID(roomCallerUid(), roomCallerSid()), std::move(success), std::move(failure));
}

// Because the reply skips the status check of fetchReply, a refusal that the server words as JSON
// also arrives in the success block. The caller has to look into the value to notice it.
void VLHTTPLiveRoomModel::fetchUploadPicWithPicData(const std::string& picData, UploadSuccess success,
                                                    Failure failure) {
    // The upload answers its own shape: parsed as it comes, never judged.
    VLHTTPManager::defaultManager().GetRequestUploadFile(
        liveRoomUrls().buildGetUploadPicWithUID(roomCallerUid(), roomCallerSid()), picData,
        [success = std::move(success)](const std::string& reply) {
            if (!success)
                return;
            // The last argument turns exceptions off: text that is not JSON gives a discarded
            // value instead of throwing inside the network callback.
            auto value = nlohmann::json::parse(reply, nullptr, false);
            // The block runs either way. A bare 5 arrives as a value, "<html>" as an empty
            // optional.
            success(value.is_discarded() ? std::nullopt : std::optional<nlohmann::json>(value));
        },
        std::move(failure));
}

// Sends a single beat; repeating it is up to the caller.
void VLHTTPLiveRoomModel::fetchHeartbeatWithRID(const std::string& rid, const std::string& chatid,
                                                ValueSuccess success, Failure failure) {
    fetchReply(liveRoomUrls().buildHeartbeatUrlWithUID(roomCallerUid(), roomCallerSid(), rid, chatid), std::move(success), std::move(failure));
}

void VLHTTPLiveRoomModel::fetchKickOutOfRoomWithRID(const std::string& rid, const std::string& tid,
                                                    ValueSuccess success, Failure failure) {
    fetchReply(liveRoomUrls().buildKickOutOfRoomUrlWithUID(roomCallerUid(), roomCallerSid(), rid, tid), std::move(success), std::move(failure));
}

// muted is passed on as a bool, unlike the microphone commands below, which turn their flags into
// 1 or 2.
void VLHTTPLiveRoomModel::fetchMuteWithRID(const std::string& rid, const std::string& tid, bool muted,
                                           ValueSuccess success, Failure failure) {
    fetchReply(liveRoomUrls().buildMuteUrlWithUID(roomCallerUid(), roomCallerSid(), rid, tid, muted), std::move(success), std::move(failure));
}

void VLHTTPLiveRoomModel::fetchChangeRoomManagerWithRid(const std::string& rid, const std::string& tid,
                                                        bool isAdd, ValueSuccess success, Failure failure) {
    fetchReply(liveRoomUrls().buildChangeRoomManagerUrlWithUID(roomCallerUid(), roomCallerSid(), rid, tid, isAdd), std::move(success),
               std::move(failure));
}

void VLHTTPLiveRoomModel::fetchOpMicWithRid(const std::string& rid, const std::string& songid,
                                            const std::string& songName, int64_t idx, bool canceled,
                                            ValueSuccess success, Failure failure) {
    // Without the decoding, a stored "a%20b" would be escaped twice and sent as "a%2520b". A name
    // that cannot be decoded is used as it stands.
    std::string name = stringDecode(songName).value_or(songName);
    // The operation travels as a number: 1 orders the song, 2 cancels the order.
    fetchReply(liveRoomUrls().buildOpMicWithUID(roomCallerUid(), roomCallerSid(), rid, songid, name, idx, canceled ? 2 : 1),
               std::move(success), std::move(failure));
}

void VLHTTPLiveRoomModel::fetchUpdateMicWithRID(const std::string& rid, const std::string& tid, int64_t idx,
                                                int64_t tm, bool kickOut, ValueSuccess success, Failure failure) {
    // This builder takes tid before rid, the reverse of the parameters above and of the other
    // builders. Both are strings, so the compiler would not notice a swap. kickOut becomes 2,
    // otherwise 1 is sent.
    fetchReply(liveRoomUrls().buildUpdateMicListWithUID(roomCallerUid(), roomCallerSid(), tid, rid, idx, tm, kickOut ? 2 : 1),
               std::move(success), std::move(failure));
}

// Has its own address, apart from the kickOut flag of fetchUpdateMicWithRID, and needs no idx.
void VLHTTPLiveRoomModel::fetchKickOutOfMicWithRid(const std::string& rid, const std::string& tid, int64_t tm,
                                                   ValueSuccess success, Failure failure) {
    fetchReply(liveRoomUrls().buildKickOutOfMicUrlWithUID(roomCallerUid(), roomCallerSid(), rid, tid, tm), std::move(success),
               std::move(failure));
}

void VLHTTPLiveRoomModel::fetchMicListWithRid(const std::string& rid, MicsSuccess success, Failure failure) {
    fetchReply(
        liveRoomUrls().buildGetMicListWithUID(roomCallerUid(), roomCallerSid(), rid),
        [success = std::move(success)](const nlohmann::json& reply) {
            if (!success)
                return;
            std::vector<std::shared_ptr<VLMicOrderInfo>> mics;
            // The reply's order is kept, but skipped entries leave no gap, so a position in mics
            // can differ from the position in "miclist".
            for (const auto& entry : arrayOf(reply, "miclist"))
                if (auto mic = entry.is_object() ? VLMicOrderInfo::initWithMicDict(entry) : nullptr)
                    mics.push_back(mic);
            success(mics);
        },
        std::move(failure));
}

void VLHTTPLiveRoomModel::fetchUpdateMicInfoWithRid(const std::string& rid, bool upMic, ValueSuccess success,
                                                    Failure failure) {
    // True is sent as 1 and false as 2, so a false flag never travels as 0.
    fetchReply(liveRoomUrls().buildUpdateMicInfoWithUID(roomCallerUid(), roomCallerSid(), rid, upMic ? 1 : 2), std::move(success),
               std::move(failure));
}

void VLHTTPLiveRoomModel::fetchNewLiveInfoWithRid(const std::string& rid, const std::string& tid, int64_t tm,
                                                  ValueSuccess success, Failure failure) {
    fetchReply(liveRoomUrls().buildGetLiveSigWithUID(roomCallerUid(), roomCallerSid(), rid, tid, tm), std::move(success), std::move(failure));
}

// The address is built from the given userId alone; the caller's own uid and sid are not part of
// it.
void VLHTTPLiveRoomModel::fetchUserAlbum(const std::string& userId, ValueSuccess success, Failure failure) {
    fetchReply(liveRoomUrls().buildGetUserAlbumWithUID(userId), std::move(success), std::move(failure));
}

// The address carries no identity, since this request is the one that obtains the guest's.
void VLHTTPLiveRoomModel::fetchAnonyUserInfoWithBlock(ValueSuccess success, Failure failure) {
    fetchReply(
        liveRoomUrls().buildGetAnonyUserInfoUrl(),
        [success = std::move(success)](const nlohmann::json& reply) {
            const nlohmann::json& user = objectOf(reply, "user");
            auto& login = LoginManager::defaultManager();
            // A login that finished while this request was out wins: its late
            // reply must not turn the logged-in user back into a guest.
            if (!login.isLogin()) {
                // userText also accepts numbers, so a uid sent as 12345 is stored as "12345".
                login.setAnonyUserSID(userText(user, "sid"));
                login.setAnonyUserUID(userText(user, "uid"));
                // Set after both ids, so the guest flag does not go up while the old ids are still
                // stored.
                login.setIsAnonyUser(true);
            }
            // Runs after the identity is stored, so a command sent from the block already uses it.
            // The block gets the whole reply, also when a finished login kept the guest data from
            // being stored.
            if (success)
                success(reply);
        },
        std::move(failure));
}

void VLHTTPLiveRoomModel::fetchSyncMicTimeWithRid(const std::string& rid, int64_t mictime, ValueSuccess success,
                                                  Failure failure) {
    // The device's time is read as the address is built and sent beside mictime, so both describe
    // nearly the same moment.
    fetchReply(liveRoomUrls().buildSyncMicTimeWithUID(roomCallerUid(), roomCallerSid(), rid, mictime, nowSeconds()), std::move(success),
               std::move(failure));
}

// Reads back what fetchSyncMicTimeWithRid reports, and sends the device's current time as well.
void VLHTTPLiveRoomModel::fetchGetMicTimeWithRid(const std::string& rid, ValueSuccess success, Failure failure) {
    fetchReply(liveRoomUrls().buildGetMicTimeWithUID(roomCallerUid(), roomCallerSid(), rid, nowSeconds()), std::move(success),
               std::move(failure));
}
