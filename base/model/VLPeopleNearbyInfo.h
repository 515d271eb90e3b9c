#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

template <class Record> class KeyValueTable;

// A user near the user's position, filled key by key from the reply; keys
// that name no field are ignored.
class VLPeopleNearbyInfo {
public:
    static std::shared_ptr<VLPeopleNearbyInfo> initWithDict(const nlohmann::json& dic);
    static const KeyValueTable<VLPeopleNearbyInfo>& keyTable();

    // The user's identifier in decimal, whatever form the reply sent it in.
    std::optional<std::string> uid;
    int64_t gender = 0;
    std::optional<std::string> nick;
    // As received, URL-encoded.
    std::optional<std::string> pic;
    int64_t hotlevel = 0;
    int64_t richlevel = 0;
    int64_t distance = 0;
    int64_t attType = 0;
};
