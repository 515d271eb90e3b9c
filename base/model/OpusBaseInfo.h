#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A work as an entry of a list: the square, the rankings, the cached hot
// lists and the play lists the works screens hand to the play centre.
class OpusBaseInfo {
public:
    // A new record from one list entry of the service.
    static std::shared_ptr<OpusBaseInfo> initWithDic(const nlohmann::json& dic);
    static std::shared_ptr<OpusBaseInfo> opusBaseWithDic(const nlohmann::json& dic) {
        return initWithDic(dic);
    }
    // One record per object element of list, in order.
    static std::vector<std::shared_ptr<OpusBaseInfo>> opusBaseArrayWithArray(const nlohmann::json& list);
    // A new record from a work entry of a personal home page.
    static std::shared_ptr<OpusBaseInfo> initWithOpusDic(const nlohmann::json& dic);

    int64_t wid = 0;
    int64_t uid = 0;
    std::optional<std::string> workImageUrl;
    std::optional<std::string> userImageUrl;
    std::optional<std::string> title;
    std::optional<std::string> username;
    bool isVideo = false;
    std::optional<std::string> badge;
    int64_t tjz = 0;
    // Publication time in whole seconds.
    int64_t tm = 0;
    int64_t playCnt = 0;
    int64_t giftCnt = 0;
    int64_t commCnt = 0;
    int64_t transCnt = 0;
};
