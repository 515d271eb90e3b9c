#include "base/model/ChatMessageInfo.h"

#include "base/model/ModelReader.h"
#include "platform/foundation/FormatString.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/ReplyCensus.h"

std::shared_ptr<ChatMessageInfo> ChatMessageInfo::initWithDictionary(const nlohmann::json& dic) {
    auto message = std::make_shared<ChatMessageInfo>();
    // Message and user ids run past 32 bits: read and written as 64-bit, so
    // two messages never share an id and none lands in another conversation.
    message->messageID = platform::FormatString("%ld", ModelReader::integer(dic, "id"));
    message->uid = platform::FormatString("%ld", ModelReader::integer(dic, "uid"));
    message->content = ModelReader::decoded(dic, "content");
    message->isOutgoing = true;
    platform::ReplyCensus::noteTime(dic, "tm", platform::ReplyCensus::TimeUnit::Seconds);
    const nlohmann::json* time = ModelReader::find(dic, "tm");
    message->dateTime = time ? platform::Json::doubleValue(*time).value_or(0) : 0;
    message->msgStatus = VLChatMessageStatusReceived;
    message->msgType = 0;
    return message;
}
