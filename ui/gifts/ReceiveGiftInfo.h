#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <string>

// One gift as a user or a work received it: which gift, how many in all, and
// the address of its picture.
class ReceiveGiftInfo {
public:
    // One entry of a received-gift reply ("gid", "gname", "n", "gimg"); a
    // missing key or a value of another type leaves the field's default.
    static std::shared_ptr<ReceiveGiftInfo> initWithGiftDict(const nlohmann::json& dic);

    int64_t giftID = 0;
    std::string giftName;
    int64_t receiveCount = 0;
    std::string giftImagePath;
};
