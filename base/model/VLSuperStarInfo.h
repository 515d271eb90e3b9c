/*
 * Holds one super-star entry as plain public fields that initWithDict fills.
 */
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// An entry of the super-star list.
class VLSuperStarInfo {
public:
    static std::shared_ptr<VLSuperStarInfo> initWithDict(const nlohmann::json& dic);

    int64_t userid = 0;
    // As received, URL-encoded.
    std::optional<std::string> userName;
    std::optional<std::string> userPic;
    // Numbers start at zero, while the texts start without a value, which is distinct from an
    // empty text.
    int64_t fansCount = 0;
    int64_t workCount = 0;
    int64_t visitCount = 0;
    int64_t hotLevel = 0;
    int64_t richLevel = 0;
    int64_t fmid = 0;
    std::optional<std::string> fmBadge;
    int64_t pm = 0;
};
