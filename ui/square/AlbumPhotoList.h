#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

// How an album reads the service's picture list: each picture is a
// dictionary with "id" (its number) and "url" (its thumbnail's address).
// Entries that are not dictionaries are left out; a missing or mistyped
// "id" reads as 0 and "url" as no address.
class AlbumPhotoList {
public:
    static std::vector<nlohmann::json> photosFromReply(const std::optional<nlohmann::json>& list);
    static int64_t photoId(const nlohmann::json& photo);
    static std::string thumbnailUrl(const nlohmann::json& photo);
    // The full picture's address: the thumbnail's with its last "_s" taken out.
    static std::string fullSizeUrl(const std::string& thumbnailUrl);
    // The ticked ids as the delete request names them: decimal, joined with
    // ",", in the order the pictures stand in the list, each id once.
    static std::string joinedIds(const std::vector<nlohmann::json>& photos, const std::set<int64_t>& ticked);
};
