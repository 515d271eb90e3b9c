/*
 * Turns one entry of the reply into a user record by way of a static table that pairs each key
 * with a field.
 */
#include "base/model/VLPeopleNearbyInfo.h"

#include "base/model/KeyValueTable.h"

#include "platform/foundation/Readings.h"

std::shared_ptr<VLPeopleNearbyInfo> VLPeopleNearbyInfo::initWithDict(const nlohmann::json& dic) {
    auto people = std::make_shared<VLPeopleNearbyInfo>();
    keyTable().setValuesForKeysWithDictionary(*people, dic);
    return people;
}

const KeyValueTable<VLPeopleNearbyInfo>& VLPeopleNearbyInfo::keyTable() {
    using Info = VLPeopleNearbyInfo;
    // Built on the first call and shared by all later ones, so filling a list does not rebuild it
    // per record.
    static const KeyValueTable<Info> table =
        KeyValueTable<Info>()
            .custom("uid",
                    [](Info& info, const nlohmann::json& value) {
                        // Passing through an integer gives a single decimal spelling: the number
                        // 10002 ends up as the text "10002".
                        info.uid = platform::Readings::description(ModelReader::integerOf(value));
                    })
            .integer("gender", &Info::gender)
            .text("nick", &Info::nick)
            .text("pic", &Info::pic)
            .integer("hotlevel", &Info::hotlevel)
            .integer("richlevel", &Info::richlevel)
            .integer("distance", &Info::distance)
            .integer("attType", &Info::attType)
            .read({"uid", "gender", "nick", "pic", "hotlevel", "richlevel", "distance", "attType"});
    return table;
}
