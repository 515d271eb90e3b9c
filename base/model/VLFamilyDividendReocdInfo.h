#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// One dividend of coins and shells that a family's leader gave a member.
// The texts are the reply's values as "%@" writes them, so a missing key
// reads "(null)".
class VLFamilyDividendReocdInfo {
public:
    static std::shared_ptr<VLFamilyDividendReocdInfo> recordInfoWithDic(const nlohmann::json& dic);
    // One record per object element; no list when there is no object at all.
    static std::optional<std::vector<std::shared_ptr<VLFamilyDividendReocdInfo>>>
    recordInfoArrayWithReocrdDicArray(const nlohmann::json& list);

    std::string recordId;
    std::string fid;
    std::string uid;
    std::string toUid;
    std::string toUname;
    std::string uName;
    // Seconds since 1970; the reply sends milliseconds.
    int64_t time = 0;
    int64_t qc = 0;
    int64_t shell = 0;
};
