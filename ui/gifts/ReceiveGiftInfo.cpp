/*
 * Builds a received-gift record from one reply entry; an absent name or picture address becomes an
 * empty string, so readers need no null check.
 */
#include "ui/gifts/ReceiveGiftInfo.h"

#include "base/model/ModelReader.h"

std::shared_ptr<ReceiveGiftInfo> ReceiveGiftInfo::initWithGiftDict(const nlohmann::json& dic) {
    auto info = std::make_shared<ReceiveGiftInfo>();
    info->giftID = ModelReader::integer(dic, "gid");
    info->giftName = ModelReader::text(dic, "gname").value_or("");
    info->receiveCount = ModelReader::integer(dic, "n");
    info->giftImagePath = ModelReader::text(dic, "gimg").value_or("");
    return info;
}
