#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// An item of the friends' feed: a followed user published a work (type 1)
// or shared another user's work. Texts are held decoded.
class FriendsDynamicInfo {
public:
    // A new record from one feed item; nullptr for an empty item.
    static std::shared_ptr<FriendsDynamicInfo> parseInfoWithDict(const nlohmann::json& dic);

    int64_t did = 0;
    int64_t type = 0;
    int64_t tm = 0;
    std::optional<std::string> intro;
    std::optional<std::string> comment;
    int64_t isrec = 0;
    int64_t wid = 0;
    std::optional<std::string> name;
    int64_t playCnt = 0;
    int64_t giftCnt = 0;
    int64_t commentCnt = 0;
    int64_t transCnt = 0;
    std::optional<std::string> pic;
    int64_t ismv = 0;
    int64_t uid = 0;
    std::optional<std::string> nick;
    std::optional<std::string> avatar;
    int64_t hotLevel = 0;
    int64_t richLevel = 0;
    int64_t ouid = 0;
    std::optional<std::string> onick;
    std::optional<std::string> oavatar;
    int64_t ohotlevel = 0;
    int64_t orichLevel = 0;
    int64_t oType = 0;
};
