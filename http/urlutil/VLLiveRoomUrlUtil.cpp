/*
 * Builds the live-room command addresses. getPreHostUrl() supplies the servlet and the common
 * query values, and each builder appends its "cmd" and arguments. Commands that need a token go
 * through signedCommand(), which calls buildTokenWithUid() and so takes the time and the next
 * value of a process-wide counter; the rest append straight to the base. The picture upload is
 * separate: it uses the service host and a key made without time or counter.
 */
#include "http/urlutil/VLLiveRoomUrlUtil.h"

#include "base/ServiceProfile.h"
#include "base/Tools/VLKeyChainItemWrapper.h"
#include "base/category/NSStringExtended.h"
#include "platform/system/NSBundle.h"
#include "platform/foundation/NSDate.h"

#include <atomic>
#include <cmath>

namespace {

// Seconds from 1970-01-01 to 2001-01-01, both UTC.
constexpr int64_t kReferenceEpoch = 978307200;

// Shared by all tokens of the process and starting at 0 again with each launch. It is atomic so
// that threads building addresses at once get different values.
std::atomic<int64_t> g_tokenCounter{0};

} // namespace

VLLiveRoomUrlUtil& VLLiveRoomUrlUtil::defaultManager() {
    static VLLiveRoomUrlUtil util;
    return util;
}

std::string VLLiveRoomUrlUtil::getPreHostUrl() const {
    // The result already ends inside a query, which is why every command text appended to it
    // begins with "&". A bundle without a version string leaves "ver=" empty instead of failing.
    return getLiveRoomHostURL() + "/zvsinger.s?src=lyrano_ip&ver=" +
           NSBundle::objectForInfoDictionaryKey("CFBundleShortVersionString").value_or("") +
           "&mac=" + VLKeyChainItemWrapper::deviceUUID();
}

int64_t VLLiveRoomUrlUtil::referenceSeconds() {
    // Rounds down before the conversion to whole seconds: a clock value of 978307260.9 becomes
    // 978307260 and the result is 60.
    return static_cast<int64_t>(std::floor(NSDate::now())) - kReferenceEpoch;
}

std::string VLLiveRoomUrlUtil::tokenDigest(const std::string& tm, const std::string& uid,
                                           const std::string& deviceId, const std::string& sid,
                                           const std::string& rid, const std::string& constant) {
    // The parts are joined without separators, and the digest depends on their exact order.
    // Reordering them or adding a separator changes every token, so the server would have to
    // change with it.
    return md5HexDigest(tm + uid + deviceId + sid + rid + constant);
}

std::string VLLiveRoomUrlUtil::buildTokenWithUid(const std::string& uid, const std::string& sid,
                                                 const std::string& rid) const {
    // fetch_add returns the value before the increment, so adding 1 gives this call its own
    // number; the first token gets 1.
    int64_t counter = g_tokenCounter.fetch_add(1) + 1;
    // Joined as text, not added: 60 seconds and counter 1 give "601", and the next token in the
    // same second gets "602".
    std::string tm = std::to_string(referenceSeconds()) + std::to_string(counter);
    // This is the same device id that getPreHostUrl() sends as "mac", so the digest and the
    // address must keep using one source.
    std::string digest = tokenDigest(tm, uid, VLKeyChainItemWrapper::deviceUUID(), sid, rid,
                                     ServiceProfile::current()->constant("live_room_constant"));
    // tm is sent beside the digest because the server needs the exact string to recompute it. The
    // caller puts "&token=" in front, so the result reads as two query values.
    return digest + "&tm=" + tm;
}

// The rid, uid and sid given here must be the ones written in the command text, or the token will
// not match the address. Each call uses up a counter value, so build one address per request
// instead of reusing an old one.
std::string VLLiveRoomUrlUtil::signedCommand(const std::string& command, const std::string& uid,
                                             const std::string& sid, const std::string& rid) const {
    return getPreHostUrl() + command + "&token=" + buildTokenWithUid(uid, sid, rid);
}

