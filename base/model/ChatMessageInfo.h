#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// The states of a private message.
enum VLChatMessageStatus : int32_t {
    VLChatMessageStatusSending = 0,
    VLChatMessageStatusSent = 1,
    VLChatMessageStatusFailed = 2,
    VLChatMessageStatusReceived = 3,
};

// One private message exchanged with one other user. uid is that other
// user in both directions.
class ChatMessageInfo {
public:
    // A received message from one element of the message list.
    static std::shared_ptr<ChatMessageInfo> initWithDictionary(const nlohmann::json& dic);

    std::optional<std::string> messageID;
    std::optional<std::string> uid;
    std::optional<std::string> content;
    // YES when the message came from the other user.
    bool isOutgoing = false;
    // Seconds since 1970.
    std::optional<double> dateTime;
    int32_t msgStatus = VLChatMessageStatusSending;
    int32_t msgType = 0;
};
