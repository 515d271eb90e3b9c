#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// One comment on a family post; tuid names the user it answers (0 for none).
class VLFamilyDynamicCommentInfo {
public:
    static std::shared_ptr<VLFamilyDynamicCommentInfo> dynamicCommentInfoWithDic(const nlohmann::json& dic);

    int64_t aid = 0;
    std::optional<std::string> uname;
    std::optional<std::string> upic;
    int64_t uid = 0;
    int64_t tuid = 0;
    std::optional<std::string> tuname;
    std::optional<std::string> content;
    int64_t tm = 0;
};