std::string VLLiveRoomUrlUtil::buildGetRecommondRoomListUrl() const {
    return getPreHostUrl() + "&cmd=getrcmroomlist";
}

// There is no rid yet to make a token from, so this appends to the plain base. The name is escaped
// because it is free text.
std::string VLLiveRoomUrlUtil::buildCreateRoomUrlWithUID(const std::string& uid, const std::string& sid,
                                                         const std::string& name, const std::string& logo) const {
    return getPreHostUrl() + "&cmd=createroom&uid=" + uid + "&sid=" + sid + "&name=" + stringEncode(name) +
           "&logo=" + logo;
}

std::string VLLiveRoomUrlUtil::buildChangeRoomInfoUrlWithUID(const std::string& uid, const std::string& sid,
                                                             const std::string& rid, const std::string& name,
                                                             const std::string& msg, const std::string& logo,
                                                             int64_t limitTime) const {
    // limitTime is in minutes and mictime in seconds, so 5 is sent as 300. The texts are escaped
    // one by one, before joining, so that the "&" and "=" between the values stay intact. The
    // token covers uid, sid and rid, but not the name, logo, message or time.
    return signedCommand("&cmd=updateroominfo&rid=" + rid + "&uid=" + uid + "&sid=" + sid + "&name=" +
                             stringEncode(name) + "&logo=" + stringEncode(logo) + "&msg=" + stringEncode(msg) +
                             "&mictime=" + std::to_string(limitTime * 60),
                         uid, sid, rid);
}

std::string VLLiveRoomUrlUtil::buildChangeRoomManagerUrlWithUID(const std::string& uid, const std::string& sid,
                                                                const std::string& rid, const std::string& tid,
                                                                bool optype) const {
    // The role value is the same in both directions; only optype says whether it is given or taken
    // away.
    return signedCommand("&cmd=oproomuserrole&uid=" + uid + "&sid=" + sid + "&rid=" + rid + "&tid=" + tid +
                             "&optype=" + (optype ? "1" : "2") + "&role=40",
                         uid, sid, rid);
}

// Sends the rid but no token, unlike the commands for entering or leaving the room.
std::string VLLiveRoomUrlUtil::buildGetRoomInfoUrlWithUID(const std::string& uid, const std::string& sid,
                                                          const std::string& rid) const {
    return getPreHostUrl() + "&cmd=getroominfo&uid=" + uid + "&sid=" + sid + "&rid=" + rid;
}

std::string VLLiveRoomUrlUtil::buildSearchRoomUrlWithUID(const std::string& uid, const std::string& sid,
                                                         const std::string& keyword, int64_t page,
                                                         int64_t pageSize) const {
    // Only negative values are replaced: page -1 and pageSize -1 send "pn=0&sn=20". A pageSize of
    // 0 is passed on as "sn=0", not turned into 20.
    return getPreHostUrl() + "&cmd=searchroom&uid=" + uid + "&sid=" + sid + "&smsg=" + stringEncode(keyword) +
           "&pn=" + std::to_string(page < 0 ? 0 : page) + "&sn=" + std::to_string(pageSize < 0 ? 20 : pageSize);
}

std::string VLLiveRoomUrlUtil::buildGetFavRoomListUrlWithUID(const std::string& uid, const std::string& sid) const {
    return getPreHostUrl() + "&cmd=getfavroomlist&uid=" + uid + "&sid=" + sid;
}

std::string VLLiveRoomUrlUtil::buildGetOpFavRoomUrlWithUID(const std::string& uid, const std::string& sid,
                                                           const std::string& rid, bool cancelFav) const {
    // The flag means cancel, so true sends 2 and false sends 1. This is the reverse of the manager
    // and mute builders, where true sends 1.
    return signedCommand("&cmd=opfavroom&uid=" + uid + "&sid=" + sid + "&optype=" + (cancelFav ? "2" : "1") +
                             "&rid=" + rid,
                         uid, sid, rid);
}

