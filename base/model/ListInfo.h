#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The generic entry of the short lists: boards, categories, singers, banners,
// rank rows, matches, tasks, search history. What each field means depends
// on the list; each server shape has its own constructor. Entries live in
// std::shared_ptr; copy() makes the copy the lists hand around, which leaves
// num out.
class ListInfo {
public:
    // Turns the "pic" of a hot singer into the address of its picture.
    using PictureUrlBuilder = std::function<std::string(std::string_view fileName)>;

    ListInfo() = default;
    ListInfo(const ListInfo&) = delete;
    ListInfo& operator=(const ListInfo&) = delete;

    // The service layer installs its music URL builder here; without one a
    // hot singer's picture address is empty, as for an empty name.
    static void setHotArtistPicUrlBuilder(PictureUrlBuilder builder);

    static std::shared_ptr<ListInfo> rankListInfoWithDic(const nlohmann::json& dic);
    static std::shared_ptr<ListInfo> rankListInfoWithNewDic(const nlohmann::json& dic);
    static std::shared_ptr<ListInfo> typeListInfoWithDic(const nlohmann::json& dic);
    static std::shared_ptr<ListInfo> singerTypeListInfoWithDic(const nlohmann::json& dic);
    static std::shared_ptr<ListInfo> musicImageListInfoWithDic(const nlohmann::json& dic);
    static std::shared_ptr<ListInfo> singerListInfoWithDic(const nlohmann::json& dic);
    static std::shared_ptr<ListInfo> wealthListInfoWithDic(const nlohmann::json& dic);
    static std::shared_ptr<ListInfo> fansListInfoWithDic(const nlohmann::json& dic);
    // Reads its keys even from an empty dictionary.
    static std::shared_ptr<ListInfo> gameListInfoWithDic(const nlohmann::json& dic);
    // One entry per object element of list, in order.
    static std::vector<std::shared_ptr<ListInfo>> fansListInfoArrayWithArray(const nlohmann::json& list);

    // A new entry with rid, digest, name, imageUrl and detail; num stays 0.
    std::shared_ptr<ListInfo> copy() const;

    int64_t rid = 0;
    int64_t digest = 0;
    std::optional<std::string> name;
    std::optional<std::string> imageUrl;
    std::optional<std::string> detail;
    int64_t num = 0;

private:
    static std::string hotArtistPicUrl(std::string_view fileName);
};
