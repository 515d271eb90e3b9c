// Any reply text fed to every parser of the family, room, gift and message
// records: each gives its records or nothing, never a throw or a crash. The
// text is read whole as the element, and each of its members is handed to
// the parsers that take a second or third dictionary; a list is also read as
// a fan ranking with each member as the viewer's own entry.
#include "base/category/NSJSONSerialization.h"
#include "base/model/ChatMessageInfo.h"
#include "base/model/GiftInfo.h"
#include "base/model/ListInfo.h"
#include "base/model/MessageInfo.h"
#include "base/model/SessionInfo.h"
#include "base/model/VLFamilyDividendReocdInfo.h"
#include "base/model/VLFamilyDynamicCommentInfo.h"
#include "base/model/VLFamilyDynamicInfo.h"
#include "base/model/VLFamilyHomeDynamicInfo.h"
#include "base/model/VLFamilyInfo.h"
#include "base/model/VLMicOrderInfo.h"
#include "base/model/VLRoomInfo.h"
#include "ui/gifts/ReceiveGiftInfo.h"
#include "ui/gifts/VLSendGiftViewController.h"

#include <cstdint>
#include <string_view>

namespace {

void parseElement(const nlohmann::json& element) {
    VLFamilyInfo::initWithDict(element);
    VLFamilyInfo::initWithTotalRankListDict(element);
    VLFamilyInfo::familyInfoArrayWithDictArray(element);
    VLFamilyHomeDynamicInfo::familyDynamicInfoWithDic(element);
    VLFamilyDynamicInfo::familyDynamicInfoWithDic(element);
    VLFamilyDynamicInfo::familyDynamicInfoArrayWithArray(element);
    VLFamilyDynamicCommentInfo::dynamicCommentInfoWithDic(element);
    VLFamilyDividendReocdInfo::recordInfoWithDic(element);
    VLFamilyDividendReocdInfo::recordInfoArrayWithReocrdDicArray(element);
    auto room = VLRoomInfo::initWithDict(element);
    room->updateRoomInfoWithChangeRoomInfoDict(element);
    VLRoomInfo::initWithTopDict(element);
    VLRoomInfo::roomInfoArrayWithDictArray(element);
    VLMicOrderInfo::initWithMicDict(element);
    GiftInfo::initWithGiftDict(element);
    ReceiveGiftInfo::initWithGiftDict(element);
    ChatMessageInfo::initWithDictionary(element);
    SessionInfo::initWithDictionary(element);
    MessageInfo::initWithDictionary(element);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto result = NSJSONSerialization::ObjectWithString(text);
    if (!result.value)
        return 0;
    const nlohmann::json& root = *result.value;
    parseElement(root);
    if (root.is_object() || root.is_array()) {
        // A fan ranking: its entries and the viewer's own entry.
        const std::vector<nlohmann::json> ranking(root.begin(), root.end());
        ListInfo::fansListInfoArrayWithArray(root);
        for (const auto& member : root) {
            VLSendGiftViewController::ownCostInRanking(ranking, member);
            parseElement(member);
            VLFamilyInfo::familyInHomeWithDict(member, root);
            VLFamilyHomeDynamicInfo::familyDynamicInfoWithDic(member, root, member);
        }
    }
    return 0;
}
