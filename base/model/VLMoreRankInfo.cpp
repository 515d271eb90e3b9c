/*
 * Reads rows of a rank list through a static key table in which each reply key has the name of its
 * field. The list parser applies the row parser to the objects of an array, and the row parser
 * lets the table fill a new record.
 */
#include "base/model/VLMoreRankInfo.h"

#include "base/model/KeyValueTable.h"

std::shared_ptr<VLMoreRankInfo> VLMoreRankInfo::moreRankInfoWithDic(const nlohmann::json& dic) {
    auto row = std::make_shared<VLMoreRankInfo>();
    keyTable().setValuesForKeysWithDictionary(*row, dic);
    return row;
}

std::optional<std::vector<std::shared_ptr<VLMoreRankInfo>>>
VLMoreRankInfo::moreRankInfoArrayWithDic(const nlohmann::json& list) {
    // Anything but an array gives no value, so a malformed reply differs from a rank list without
    // rows.
    if (!list.is_array())
        return std::nullopt;
    return ModelReader::mapObjects(list, [](const nlohmann::json& row) { return moreRankInfoWithDic(row); });
}

const KeyValueTable<VLMoreRankInfo>& VLMoreRankInfo::keyTable() {
    using Info = VLMoreRankInfo;
    // The table is built on the first call and reused. The spelling "rlvel" is the reply's key, so
    // correcting it here would stop the field from being filled.
    static const KeyValueTable<Info> table = KeyValueTable<Info>()
                                                 .integer("uid", &Info::uid)
                                                 .integer("sort", &Info::sort)
                                                 .text("uname", &Info::uname)
                                                 .text("upic", &Info::upic)
                                                 .integer("rlvel", &Info::rlvel)
                                                 .integer("phtotal", &Info::phtotal)
                                                 .integer("hlevel", &Info::hlevel)
                                                 .read({"uid", "uname", "upic", "sort", "rlvel", "phtotal",
                                                        "hlevel"});
    return table;
}
