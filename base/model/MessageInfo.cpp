/*
 * Builds one notice record from one element of the notice list in a single pass of keyed readings.
 * A missing or unreadable number becomes 0 and a missing text stays without a value, so the pass
 * has no failure exit and the caller gets a record whatever dic holds.
 */
#include "base/model/MessageInfo.h"

#include "base/model/ModelReader.h"
#include "platform/foundation/FormatString.h"
#include "platform/foundation/ReplyCensus.h"

std::shared_ptr<MessageInfo> MessageInfo::initWithDictionary(const nlohmann::json& dic) {
    auto notice = std::make_shared<MessageInfo>();
    notice->mtype = ModelReader::integer(dic, "mtype");
    // Read as a number and printed back as text, so a missing uid gives "0" and not an absent
    // value.
    notice->uid = platform::FormatString("%ld", ModelReader::integer(dic, "uid"));
    notice->avatarUrl = ModelReader::decoded(dic, "avatar");
    notice->nickname = ModelReader::decoded(dic, "nick");
    platform::ReplyCensus::noteTime(dic, "tm", platform::ReplyCensus::TimeUnit::Seconds);
    notice->tm = ModelReader::integer(dic, "tm");
    notice->date = static_cast<double>(notice->tm);
    notice->url = ModelReader::decoded(dic, "url");
    notice->commentType = ModelReader::integer(dic, "type");
    notice->content = ModelReader::decoded(dic, "content");
    notice->sourceID = ModelReader::integer(dic, "sourceId");
    int64_t wid = ModelReader::integer(dic, "wid");
    // A wid of 0 or none falls back on "id": with only an "id" of 52 the text is "52", and with
    // neither key it is "0".
    notice->wid = platform::FormatString("%ld", wid != 0 ? wid : ModelReader::integer(dic, "id"));
    notice->wname = ModelReader::decoded(dic, "wname");
    notice->gname = ModelReader::decoded(dic, "gname");
    notice->gnum = ModelReader::integer(dic, "num");
    notice->fqc = ModelReader::integer(dic, "fqc");
    notice->fbk = ModelReader::integer(dic, "fbk");
    notice->gradeType = ModelReader::integer(dic, "type");
    notice->level = ModelReader::integer(dic, "level");
    notice->isRead = false;
    notice->ftype = ModelReader::integer(dic, "type");
    notice->fnum = ModelReader::integer(dic, "num");
    notice->fid = ModelReader::integer(dic, "fid");
    notice->fname = ModelReader::decoded(dic, "fname");
    notice->reason = ModelReader::decoded(dic, "reason");
    notice->ftranstype = ModelReader::integer(dic, "transtype");
    return notice;
}
