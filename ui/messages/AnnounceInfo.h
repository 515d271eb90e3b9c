#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// One announcement of the service to all users: a title and a body text.
class AnnounceInfo {
public:
    // From one dictionary of the list reply. The title comes under "tital",
    // as the service spells it; texts are URL-decoded once; a null or missing
    // text stays none, a missing number 0. Anything but a dictionary gives an
    // empty record.
    static std::shared_ptr<AnnounceInfo> parseWithAnnounceDictionary(const nlohmann::json& dic);

    int64_t id = 0;
    std::optional<std::string> content;
    int64_t sort = 0;
    std::optional<std::string> title;
    double updateTime = 0;
    double createTime = 0;
    int64_t zd = 0;
};
