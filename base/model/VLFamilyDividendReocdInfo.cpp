/*
 * Turns family dividend replies into records by way of text: each value is first written as "%@"
 * would write it, and the time and amounts are then parsed back from that text. A number and a
 * string holding the same digits therefore read alike.
 */
#include "base/model/VLFamilyDividendReocdInfo.h"

#include "base/model/ModelReader.h"
#include "platform/foundation/FormatString.h"
#include "platform/foundation/Json.h"

namespace {

std::string described(const nlohmann::json& dic, std::string_view key) {
    return platform::FormatString("%@", ModelReader::find(dic, key));
}

// The integer value of a "%@" text: its leading decimal digits, else 0.
int64_t integerOfText(const std::string& text) {
    // Wrapping the text as a JSON string lets integerOf apply its rule for texts. A missing key
    // arrives here as "(null)", which has no leading digits and gives 0.
    return ModelReader::integerOf(nlohmann::json(text));
}

} // namespace

std::shared_ptr<VLFamilyDividendReocdInfo>
VLFamilyDividendReocdInfo::recordInfoWithDic(const nlohmann::json& dic) {
    auto record = std::make_shared<VLFamilyDividendReocdInfo>();
    record->recordId = described(dic, "id");
    record->fid = described(dic, "fid");
    record->uid = described(dic, "uid");
    record->toUid = described(dic, "touid");
    record->toUname = described(dic, "tonickname");
    record->uName = described(dic, "nickname");
    // Integer division drops the part below a second: 1500000000123 becomes 1500000000. A missing
    // time stays 0.
    record->time = integerOfText(described(dic, "c_time")) / 1000;
    record->qc = integerOfText(described(dic, "cgeqc"));
    record->shell = integerOfText(described(dic, "cgebk"));
    return record;
}

std::optional<std::vector<std::shared_ptr<VLFamilyDividendReocdInfo>>>
VLFamilyDividendReocdInfo::recordInfoArrayWithReocrdDicArray(const nlohmann::json& list) {
    auto records =
        ModelReader::mapObjects(list, [](const nlohmann::json& dic) { return recordInfoWithDic(dic); });
    // An empty result becomes no value, so callers must test the optional before they use the
    // list.
    if (records.empty())
        return std::nullopt;
    return records;
}
