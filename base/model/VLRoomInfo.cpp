/*
 * Reads room entries into VLRoomInfo records and applies later change messages to them. Both list
 * forms go through initWithDict, so a key added there reaches every way of making a room.
 */
#include "base/model/VLRoomInfo.h"

#include "base/model/ModelReader.h"
#include "platform/foundation/FormatString.h"

std::shared_ptr<VLRoomInfo> VLRoomInfo::initWithDict(const nlohmann::json& dic) {
    // rid stays without a value when the entry has no "rid", rather than becoming "0".
    auto room = std::make_shared<VLRoomInfo>();
    // Room ids run past 32 bits; they are read and written back as 64-bit.
    if (ModelReader::find(dic, "rid"))
        room->rid = platform::FormatString("%ld", ModelReader::integer(dic, "rid"));
    room->rname = ModelReader::text(dic, "name");
    room->logo = ModelReader::text(dic, "logo");
    room->maxCnt = ModelReader::integer(dic, "maxcnt");
    room->onlineCnt = ModelReader::integer(dic, "onlinecnt");
    room->level = ModelReader::integer(dic, "level");
    room->msg = ModelReader::decoded(dic, "msg");
    room->pwd = ModelReader::text(dic, "pwd");
    room->limittm = ModelReader::integer(dic, "time_on_mic");
    return room;
}

std::shared_ptr<VLRoomInfo> VLRoomInfo::initWithTopDict(const nlohmann::json& dic) {
    auto room = initWithDict(dic);
    // Has to come after initWithDict, which has already filled rname from "name"; this assignment
    // replaces it unconditionally.
    room->rname = ModelReader::text(dic, "rname");
    return room;
}

std::vector<std::shared_ptr<VLRoomInfo>> VLRoomInfo::roomInfoArrayWithDictArray(const nlohmann::json& list) {
    return ModelReader::mapObjects(list, [](const nlohmann::json& dic) { return initWithDict(dic); });
}

void VLRoomInfo::updateRoomInfoWithChangeRoomInfoDict(const nlohmann::json& dic) {
    // Each key is looked up first, so a message carrying only "msg" leaves the name and the limit
    // untouched.
    if (ModelReader::find(dic, "msg"))
        msg = ModelReader::decoded(dic, "msg");
    if (ModelReader::find(dic, "name"))
        rname = ModelReader::decoded(dic, "name");
    // Integer division drops the remainder: 150 becomes 2, and limitTimeAsSecond then gives 120.
    if (ModelReader::find(dic, "time_on_mic"))
        limittm = ModelReader::integer(dic, "time_on_mic") / 60;
}
