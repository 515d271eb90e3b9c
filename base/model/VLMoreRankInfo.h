#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

template <class Record> class KeyValueTable;

// A row of the families' seven-day and contribution rankings, filled key by
// key; keys that name no field are ignored.
class VLMoreRankInfo {
public:
    static std::shared_ptr<VLMoreRankInfo> moreRankInfoWithDic(const nlohmann::json& dic);
    // One row per object element, in order; no list at all unless list is an array.
    static std::optional<std::vector<std::shared_ptr<VLMoreRankInfo>>>
    moreRankInfoArrayWithDic(const nlohmann::json& list);
    static const KeyValueTable<VLMoreRankInfo>& keyTable();

    int64_t uid = 0;
    int64_t sort = 0;
    std::optional<std::string> uname;
    std::optional<std::string> upic;
    int64_t rlvel = 0;
    int64_t phtotal = 0;
    int64_t hlevel = 0;
};
