/*
 * Composes assorted request addresses, from feedback and configuration to shares and work uploads.
 * Reward, feedback and error-log addresses carry a key, an MD5 digest over the request's
 * identifiers and a salt from the service profile, which the static helpers at the end compute;
 * identifiers and key therefore have to come from the same values. Escaping differs by method:
 * free text such as titles passes through stringEncode, while uid, sid and the pairs given to
 * buildURLString() enter as they are.
 */
#include "http/urlutil/VLOtherUrlUtil.h"

#include "base/ServiceProfile.h"
#include "base/Tools/CAppInfo.h"
#include "base/VLConfig.h"
#include "base/account/LoginManager.h"
#include "base/base64/VLBase64.h"
#include "base/category/NSStringExtended.h"
#include "http/VLHTTPLog.h"
#include "platform/foundation/FormatString.h"
#include "platform/foundation/LogRedaction.h"
#include "platform/graphics/UIScreen.h"
#include "platform/system/NSBundle.h"

using platform::FormatString;

namespace {

// A missing upload value prints as a missing object would.
std::string valueOr(const VLUploadParameters& parameters, const char* key, const char* missing = "(null)") {
    // Only an absent key yields the missing text; a key present with an empty value stays empty.
    auto found = parameters.find(key);
    return found == parameters.end() ? missing : found->second;
}

// An unlisted platform yields "", which leaves the source field of the share address empty.
const char* sharePlatformWord(int64_t platform) {
    switch (platform) {
    case 0:
        return "WXSceneSession";
    case 1:
        return "WXSceneTimeline";
    case 2:
        return "sinaweibo";
    case 3:
        return "qqzone";
    case 4:
        return "qq";
    default:
        return "";
    }
}

} // namespace

VLOtherUrlUtil& VLOtherUrlUtil::defaultManager() {
    static VLOtherUrlUtil util;
    return util;
}

// The first pair opens the query, so url must not contain a "?" already. Order and repeated keys
// are kept: "page" with (a,1) and (a,2) gives "page?a=1&a=2". Values holding "&" or "#" have to be
// escaped by the caller.
std::string VLOtherUrlUtil::buildURLString(const std::string& url, const VLParameters& parameters) const {
    std::string result = url;
    bool first = true;
    for (const auto& [key, value] : parameters) {
        result += (first ? "?" : "&") + key + "=" + value;
        first = false;
    }
    return result;
}

// Passwords are hidden while the url is still in plain form, and the result is escaped afterwards.
// Escaping the whole url keeps its own "&" from starting new fields in the collector's address.
std::string VLOtherUrlUtil::buildLoginErrorBackWithUrlString(const std::string& url) const {
    return ServiceProfile::current()->baseUrl("log_collector") +
           "/melno/log_ios.html?url=" + stringEncode(platform::LogRedaction::hidePasswords(url));
}

std::string VLOtherUrlUtil::buildLoadImageURLStringWithType(int64_t type) const {
    return FormatString("%@/GetLoadImg?type=%ld", getServiceHostURL(), type);
}

std::string VLOtherUrlUtil::buildRadomWork() const {
    return getServiceHostURL() + "/getRadomWork";
}

std::string VLOtherUrlUtil::buildGetShareDocURLString() const {
    return getServiceHostURL() + "/getBeltoCopy?type=1";
}

// The parts sit in the path, joined by "-", with the key last: uid 7 and sid ab give
// "/redpack/iscj-7-ab-", then the digest and ".htm". buildGetRedEnvelopes() uses the same parts
// and key behind the prefix "cj-".
std::string VLOtherUrlUtil::buildCheckNewYearRewardURLString(const std::string& uid,
                                                             const std::string& sid) const {
    return FormatString("%@/redpack/iscj-%@-%@-%@.htm", getBeltoPayHostURL(), uid, sid, rewardKey(uid, sid));
}

std::string VLOtherUrlUtil::buildGetRedEnvelopes(const std::string& uid, const std::string& sid) const {
    return FormatString("%@/redpack/cj-%@-%@-%@.htm", getBeltoPayHostURL(), uid, sid, rewardKey(uid, sid));
}

// The key covers uid, sid and tid; type and sort can change without changing it.
std::string VLOtherUrlUtil::buildFeedBackNewWithUID(const std::string& uid, const std::string& sid,
                                                    const std::string& tid, int64_t type,
                                                    int64_t sort) const {
    return FormatString("%@/FeedBackNew?uid=%@&sid=%@&tid=%@&type=%ld&sort=%ld&key=%@", getServiceHostURL(),
                        uid, sid, tid, type, sort, reportKey(uid, sid, tid));
}

std::string VLOtherUrlUtil::buildFeedBackURLString() const {
    return ServiceProfile::current()->baseUrl("feedback") + "/ur/reflect/addInfo";
}

// The key is taken over cid as given, while the cid field carries its escaped form; hashing the
// escaped text would change the digest for a cid that escaping alters.
std::string VLOtherUrlUtil::buildErrorLogFeedBackWithCId(const std::string& cid, int64_t time,
                                                         const std::string& content,
                                                         const std::string& status) const {
    return FormatString("%@/pay/upcid.htm?cid=%@&time=%lld&posturl=%@&status=%@&key=%@", getBeltoPayHostURL(),
                        stringEncode(cid), time, stringEncode(content), stringEncode(status),
                        errorLogKey(cid));
}

