/*
 * Reads a work from the work-information reply or from a family-home entry. A reply given as text
 * is parsed first and then joins the path of the dictionary form, where the status is checked
 * before a field is written, so a refused reply leaves the record as it was and the factory
 * returns null instead of it. The family-home entry has its own keys and passes no such check.
 */
#include "base/model/OpusInfo.h"

#include "base/model/ModelReader.h"

#include "base/category/NSJSONSerialization.h"

#include "base/Tools/VLLog.h"

std::shared_ptr<OpusInfo> OpusInfo::opusInfoWithDictionary(const nlohmann::json& dic) {
    auto opus = std::make_shared<OpusInfo>();
    return opus->parseWithDictionary(dic) ? opus : nullptr;
}

std::shared_ptr<OpusInfo> OpusInfo::opusInfoWithJSONString(std::string_view text) {
    auto opus = std::make_shared<OpusInfo>();
    return opus->parseWithJSONString(text) ? opus : nullptr;
}

bool OpusInfo::parseWithJSONString(std::string_view text) {
    NSJSONSerialization::Result parsed = NSJSONSerialization::ObjectWithString(text);
    if (!parsed.value) {
        VLLOG("数据异常，无法解析");
        return false;
    }
    return parseWithDictionary(*parsed.value);
}

bool OpusInfo::parseWithDictionary(const nlohmann::json& dic) {
    // A missing status reads as 0 and is refused like any other code, while the text "200" passes
    // as the number does. The status field of the record is not set on this path.
    if (ModelReader::isEmptyDictionary(dic) || ModelReader::integer(dic, "status") != kReplyStatusOk)
        return false;
    kid = ModelReader::integer(dic, "kid");
    uid = ModelReader::integer(dic, "uid");
    title = ModelReader::decoded(dic, "title");
    intro = ModelReader::decoded(dic, "intro");
    tm = ModelReader::integer(dic, "tm");
    url = ModelReader::decoded(dic, "url");
    rid = ModelReader::integer(dic, "rid");
    // Paths are appended, so piclist holds just this reply's pictures only if it was empty before,
    // as in the factories. A missing "piclist" reads as an empty list and the loop does nothing.
    for (const nlohmann::json& picture : ModelReader::list(dic, "piclist")) {
        // A picture without a readable path adds nothing to the list.
        if (auto path = ModelReader::decoded(picture, "path"))
            piclist.push_back(std::move(*path));
    }
    playCnt = ModelReader::integer(dic, "playCnt");
    giftCnt = ModelReader::integer(dic, "giftCnt");
    commCnt = ModelReader::integer(dic, "commCnt");
    transCnt = ModelReader::integer(dic, "transCnt");
    uname = ModelReader::decoded(dic, "uname");
    hotlevel = ModelReader::integer(dic, "hotlevel");
    userpic = ModelReader::decoded(dic, "userpic");
    artist = ModelReader::decoded(dic, "artist");
    // The key is looked up first because a missing "type" would read as 0 and mark the work as a
    // video. Type 0 gives true, type 1 false, and no type leaves isVideo unchanged.
    if (ModelReader::find(dic, "type"))
        isVideo = ModelReader::integer(dic, "type") == 0;
    fid = ModelReader::integer(dic, "fid");
    fbadge = ModelReader::decoded(dic, "fbadge");
    return true;
}

std::shared_ptr<OpusInfo> OpusInfo::opusInfoInFamilyHomeWithDictionary(const nlohmann::json& dic) {
    auto opus = std::make_shared<OpusInfo>();
    opus->uid = ModelReader::integer(dic, "uid");
    opus->uname = ModelReader::decoded(dic, "userName");
    opus->userpic = ModelReader::decoded(dic, "userPic");
    std::optional<std::string> workPic = ModelReader::decoded(dic, "workPic");
    // An empty path is left out so that firstOpusCover falls back on the owner's picture and does
    // not return an empty text.
    if (workPic && !workPic->empty())
        opus->piclist = {std::move(*workPic)};
    opus->kid = ModelReader::integer(dic, "id");
    opus->title = ModelReader::decoded(dic, "title");
    opus->intro = ModelReader::decoded(dic, "intro");
    opus->playCnt = ModelReader::integer(dic, "play");
    opus->giftCnt = ModelReader::integer(dic, "gift");
    opus->commCnt = ModelReader::integer(dic, "comment");
    opus->transCnt = ModelReader::integer(dic, "trans");
    opus->tm = ModelReader::integer(dic, "tm");
    // Stored for the caller and not tested here, so an entry with any status still gives a record.
    opus->status = ModelReader::integer(dic, "status");
    return opus;
}

std::optional<std::string> OpusInfo::firstOpusCover() const {
    if (!piclist.empty())
        return piclist.front();
    // This may have no value either, so callers must handle a work without a cover.
    return userpic;
}
