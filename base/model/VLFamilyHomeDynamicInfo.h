#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// One post on a family's home page: a shared work (type 1), a level-up (2),
// a featured post (3), a membership event (4) or a text post with pictures (5).
class VLFamilyHomeDynamicInfo {
public:
    // A post of the home list; family is the list's family, userInfo maps
    // each author's decimal uid to that author's name and picture.
    static std::shared_ptr<VLFamilyHomeDynamicInfo> familyDynamicInfoWithDic(const nlohmann::json& post,
                                                                             const nlohmann::json& family,
                                                                             const nlohmann::json& userInfo);
    // A post that arrives by itself, carrying its author's details.
    static std::shared_ptr<VLFamilyHomeDynamicInfo> familyDynamicInfoWithDic(const nlohmann::json& post);

    // The thumbnail of a picture address: "_s" before its last dot.
    static std::string thumbnailName(const std::string& picture);

    int64_t fid = 0;
    std::optional<std::string> fname;
    std::optional<std::string> fpic;
    int64_t type = 0;
    int64_t tm = 0;
    int64_t did = 0;
    std::optional<std::string> content;
    std::vector<std::string> imageArray;
    int64_t actStatus = 0;
    int64_t commentCount = 0;
    std::optional<std::string> nick;
    int64_t level = 0;
    int64_t wid = 0;
    std::optional<std::string> wname;
    std::optional<std::string> wpic;
    bool ismv = false;
    bool istop = false;
    int64_t uid = 0;
    std::optional<std::string> uname;
    std::optional<std::string> upic;
    bool isStarInZuvo = false;
    int64_t fmrole = 0;

private:
    void readCommon(const nlohmann::json& post);
    void readContent(const nlohmann::json& post);
    void readPictures(const nlohmann::json& pictures);
};
