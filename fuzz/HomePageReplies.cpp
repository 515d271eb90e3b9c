// Any reply text read as an album's picture list and as a home page's lists,
// owner record, achievements and works to delete: only dictionaries become
// pictures and list entries, a full picture's address is never longer than
// its thumbnail's, the returned lists are the store's, and a work to delete
// is named only by a positive id.
#include "base/model/UserInfo.h"
#include "ui/square/AlbumPhotoList.h"
#include "ui/square/HomePageDataManager.h"
#include "ui/square/PersonHomePageViewController.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto reply = nlohmann::json::parse(reinterpret_cast<const char*>(data),
                                       reinterpret_cast<const char*>(data) + size, nullptr, false);
    if (reply.is_discarded())
        return 0;
    const auto* msg = reply.is_object() && reply.contains("msg") ? &reply["msg"] : &reply;

    auto photos = AlbumPhotoList::photosFromReply(*msg);
    std::set<int64_t> ticked;
    for (const auto& photo : photos) {
        if (!photo.is_object())
            std::abort();
        const std::string thumbnail = AlbumPhotoList::thumbnailUrl(photo);
        if (AlbumPhotoList::fullSizeUrl(thumbnail).size() > thumbnail.size())
            std::abort();
        ticked.insert(AlbumPhotoList::photoId(photo));
    }
    AlbumPhotoList::joinedIds(photos, ticked);

    HomePageDataManager store;
    auto fans = store.parseFansInfoList(*msg);
    store.addFansInfoList(*msg);
    store.parsePayAttInfoList(*msg);
    auto follows = store.addPayAttInfoList(*msg);
    auto works = store.parseOpusInfoList(*msg);
    works = store.addOpusInfoList(*msg);
    if (fans != store.getFansInfoList() || follows != store.getPayAttInfoList() ||
        works.size() != store.getOpusInfoList()->size() || fans->size() != follows->size())
        std::abort();
    if (!store.parseUserInfo(*msg) || !store.getUserInfo())
        std::abort();
    PersonHomePageViewController::applyRankAndValue(*store.getUserInfo(), *msg);
    for (const auto& work : *store.getOpusInfoList())
        if (auto wid = PersonHomePageViewController::workIdOf(work); wid && *wid <= 0)
            std::abort();
    return 0;
}
