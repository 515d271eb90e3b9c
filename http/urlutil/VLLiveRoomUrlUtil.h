#pragma once

#include "http/urlutil/VLBaseUrlUtil.h"

#include <cstdint>
#include <string>

// The addresses of the live-room commands: one servlet on the live-room host,
// the command in "cmd", and for every command that acts on a room a token
// the server recomputes (time, call counter, user, device, session, room and
// the shared live-room constant). The room picture goes to the API host with
// a key of its own. Free texts are escaped here, so "&", "=", "#" or "+" in a
// room name, message, logo, search text or song name stay one value.
class VLLiveRoomUrlUtil : public VLBaseUrlUtil {
public:
    static VLLiveRoomUrlUtil& defaultManager();

    // "<live host>/zvsinger.s?src=lyrano_ip&ver=<short version>&mac=<device id>".
    std::string getPreHostUrl() const;
    // "<digest>&tm=<tm>" where tm is the seconds since 2001-01-01 UTC followed
    // by the process-wide call counter, raised once per token.
    std::string buildTokenWithUid(const std::string& uid, const std::string& sid, const std::string& rid) const;

    std::string buildGetRecommondRoomListUrl() const;
    std::string buildCreateRoomUrlWithUID(const std::string& uid, const std::string& sid, const std::string& name,
                                          const std::string& logo) const;
    // mictime is limitTime (minutes) in seconds.
    std::string buildChangeRoomInfoUrlWithUID(const std::string& uid, const std::string& sid, const std::string& rid,
                                              const std::string& name, const std::string& msg,
                                              const std::string& logo, int64_t limitTime) const;
    // optype 1 makes tid an admin, 2 takes the role away.
    std::string buildChangeRoomManagerUrlWithUID(const std::string& uid, const std::string& sid,
                                                 const std::string& rid, const std::string& tid, bool optype) const;
    std::string buildGetRoomInfoUrlWithUID(const std::string& uid, const std::string& sid,
                                           const std::string& rid) const;
    std::string buildSearchRoomUrlWithUID(const std::string& uid, const std::string& sid, const std::string& keyword,
                                          int64_t page, int64_t pageSize) const;
    std::string buildGetFavRoomListUrlWithUID(const std::string& uid, const std::string& sid) const;
    std::string buildGetOpFavRoomUrlWithUID(const std::string& uid, const std::string& sid, const std::string& rid,
                                            bool cancelFav) const;
    std::string buildGetTopRoomListUrlWithUID(const std::string& uid, const std::string& sid) const;
    std::string buildEnterRoomUrlWithUID(const std::string& uid, const std::string& sid, const std::string& rid) const;
    std::string buildExitRoomUrlWithUID(const std::string& uid, const std::string& sid, const std::string& rid) const;
    std::string buildGetRoomUserListUrlWithUID(const std::string& uid, const std::string& sid,
                                               const std::string& rid) const;
    std::string buildGetMyInfoWithUID(const std::string& uid, const std::string& sid) const;
    std::string buildGetMicListWithUID(const std::string& uid, const std::string& sid, const std::string& rid) const;
    // tm does not enter the address: the token carries the time.
    std::string buildUpdateMicListWithUID(const std::string& uid, const std::string& sid, const std::string& tid,
                                          const std::string& rid, int64_t idx, int64_t tm, int64_t type) const;
    std::string buildUpdateMicInfoWithUID(const std::string& uid, const std::string& sid, const std::string& rid,
                                          int64_t opType) const;
    std::string buildOpMicWithUID(const std::string& uid, const std::string& sid, const std::string& rid,
                                  const std::string& songid, const std::string& songName, int64_t idx,
                                  int64_t opType) const;
    std::string buildHeartbeatUrlWithUID(const std::string& uid, const std::string& sid, const std::string& rid,
                                         const std::string& chatid) const;
    std::string buildKickOutOfRoomUrlWithUID(const std::string& uid, const std::string& sid, const std::string& rid,
                                             const std::string& tid) const;
    std::string buildKickOutOfMicUrlWithUID(const std::string& uid, const std::string& sid, const std::string& rid,
                                            const std::string& tid, int64_t tm) const;
    std::string buildMuteUrlWithUID(const std::string& uid, const std::string& sid, const std::string& rid,
                                    const std::string& tid, bool muted) const;
    std::string buildGetLiveSigWithUID(const std::string& uid, const std::string& sid, const std::string& rid,
                                       const std::string& tid, int64_t tm) const;
    std::string buildGetUserAlbumWithUID(const std::string& uid) const;
    std::string buildGetAnonyUserInfoUrl() const;
    std::string buildSyncMicTimeWithUID(const std::string& uid, const std::string& sid, const std::string& rid,
                                        int64_t mictime, int64_t tm) const;
    std::string buildGetMicTimeWithUID(const std::string& uid, const std::string& sid, const std::string& rid,
                                       int64_t tm) const;
    // On the API host: "/UploadPic?uid=…&sid=…&key=<MD5 of prefix, uid, sid>".
    std::string buildGetUploadPicWithUID(const std::string& uid, const std::string& sid) const;

    // The seconds since 2001-01-01 00:00:00 UTC, the fraction cut off.
    static int64_t referenceSeconds();
    // The digest the server recomputes from a token's parts.
    static std::string tokenDigest(const std::string& tm, const std::string& uid, const std::string& deviceId,
                                   const std::string& sid, const std::string& rid, const std::string& constant);

private:
    // The base, the command's text, then "&token=" and a token of uid, sid and rid.
    std::string signedCommand(const std::string& command, const std::string& uid, const std::string& sid,
                              const std::string& rid) const;
};
