#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

template <class Record> class KeyValueTable;

// One family: an entry of a rank list or a search result, or the family of
// its home page with the logged-in user's relation to it.
class VLFamilyInfo {
public:
    // A new record with applycnt 0 and transfer YES, then every key of dic
    // applied by name, the list keys ("id", "name", "pic" ...) by their aliases.
    static std::shared_ptr<VLFamilyInfo> initWithDict(const nlohmann::json& dic);
    // An entry of the all-families rank list, whose "fwealthcount" wins.
    static std::shared_ptr<VLFamilyInfo> initWithTotalRankListDict(const nlohmann::json& dic);
    // One record per object element; no list unless list is an array.
    static std::optional<std::vector<std::shared_ptr<VLFamilyInfo>>>
    familyInfoArrayWithDictArray(const nlohmann::json& list);
    // The family of its home page: family holds the family, relation the
    // logged-in user's relation to it.
    static std::shared_ptr<VLFamilyInfo> familyInHomeWithDict(const nlohmann::json& family,
                                                              const nlohmann::json& relation);

    // The title of a level 1 to 8; the empty text for any other level.
    static std::string getFamilyLevelNameWithLevel(int64_t level);
    static std::string getFamilyLevelImageNameWithLevel(int64_t level);
    std::string familyLevelName() const { return getFamilyLevelNameWithLevel(flevel); }
    std::string familyLevelImageName() const { return getFamilyLevelImageNameWithLevel(flevel); }

    static const KeyValueTable<VLFamilyInfo>& keyTable();

    int64_t fid = 0;
    int64_t fhotcost = 0;
    int64_t fsort = 0;
    std::optional<std::string> fpic;
    int64_t fmembers = 0;
    int64_t fworks = 0;
    int64_t flevel = 0;
    std::optional<std::string> fname;
    std::optional<std::string> fbadge;
    int64_t createTm = 0;
    int64_t uid = 0;
    int64_t fwealthcount = 0;
    std::optional<std::string> intro;
    std::optional<std::string> levelnick;
    int64_t workcnt = 0;
    int64_t membercnt = 0;
    int64_t wealthcnt = 0;
    int64_t relationStatus = 0;
    int64_t relationRole = 0;
    int64_t applycnt = 0;
    int64_t createTM = 0;
    std::optional<std::string> funame;
    bool transfer = false;
};