std::string VLLiveRoomUrlUtil::buildGetTopRoomListUrlWithUID(const std::string& uid, const std::string& sid) const {
    // The two ids are sent as a pair or not at all: uid "7" with an empty sid gives the same
    // address as no login.
    if (uid.empty() || sid.empty())
        return getPreHostUrl() + "&cmd=gettoproomlist";
    return getPreHostUrl() + "&cmd=gettoproomlist&uid=" + uid + "&sid=" + sid;
}

std::string VLLiveRoomUrlUtil::buildEnterRoomUrlWithUID(const std::string& uid, const std::string& sid,
                                                        const std::string& rid) const {
    // Entering and leaving take the same values and differ only in cmd, but each address gets its
    // own token.
    return signedCommand("&cmd=enterroom&uid=" + uid + "&sid=" + sid + "&rid=" + rid, uid, sid, rid);
}

std::string VLLiveRoomUrlUtil::buildExitRoomUrlWithUID(const std::string& uid, const std::string& sid,
                                                       const std::string& rid) const {
    return signedCommand("&cmd=exitroom&uid=" + uid + "&sid=" + sid + "&rid=" + rid, uid, sid, rid);
}

std::string VLLiveRoomUrlUtil::buildGetRoomUserListUrlWithUID(const std::string& uid, const std::string& sid,
                                                              const std::string& rid) const {
    return signedCommand("&cmd=getroomuser&uid=" + uid + "&sid=" + sid + "&rid=" + rid, uid, sid, rid);
}

std::string VLLiveRoomUrlUtil::buildGetMyInfoWithUID(const std::string& uid, const std::string& sid) const {
    return getPreHostUrl() + "&cmd=getmyinfo&uid=" + uid + "&sid=" + sid;
}

std::string VLLiveRoomUrlUtil::buildGetMicListWithUID(const std::string& uid, const std::string& sid,
                                                      const std::string& rid) const {
    return signedCommand("&cmd=getmiclist&uid=" + uid + "&sid=" + sid + "&rid=" + rid, uid, sid, rid);
}

// Here tid comes before rid, unlike in the other builders that take both. Both are strings, so a
// swap compiles and would sign the token for the wrong id. type is sent as optype, and the unnamed
// argument is ignored.
std::string VLLiveRoomUrlUtil::buildUpdateMicListWithUID(const std::string& uid, const std::string& sid,
                                                         const std::string& tid, const std::string& rid,
                                                         int64_t idx, int64_t, int64_t type) const {
    return signedCommand("&cmd=updatemiclist&uid=" + uid + "&sid=" + sid + "&rid=" + rid + "&tid=" + tid +
                             "&optype=" + std::to_string(type) + "&idx=" + std::to_string(idx),
                         uid, sid, rid);
}

std::string VLLiveRoomUrlUtil::buildUpdateMicInfoWithUID(const std::string& uid, const std::string& sid,
                                                         const std::string& rid, int64_t opType) const {
    return signedCommand("&cmd=updatemicinfo&uid=" + uid + "&sid=" + sid + "&rid=" + rid + "&optype=" +
                             std::to_string(opType),
                         uid, sid, rid);
}

std::string VLLiveRoomUrlUtil::buildOpMicWithUID(const std::string& uid, const std::string& sid,
                                                 const std::string& rid, const std::string& songid,
                                                 const std::string& songName, int64_t idx, int64_t opType) const {
    // Only the song name is escaped; idx and opType go out as plain decimals without a range
    // check.
    return signedCommand("&cmd=opmic&uid=" + uid + "&sid=" + sid + "&rid=" + rid + "&songid=" + songid +
                             "&songname=" + stringEncode(songName) + "&optype=" + std::to_string(opType) +
                             "&idx=" + std::to_string(idx),
                         uid, sid, rid);
}

