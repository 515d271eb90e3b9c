/*
 * Fills a stream description from three differently shaped service messages and turns it into the
 * address to open. The parse methods differ in what they leave alone: one replaces everything, one
 * touches only the stream fields, one fills in whatever its message carries. The address is built
 * on demand from the fields of the latest parse, so parsing has to come first.
 */
#include "ui/live/VLRtmpRoomInfo.h"

#include "base/ServiceProfile.h"
#include "base/category/NSStringExtended.h"
#include "platform/foundation/FormatString.h"
#include "platform/foundation/Json.h"

using platform::Json;

namespace {

constexpr int kPictureKeys = 5;

// The singer's id as "%lld" of its 64-bit value, whether it came as a number or a text.
std::string uidText(const nlohmann::json& dict, std::string_view key) {
    return std::to_string(Json::getInt64(dict, key));
}

// A null pointer, a value of another type and {} all count as absent, so the caller keeps the
// fields it already has.
bool isFilledObject(const nlohmann::json* value) {
    return value && value->is_object() && !value->empty();
}

} // namespace

void VLRtmpRoomInfo::parseStream(const nlohmann::json& dict) {
    url = Json::getString(dict, "url");
    // Only the exact text "publish" sets the flag; any other value clears it.
    isPublish = Json::getString(dict, "op") == "publish";
    tm = Json::getInt64(dict, "tm");
    md5 = Json::getString(dict, "md5");
}

void VLRtmpRoomInfo::appendPictures(const nlohmann::json& dict) {
    // Reads pic0 to pic4 in order. Blank or undecodable entries are skipped, so picList has no
    // gaps: with only pic0 and pic3 filled it gains two entries.
    for (int i = 0; i < kPictureKeys; ++i) {
        std::string picture = stringDecode(Json::getString(dict, "pic" + std::to_string(i))).value_or("");
        if (!picture.empty())
            picList.push_back(std::move(picture));
    }
}

void VLRtmpRoomInfo::parseDict(const nlohmann::json& dict) {
    uid = uidText(dict, "uid");
    parseStream(dict);
    // appendPictures never clears, so without this the previous singer's pictures would stay in
    // the list.
    picList.clear();
    appendPictures(dict);
}

void VLRtmpRoomInfo::parseLiveSigDict(const nlohmann::json& dict) {
    parseStream(dict);
}

void VLRtmpRoomInfo::parseEnterLiveDict(const nlohmann::json& dict) {
    if (!dict.is_object() || dict.empty())
        return;
    if (const auto* user = Json::find(dict, "user"); isFilledObject(user))
        uid = uidText(*user, "uid");
    if (const auto* live = Json::find(dict, "live"); isFilledObject(live)) {
        url = Json::getString(*live, "url");
        // Set without looking at "op": a filled "live" object alone marks the stream as being
        // published.
        isPublish = true;
        tm = Json::getInt64(*live, "tm");
        md5 = Json::getString(*live, "md5");
    }
    appendPictures(dict);
}

std::string VLRtmpRoomInfo::verStrPublish(bool publish, const std::string& forUid) const {
    // The argument goes into uid, while the singer's own uid field goes into roomid: listener 7 on
    // singer 42 gives "opstr=listen&tm=…&uid=7&roomid=42&Md5=…".
    return platform::FormatString("opstr=%@&tm=%ld&uid=%@&roomid=%@&Md5=%@", publish ? "publish" : "listen",
                                  static_cast<long>(tm), forUid, uid, md5);
}

std::string VLRtmpRoomInfo::md5UrlIsPublish(bool publish, const std::string& forUid) const {
    std::string address = url + "?" + verStrPublish(publish, forUid);
    // The leading space matters: librtmp takes what follows the first space as its own options,
    // not as part of the stream address.
    if (publish)
        address += " live=1 swfUrl=" + pageUrl() + " pageUrl=" + pageUrl();
    return address;
}

std::string VLRtmpRoomInfo::pageUrl() {
    return ServiceProfile::current()->baseUrl("share") + "/liveroom";
}
