#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

template <class Record> class KeyValueTable;

// One item of the feed of all families' events: a published work (type 1),
// a new level (2), a featured work (3) or a day's wealth record (4). Every
// field comes from the reply key of its own name.
class VLFamilyDynamicInfo {
public:
    static std::shared_ptr<VLFamilyDynamicInfo> familyDynamicInfoWithDic(const nlohmann::json& dic);
    // One record per object element, in order; empty for anything but an array.
    static std::vector<std::shared_ptr<VLFamilyDynamicInfo>>
    familyDynamicInfoArrayWithArray(const nlohmann::json& list);
    static const KeyValueTable<VLFamilyDynamicInfo>& keyTable();

    int64_t fid = 0;
    std::optional<std::string> fname;
    std::optional<std::string> fpic;
    int64_t type = 0;
    int64_t tm = 0;
    std::optional<std::string> nick;
    int64_t level = 0;
    int64_t wid = 0;
    std::optional<std::string> wname;
    std::optional<std::string> wpic;
    bool ismv = false;
    std::optional<std::string> uname;
    std::optional<std::string> upic;
    int64_t wealth = 0;
};
