/*
 * Turns one entry of the reply into a record of a nearby work through a static key table. A new
 * field needs its member in the class and its key in keyTable, as initWithDict names no keys
 * itself.
 */
#include "base/model/VLWorkNearbyInfo.h"

#include "base/model/KeyValueTable.h"

std::shared_ptr<VLWorkNearbyInfo> VLWorkNearbyInfo::initWithDict(const nlohmann::json& dic) {
    auto work = std::make_shared<VLWorkNearbyInfo>();
    keyTable().setValuesForKeysWithDictionary(*work, dic);
    return work;
}

const KeyValueTable<VLWorkNearbyInfo>& VLWorkNearbyInfo::keyTable() {
    using Info = VLWorkNearbyInfo;
    // uid is bound directly as text here, whereas VLPeopleNearbyInfo takes its uid through an
    // integer first. The counters and the distance are bound as integers.
    static const KeyValueTable<Info> table = KeyValueTable<Info>()
                                                 .text("wid", &Info::wid)
                                                 .text("uid", &Info::uid)
                                                 .text("wname", &Info::wname)
                                                 .text("wpic", &Info::wpic)
                                                 .text("uname", &Info::uname)
                                                 .integer("play", &Info::play)
                                                 .integer("gift", &Info::gift)
                                                 .integer("comment", &Info::comment)
                                                 .integer("trans", &Info::trans)
                                                 .integer("distance", &Info::distance)
                                                 .integer("gender", &Info::gender)
                                                 .read({"wid", "uid", "wname", "wpic", "uname", "play", "gift",
                                                        "comment", "trans", "distance", "gender"});
    // The table is a function-local static, so the returned reference stays valid between calls.
    return table;
}