std::string VLLiveRoomUrlUtil::buildHeartbeatUrlWithUID(const std::string& uid, const std::string& sid,
                                                        const std::string& rid, const std::string& chatid) const {
    // Build a new address for each beat, so that the token carries the current time and a new
    // counter value. chatid is sent but is not part of the digest.
    return signedCommand("&cmd=heartbeat&uid=" + uid + "&sid=" + sid + "&rid=" + rid + "&chatid=" + chatid, uid,
                         sid, rid);
}

std::string VLLiveRoomUrlUtil::buildKickOutOfRoomUrlWithUID(const std::string& uid, const std::string& sid,
                                                            const std::string& rid, const std::string& tid) const {
    // uid is the user giving the command and tid the one it is aimed at. The token is made from
    // uid, sid and rid, so tid does not affect it.
    return signedCommand("&cmd=kickroom&uid=" + uid + "&sid=" + sid + "&rid=" + rid + "&tid=" + tid, uid, sid,
                         rid);
}

std::string VLLiveRoomUrlUtil::buildKickOutOfMicUrlWithUID(const std::string& uid, const std::string& sid,
                                                           const std::string& rid, const std::string& tid,
                                                           int64_t) const {
    // The unnamed last argument has no effect on the address; the time comes from the token.
    return signedCommand("&cmd=kickmic&uid=" + uid + "&sid=" + sid + "&tid=" + tid + "&rid=" + rid, uid, sid,
                         rid);
}

std::string VLLiveRoomUrlUtil::buildMuteUrlWithUID(const std::string& uid, const std::string& sid,
                                                   const std::string& rid, const std::string& tid,
                                                   bool muted) const {
    return signedCommand("&cmd=oproomuserchat&uid=" + uid + "&sid=" + sid + "&rid=" + rid + "&tid=" + tid +
                             "&optype=" + (muted ? "1" : "2"),
                         uid, sid, rid);
}

std::string VLLiveRoomUrlUtil::buildGetLiveSigWithUID(const std::string& uid, const std::string& sid,
                                                      const std::string& rid, const std::string& tid,
                                                      int64_t) const {
    // optype is fixed at 2 here, and the last argument is ignored.
    return signedCommand("&cmd=getlivesig&uid=" + uid + "&sid=" + sid + "&rid=" + rid + "&tid=" + tid +
                             "&optype=2",
                         uid, sid, rid);
}

std::string VLLiveRoomUrlUtil::buildGetUserAlbumWithUID(const std::string& uid) const {
    return getPreHostUrl() + "&cmd=ask_user_album&uid=" + uid;
}

// Needs no user at all, so it can be called before anyone has logged in.
std::string VLLiveRoomUrlUtil::buildGetAnonyUserInfoUrl() const {
    return getPreHostUrl() + "&cmd=getanonyuser";
}

std::string VLLiveRoomUrlUtil::buildSyncMicTimeWithUID(const std::string& uid, const std::string& sid,
                                                       const std::string& rid, int64_t mictime, int64_t) const {
    // mictime is sent exactly as given: 300 stays 300. There is no conversion from minutes as in
    // buildChangeRoomInfoUrlWithUID().
    return signedCommand("&cmd=syncmictime&uid=" + uid + "&sid=" + sid + "&rid=" + rid + "&mictime=" +
                             std::to_string(mictime),
                         uid, sid, rid);
}

std::string VLLiveRoomUrlUtil::buildGetMicTimeWithUID(const std::string& uid, const std::string& sid,
                                                      const std::string& rid, int64_t) const {
    return signedCommand("&cmd=getmictime&uid=" + uid + "&sid=" + sid + "&rid=" + rid, uid, sid, rid);
}

std::string VLLiveRoomUrlUtil::buildGetUploadPicWithUID(const std::string& uid, const std::string& sid) const {
    // The key depends only on the prefix, uid and sid, in that order, so the same session gets the
    // same key each time while the profile constant stays the same. Building it does not touch the
    // token counter.
    return getServiceHostURL() + "/UploadPic?uid=" + uid + "&sid=" + sid +
           "&key=" + md5HexDigest(ServiceProfile::current()->constant("picture_key_prefix") + uid + sid);
}