// The separators differ: ";" after the device id and "," before the source, as in
// "ID;1.0_appstore,SRC". A bundle without a "Channel Name" compares unequal to the store channel
// and gets "_qudao".
std::string VLOtherUrlUtil::configParameterText() const {
    bool storeBuild = NSBundle::objectForInfoDictionaryKey("Channel Name") == VLConfig::kStoreChannelName;
    return FormatString(storeBuild ? "%s;%s_appstore,%s" : "%s;%s_qudao,%s", GetDeviceUUIDString(),
                        GetClientVersionString(), GetSourceString());
}

std::string VLOtherUrlUtil::buildGetConfigInfoURLString() const {
    // The text is built once and used twice, so that m and the encoded part describe the same
    // bytes. A 40-byte text sends m=40, although its Base64 form is longer.
    std::string parameters = configParameterText();
    VL_HTTP_LOG("get config param:" + parameters);
    std::string encoded =
        VLBase64::Base64Encode(parameters, ServiceProfile::current()->constant("config_key"));
    // m is the length of the plain text; the server checks it after decoding.
    return FormatString("%@/uc/s?m=%lu;%@", ServiceProfile::current()->baseUrl("config"), parameters.size(),
                        encoded);
}

std::string VLOtherUrlUtil::buildGetShareURLString(int64_t workId, int64_t platform) const {
    return FormatString("%@/play/%ld?source=%s", ServiceProfile::current()->baseUrl("share"), workId,
                        sharePlatformWord(platform));
}

// An absent kid leaves its field empty, whereas the other absent values print "(null)". No field
// is dropped, so the address keeps the same shape whatever the map holds.
std::string VLOtherUrlUtil::buildUploadOpusURLString(const VLUploadParameters& parameters) const {
    if (parameters.empty())
        return {};
    std::string version =
        NSBundle::objectForInfoDictionaryKey("CFBundleShortVersionString").value_or("(null)");
    // Title, artist and intro are free text and get escaped; the "(null)" for an absent one is
    // added unescaped, the same text valueOr() gives.
    auto encoded = [&](const char* key) {
        auto found = parameters.find(key);
        return found == parameters.end() ? std::string("(null)") : stringEncode(found->second);
    };
    return getServiceHostURL() + "/UploadWork" + "?type=" + valueOr(parameters, "type") +
           "&rid=" + valueOr(parameters, "rid") + "&step=" + valueOr(parameters, "step") +
           "&title=" + encoded("title") + "&kid=" + valueOr(parameters, "kid", "") +
           "&artist=" + encoded("artist") + "&userid=" + valueOr(parameters, "userid") +
           "&intro=" + encoded("intro") + "&sid=" + valueOr(parameters, "sid") +
           "&size=" + valueOr(parameters, "size") + "&mediaType=" + valueOr(parameters, "mediaType") +
           "&src=belto_ios" + "&score=" + valueOr(parameters, "score") + "&ver=" + version +
           "&bid=" + valueOr(parameters, "bid");
}

std::string VLOtherUrlUtil::buildDefeatPointURLString(int64_t rid, int64_t score, const std::string& uid,
                                                      const std::string& sid) const {
    // Both identifiers are needed: a uid without a sid, or the reverse, is left out and the score
    // is sent without a user.
    if (!uid.empty() && !sid.empty())
        return FormatString("%@?rid=%ld&score=%ld&uid=%@&sid=%@", getDefaultUserURL(), rid, score, uid, sid);
    return FormatString("%@?rid=%ld&score=%ld", getDefaultUserURL(), rid, score);
}

std::string VLOtherUrlUtil::buildArtistInfoURLString(const std::string& artistName, int64_t rid) const {
    UIScreenMode mode = UIScreen::mainScreen().currentMode();
    // %f prints six decimals, so a 640 by 960 screen mode goes out as
    // width=640.000000&height=960.000000.
    return FormatString("%@/pic.web?user=%@&devm=%s&openudid=%@&uuid=%s&prod=%s&corp=%s&source=%s"
                        "&type=big_artist_pic&pictype=url&content=list&name=%@&width=%f&height=%f&rid=%ld",
                        ServiceProfile::current()->baseUrl("artist_picture"),
                        LoginManager::defaultManager().getUID(), GetMacIdString(),
                        LoginManager::defaultManager().getSID(), GetDeviceUUIDString(),
                        GetClientVersionString(), "lyrano", "ios", stringEncode(artistName), mode.size.width,
                        mode.size.height, rid);
}

// The parts are joined without separators and their order is part of the key, so reordering them
// gives a different digest.
std::string VLOtherUrlUtil::rewardKey(const std::string& uid, const std::string& sid) {
    return md5HexDigest(uid + sid + ServiceProfile::current()->constant("reward_salt"));
}

std::string VLOtherUrlUtil::reportKey(const std::string& uid, const std::string& sid,
                                      const std::string& tid) {
    return md5HexDigest(uid + sid + tid + ServiceProfile::current()->constant("report_salt"));
}

std::string VLOtherUrlUtil::errorLogKey(const std::string& cid) {
    return stringEncode(md5HexDigest(cid + ServiceProfile::current()->constant("error_log_salt")));
}
