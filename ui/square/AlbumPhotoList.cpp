/*
 * Turns the service's loosely typed picture list into plain values for the album screen. Replies
 * are filtered once by photosFromReply(); the other functions then read single pictures or build
 * the id list of a delete request.
 */
#include "ui/square/AlbumPhotoList.h"

#include "base/model/ModelReader.h"

std::vector<nlohmann::json> AlbumPhotoList::photosFromReply(const std::optional<nlohmann::json>& list) {
    std::vector<nlohmann::json> photos;
    if (!list || !list->is_array())
        return photos;
    for (const auto& entry : *list)
        if (entry.is_object())
            photos.push_back(entry);
    return photos;
}

int64_t AlbumPhotoList::photoId(const nlohmann::json& photo) {
    return ModelReader::integer(photo, "id");
}

std::string AlbumPhotoList::thumbnailUrl(const nlohmann::json& photo) {
    return ModelReader::text(photo, "url").value_or("");
}

std::string AlbumPhotoList::fullSizeUrl(const std::string& thumbnailUrl) {
    std::string url = thumbnailUrl;
    // Searching from the end leaves an earlier "_s" alone: "my_set_s.jpg" becomes "my_set.jpg". An
    // address without "_s" comes back unchanged.
    if (auto at = url.rfind("_s"); at != std::string::npos)
        url.erase(at, 2);
    return url;
}

std::string AlbumPhotoList::joinedIds(const std::vector<nlohmann::json>& photos,
                                      const std::set<int64_t>& ticked) {
    std::string joined;
    std::set<int64_t> named;
    for (const auto& photo : photos) {
        int64_t id = photoId(photo);
        // The tick is tested first, so only ticked ids enter named. Pictures 5, 3, 5 and 8 with 3
        // and 5 ticked give "5,3"; a ticked id that is not in the list is left out.
        if (!ticked.contains(id) || !named.insert(id).second)
            continue;
        if (!joined.empty())
            joined += ",";
        joined += std::to_string(id);
    }
    return joined;
}
