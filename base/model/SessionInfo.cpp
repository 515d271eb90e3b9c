/*
 * Turns a one-entry object into a conversation with nothing unread, an empty last message and the
 * present time as its date.
 */
#include "base/model/SessionInfo.h"

#include "base/model/ModelReader.h"
#include "platform/foundation/NSDate.h"

std::shared_ptr<SessionInfo> SessionInfo::initWithDictionary(const nlohmann::json& dic) {
    // size() is also 1 for a plain number or text, on which entry.key() would throw.
    if (!dic.is_object() || dic.size() != 1)
        return nullptr;
    auto session = std::make_shared<SessionInfo>();
    const auto entry = dic.begin();
    session->sessionID = entry.key();
    session->senderNickname = ModelReader::decoded(entry.value(), "nick");
    session->senderAvatarUrl = ModelReader::decoded(entry.value(), "pic");
    session->unreadCount = 0;
    session->lastMessage = std::string();
    session->lastDate = NSDate::now();
    return session;
}
