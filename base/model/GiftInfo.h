#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// One gift of the catalogue: its price in coins and what each gift given
// adds to the sender and the receiver.
class GiftInfo {
public:
    // One catalogue entry; its keys are upper case.
    static std::shared_ptr<GiftInfo> initWithGiftDict(const nlohmann::json& dic);

    bool operator==(const GiftInfo&) const = default;

    int64_t giftID = 0;
    std::optional<std::string> giftName = std::string();
    int64_t qc_value = 0;
    int64_t wealth_value = 0;
    int64_t popular_point = 0;
    int64_t fan_qc = 0;
    int64_t fan_bk = 0;
    int64_t limit = 0;
    int64_t days = 0;
    bool sort = false;
    bool is_luxurybi = false;
};
