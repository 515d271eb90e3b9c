#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// One conversation: the other user, the newest message and the unread count.
class SessionInfo {
public:
    // From one element of the conversation list, which holds exactly one
    // entry: the other user's id mapped to "nick" and "pic". nullptr for an
    // element of any other shape.
    static std::shared_ptr<SessionInfo> initWithDictionary(const nlohmann::json& dic);

    std::optional<std::string> sessionID;
    std::optional<std::string> senderNickname;
    std::optional<std::string> senderAvatarUrl;
    int64_t unreadCount = 0;
    std::optional<std::string> lastMessage;
    // Seconds since 1970.
    std::optional<double> lastDate;
};
