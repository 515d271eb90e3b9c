#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

template <class Record> class KeyValueTable;

// A work published near the user's position, filled key by key from the
// reply; keys that name no field are ignored.
class VLWorkNearbyInfo {
public:
    static std::shared_ptr<VLWorkNearbyInfo> initWithDict(const nlohmann::json& dic);
    static const KeyValueTable<VLWorkNearbyInfo>& keyTable();

    std::optional<std::string> wid;
    std::optional<std::string> uid;
    std::optional<std::string> wname;
    // As received, URL-encoded; readers decode it.
    std::optional<std::string> wpic;
    std::optional<std::string> uname;
    int64_t play = 0;
    int64_t gift = 0;
    int64_t comment = 0;
    int64_t trans = 0;
    int64_t distance = 0;
    int64_t gender = 0;
};
