/*
 * Builds list entries of works from two shapes of dictionary: the full list entry and the smaller
 * home-page entry. Both readers give a record even when nothing could be read, and both take texts
 * as they arrive, without undoing percent escapes.
 */
#include "base/model/OpusBaseInfo.h"

#include "base/model/ModelReader.h"

#include "platform/foundation/Readings.h"

namespace {

// Lists send the publication time in seconds or, as 13 digits, in
// milliseconds; the milliseconds are cut off, not rounded.
int64_t secondsFromListTime(const nlohmann::json& dic) {
    static constexpr size_t kMillisecondDigits = 13;
    // Read as text because the number of digits decides the unit; a time sent as a number arrives
    // here as its digits too.
    std::optional<std::string> text = ModelReader::text(dic, "tm");
    if (!text)
        return 0;
    std::string_view digits = *text;
    // "1700000000123" has 13 digits and becomes 1700000000, while the ten digits of "1700000000"
    // pass unchanged.
    if (digits.size() == kMillisecondDigits)
        digits.remove_suffix(3);
    return platform::Readings::integerValue(digits);
}

} // namespace

std::shared_ptr<OpusBaseInfo> OpusBaseInfo::initWithDic(const nlohmann::json& dic) {
    auto opus = std::make_shared<OpusBaseInfo>();
    // Leaving early gives the same default record without reporting each key as absent.
    if (ModelReader::isEmptyDictionary(dic))
        return opus;
    opus->wid = ModelReader::integer(dic, "wid");
    opus->uid = ModelReader::integer(dic, "uid");
    opus->workImageUrl = ModelReader::text(dic, "wi");
    opus->userImageUrl = ModelReader::text(dic, "ai");
    opus->title = ModelReader::text(dic, "wn");
    opus->username = ModelReader::text(dic, "wa");
    opus->isVideo = ModelReader::boolean(dic, "m");
    opus->badge = ModelReader::text(dic, "badge");
    opus->tjz = ModelReader::integer(dic, "tjz");
    opus->tm = secondsFromListTime(dic);
    opus->playCnt = ModelReader::integer(dic, "PlayCnt");
    opus->giftCnt = ModelReader::integer(dic, "VoteCnt");
    opus->commCnt = ModelReader::integer(dic, "CommentCnt");
    opus->transCnt = ModelReader::integer(dic, "TransCnt");
    return opus;
}

std::vector<std::shared_ptr<OpusBaseInfo>> OpusBaseInfo::opusBaseArrayWithArray(const nlohmann::json& list) {
    // Skipped elements make the result shorter than list, so positions in the two need not match.
    return ModelReader::mapObjects(list, [](const nlohmann::json& entry) { return initWithDic(entry); });
}

// Only three fields are filled; uid, tm and the counters stay 0.
std::shared_ptr<OpusBaseInfo> OpusBaseInfo::initWithOpusDic(const nlohmann::json& dic) {
    auto opus = std::make_shared<OpusBaseInfo>();
    opus->wid = ModelReader::integer(dic, "id");
    opus->workImageUrl = ModelReader::text(dic, "pic");
    opus->title = ModelReader::text(dic, "title");
    return opus;
}
