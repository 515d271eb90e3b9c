// A room-information reply read as the settings screen reads it: the room's
// record and the administrators. Nothing crashes, every administrator read
// is a record, and there are never more of them than objects in the array.
#include "base/VLChatMsgInfo.h"
#include "base/model/VLRoomInfo.h"
#include "ui/live/VLChangeRoomInfoViewController.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto reply =
        nlohmann::json::parse(std::string(reinterpret_cast<const char*>(data), size), nullptr, false);
    if (reply.is_discarded())
        return 0;
    if (reply.is_object())
        VLRoomInfo::initWithDict(reply);
    const auto admins = VLChangeRoomInfoViewController::administratorsInReply(reply);
    size_t objects = 0;
    if (reply.is_object() && reply.contains("admin") && reply["admin"].is_array())
        for (const auto& entry : reply["admin"])
            objects += entry.is_object();
    if (admins.size() > objects)
        std::abort();
    for (const auto& admin : admins)
        if (!admin)
            std::abort();
    return 0;
}
