/*
 * Fills feed items through a static table that ties each reply key to a field and a way of reading
 * it. The array parser calls the single-item parser for the objects of a list, and that one makes
 * a default record and lets the table apply the dictionary to it. A new reply key needs a field in
 * the class and an entry in the table.
 */
#include "base/model/VLFamilyDynamicInfo.h"

#include "base/model/KeyValueTable.h"
#include "platform/foundation/Json.h"

namespace {

using Info = VLFamilyDynamicInfo;

// The escaped fields are decoded only when they arrive as texts; anything
// else is kept as its text form.
KeyValueTable<Info>::Setter decodedText(std::optional<std::string> Info::*field) {
    // The member pointer is captured by value because the setter lives on in the static table,
    // long after decodedText has returned.
    return [field](Info& info, const nlohmann::json& value) {
        std::optional<std::string> text = ModelReader::textOf(value);
        // Only the chosen branch runs, so text is moved from only when it is not decoded.
        info.*field = value.is_string() ? ModelReader::decode(text) : std::move(text);
    };
}

} // namespace

std::shared_ptr<VLFamilyDynamicInfo>
VLFamilyDynamicInfo::familyDynamicInfoWithDic(const nlohmann::json& dic) {
    auto info = std::make_shared<VLFamilyDynamicInfo>();
    keyTable().setValuesForKeysWithDictionary(*info, dic);
    return info;
}

std::vector<std::shared_ptr<VLFamilyDynamicInfo>>
VLFamilyDynamicInfo::familyDynamicInfoArrayWithArray(const nlohmann::json& list) {
    return ModelReader::mapObjects(list,
                                   [](const nlohmann::json& dic) { return familyDynamicInfoWithDic(dic); });
}

const KeyValueTable<VLFamilyDynamicInfo>& VLFamilyDynamicInfo::keyTable() {
    // Built once, on the first call, and shared by later calls, so the returned reference stays
    // valid between them.
    static const KeyValueTable<Info> table =
        KeyValueTable<Info>()
            .integer("fid", &Info::fid)
            .custom("fname", decodedText(&Info::fname))
            .custom("fpic", decodedText(&Info::fpic))
            .integer("type", &Info::type)
            .integer("tm", &Info::tm)
            .custom("nick", decodedText(&Info::nick))
            .integer("level", &Info::level)
            .integer("wid", &Info::wid)
            .custom("wname", decodedText(&Info::wname))
            .custom("wpic", decodedText(&Info::wpic))
            .custom("ismv",
                    [](Info& info, const nlohmann::json& value) {
                        // A value that cannot be read as a boolean counts as false.
                        info.ismv = platform::Json::boolValue(value).value_or(false);
                    })
            .text("uname", &Info::uname)
            .custom("upic", decodedText(&Info::upic))
            .integer("wealth", &Info::wealth)
            // What every kind of item carries; the work, level and wealth
            // fields belong to their own kinds only.
            .read({"fid", "fname", "fpic", "type", "tm"});
    return table;
}
