/*
 * Builds one entry of the microphone queue from a reply, then completes it from a room member's
 * details. The reply gives the user, song and position; photo, chat id and role come only from
 * copyUserInfo.
 */
#include "base/model/VLMicOrderInfo.h"

#include "base/VLChatMsgInfo.h"
#include "base/model/ModelReader.h"

std::shared_ptr<VLMicOrderInfo> VLMicOrderInfo::initWithMicDict(const nlohmann::json& dic) {
    auto entry = std::make_shared<VLMicOrderInfo>();
    // The ids arrive as numbers; their text form is what the queue shows.
    entry->uid = ModelReader::text(dic, "uid");
    entry->nickName = ModelReader::text(dic, "nickname");
    entry->songid = ModelReader::text(dic, "songid");
    // "song" wins when it is present; "songname" is the fallback.
    entry->songName =
        ModelReader::find(dic, "song") ? ModelReader::text(dic, "song") : ModelReader::text(dic, "songname");
    entry->loc = ModelReader::integer(dic, "loc");
    entry->idx = ModelReader::integer(dic, "idx");
    return entry;
}

void VLMicOrderInfo::copyUserInfo(const VLChatMsgInfo* member) {
    if (!member) {
        nickName.reset();
        photo.reset();
        chatid.reset();
        role = 0;
        return;
    }
    // This replaces the nickname read from the reply, while uid and the song fields stay
    // untouched.
    nickName = member->nickName();
    photo = member->photo();
    chatid = member->chatid();
    role = member->role();
}
