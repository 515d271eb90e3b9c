/*
 * Builds family records along two paths. Rank and search entries go through initWithDict, where a
 * static key table maps property names and the shorter list keys onto the fields. The home page
 * goes through familyInHomeWithDict, which reads two dictionaries key by key and fills a partly
 * different set of counters. The two paths do not fill the same fields, so code holding a record
 * must know which one made it. Level titles and image names are derived from the level number.
 */
#include "base/model/VLFamilyInfo.h"

#include "base/model/KeyValueTable.h"
#include "platform/foundation/FormatString.h"
#include "platform/foundation/Json.h"

#include <array>

namespace {

// Ordered by level, with level 1 at index 0; the size of the array is also the highest level that
// has a title.
constexpr std::array<const char*, 8> kLevelNames = {"氏族", "村落", "部落", "贵族",
                                                    "世家", "王族", "皇族", "神族"};

} // namespace

std::shared_ptr<VLFamilyInfo> VLFamilyInfo::initWithDict(const nlohmann::json& dic) {
    auto family = std::make_shared<VLFamilyInfo>();
    family->applycnt = 0;
    // Set before the table runs so that the dictionary can override it. Without a "transfer" key
    // the flag stays true, whereas a "transfer" value that cannot be read as a boolean makes it
    // false.
    family->transfer = true;
    keyTable().setValuesForKeysWithDictionary(*family, dic);
    return family;
}

std::shared_ptr<VLFamilyInfo> VLFamilyInfo::initWithTotalRankListDict(const nlohmann::json& dic) {
    auto family = initWithDict(dic);
    // Both "fwealthcount" and the alias "wealthCnt" write this field in the table. Reading the key
    // again afterwards makes the result independent of which of them was applied last.
    family->fwealthcount = ModelReader::integer(dic, "fwealthcount");
    return family;
}

std::optional<std::vector<std::shared_ptr<VLFamilyInfo>>>
VLFamilyInfo::familyInfoArrayWithDictArray(const nlohmann::json& list) {
    // No value means the reply held no array at all, which callers can tell apart from a list
    // without entries.
    if (!list.is_array())
        return std::nullopt;
    return ModelReader::mapObjects(list, [](const nlohmann::json& dic) { return initWithDict(dic); });
}

// The counters here are workcnt, membercnt and wealthcnt; fworks, fmembers and fwealthcount, which
// list entries use, stay 0. transfer also stays false, because the true preset belongs to
// initWithDict. Texts such as the name, picture and badge are decoded on this path, unlike "pic"
// and "badge" in the table.
std::shared_ptr<VLFamilyInfo> VLFamilyInfo::familyInHomeWithDict(const nlohmann::json& family,
                                                                 const nlohmann::json& relation) {
    auto record = std::make_shared<VLFamilyInfo>();
    record->fid = ModelReader::integer(family, "id");
    record->fpic = ModelReader::decoded(family, "pic");
    record->flevel = ModelReader::integer(family, "level");
    record->fname = ModelReader::decoded(family, "name");
    record->fbadge = ModelReader::decoded(family, "badge");
    record->createTm = ModelReader::integer(family, "tm");
    record->intro = ModelReader::decoded(family, "intro");
    record->levelnick = ModelReader::decoded(family, "levelnick");
    record->workcnt = ModelReader::integer(family, "workcnt");
    record->membercnt = ModelReader::integer(family, "membercnt");
    record->wealthcnt = ModelReader::integer(family, "wealthcnt");
    record->relationStatus = ModelReader::integer(relation, "relationstatus");
    record->relationRole = ModelReader::integer(relation, "relationrole");
    record->applycnt = ModelReader::integer(relation, "applycnt");
    return record;
}

std::string VLFamilyInfo::getFamilyLevelNameWithLevel(int64_t level) {
    if (level < 1 || level > static_cast<int64_t>(kLevelNames.size()))
        return {};
    // The check above keeps the index between 0 and 7: level 1 gives "氏族" and level 8 gives "神族".
    // It also has to come before the cast, which would turn a negative number into a huge index.
    return kLevelNames[static_cast<size_t>(level - 1)];
}

// No range check applies here, unlike for the title: level 3 gives "family_level_3", and level 0
// still gives "family_level_0".
std::string VLFamilyInfo::getFamilyLevelImageNameWithLevel(int64_t level) {
    return platform::FormatString("family_level_%ld", level);
}

const KeyValueTable<VLFamilyInfo>& VLFamilyInfo::keyTable() {
    using Info = VLFamilyInfo;
    // The properties by their own names, then the keys of the list replies
    // that name no property. "fname" is taken as sent while "name" arrives
    // escaped; "pic" and "badge" are never decoded here.
    static const KeyValueTable<Info> table =
        KeyValueTable<Info>()
            .integer("fid", &Info::fid)
            .integer("fhotcost", &Info::fhotcost)
            .integer("fsort", &Info::fsort)
            .text("fpic", &Info::fpic)
            .integer("fmembers", &Info::fmembers)
            .integer("fworks", &Info::fworks)
            .integer("flevel", &Info::flevel)
            .text("fname", &Info::fname)
            .text("fbadge", &Info::fbadge)
            .integer("createTm", &Info::createTm)
            .integer("uid", &Info::uid)
            .integer("fwealthcount", &Info::fwealthcount)
            .text("intro", &Info::intro, ModelReader::decode)
            .text("levelnick", &Info::levelnick)
            .integer("workcnt", &Info::workcnt)
            .integer("membercnt", &Info::membercnt)
            .integer("wealthcnt", &Info::wealthcnt)
            .integer("relationStatus", &Info::relationStatus)
            .integer("relationRole", &Info::relationRole)
            .integer("applycnt", &Info::applycnt)
            .integer("createTM", &Info::createTM)
            .text("funame", &Info::funame)
            .custom("transfer",
                    [](Info& info, const nlohmann::json& value) {
                        info.transfer = platform::Json::boolValue(value).value_or(false);
                    })
            .alias("id", "fid")
            .alias("badge", "fbadge")
            .alias("pic", "fpic")
            .alias("name", "fname",
                   [](Info& info, const nlohmann::json& value) {
                       // The alias has its own setter because the plain one for "fname" would
                       // store the text still escaped.
                       info.fname = ModelReader::decode(ModelReader::textOf(value));
                   })
            .alias("level", "flevel")
            .alias("memberCnt", "fmembers")
            .alias("wealthCnt", "fwealthcount")
            .alias("workCnt", "fworks")
            .alias("ph", "fsort")
            // What the rank, search and square screens show of an entry; the
            // home page's counters and relation come through familyInHomeWithDict.
            .read({"fid", "fname", "fpic", "fbadge", "flevel", "fsort", "fmembers", "fworks", "fwealthcount",
                   "intro"});
    return table;
}
