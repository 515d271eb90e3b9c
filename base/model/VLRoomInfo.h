#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// One live room as the room lists, the room screen and the recent-room list
// show it.
class VLRoomInfo {
public:
    static std::shared_ptr<VLRoomInfo> initWithDict(const nlohmann::json& dic);
    // Entries of the recommended and top lists carry the name under "rname".
    static std::shared_ptr<VLRoomInfo> initWithTopDict(const nlohmann::json& dic);
    // One room per object element, in order.
    static std::vector<std::shared_ptr<VLRoomInfo>> roomInfoArrayWithDictArray(const nlohmann::json& list);

    // Applies a room-information change: notice, name and the microphone
    // limit, which from here on is kept in minutes.
    void updateRoomInfoWithChangeRoomInfoDict(const nlohmann::json& dic);
    // limittm read as minutes.
    int64_t limitTimeAsSecond() const { return limittm * 60; }

    // Decimal digits.
    std::optional<std::string> rid;
    std::optional<std::string> rname;
    std::optional<std::string> logo;
    int64_t maxCnt = 0;
    int64_t onlineCnt = 0;
    int64_t level = 0;
    std::optional<std::string> pwd;
    std::optional<std::string> msg;
    // Seconds since 1970 of the last visit; set on rooms of the recent list.
    double timeInterval = 0;
    // Seconds after initWithDict, minutes once a change message set it.
    int64_t limittm = 0;
};
