#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class VLChatMsgInfo;

// One queued turn at a room's microphone. idx is what the queue commands
// send back to name the entry.
class VLMicOrderInfo {
public:
    static std::shared_ptr<VLMicOrderInfo> initWithMicDict(const nlohmann::json& dic);

    // Copies the member's name, picture, chat id and role; nullptr empties them.
    void copyUserInfo(const VLChatMsgInfo* member);

    std::optional<std::string> uid;
    std::optional<std::string> nickName;
    std::optional<std::string> photo;
    std::optional<std::string> chatid;
    int64_t role = 0;
    std::optional<std::string> songid;
    std::optional<std::string> songName;
    int64_t loc = 0;
    int64_t idx = 0;
};
