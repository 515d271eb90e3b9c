/*
 * Fetches the gift catalogue and the received gifts over HTTP and keeps both lists in memory,
 * while the pictures live as PNG files that the static methods read and write without touching the
 * lists. A fetched catalogue goes to memory, then to the gift database, then to the caller.
 * Look-ups by id scan the memory copy alone, so they find nothing until a catalogue has been
 * fetched. A picture comes from disk when stored, otherwise from the network, and a finished
 * download is saved for later requests.
 */
#include "ui/gifts/VLGiftManager.h"

#include "base/Tools/VLFileManager.h"
#include "base/category/UIImage+Extended.h"
#include "base/db/DBManagerFactory.h"
#include "base/db/GiftDBManager.h"
#include "base/model/ModelReader.h"
#include "http/VLHTTPFactory.h"
#include "http/urlutil/VLUrlUtilFactory.h"
#include "platform/foundation/FormatString.h"
#include "platform/graphics/UIImage.h"
#include "platform/net/UIImageView+WebCache.h"
#include "platform/ui/UIImageView.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

constexpr long kGiftDirectory = 13;

} // namespace

VLGiftManager& VLGiftManager::defaultManager() {
    // Allocated once and never deleted, so the raw this captured by the fetch callbacks below
    // stays valid however late a reply comes.
    static VLGiftManager* manager = new VLGiftManager;
    return *manager;
}

VLGiftManager::VLGiftManager() {
    checkUpdate();
}

std::string VLGiftManager::getGiftPathByID(int64_t giftId) {
    return VLFileManager::getPathWithType(kGiftDirectory) + "/" +
           platform::FormatString("%ld.png", static_cast<long>(giftId));
}

bool VLGiftManager::isGiftExist(int64_t giftId) {
    // With the error_code overload a missing folder or an unreadable path gives false instead of
    // an exception.
    std::error_code failed;
    return std::filesystem::is_regular_file(getGiftPathByID(giftId), failed);
}

void VLGiftManager::saveGiftImageToDisk(const std::shared_ptr<UIImage>& image, const std::string& path) {
    if (!image || path.empty())
        return;
    auto png = UIImagePNGRepresentation(image);
    if (!png)
        return;
    // The temporary file sits in the target's own folder, so the rename stays within one file
    // system. The inner block ends the stream's life, flushing and closing it, before the rename.
    const std::string temporary = path + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
        if (!out) {
            out.close();
            std::remove(temporary.c_str());
            return;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0)
        std::remove(temporary.c_str());
}

std::shared_ptr<UIImage> VLGiftManager::giftImageFromDisk(int64_t giftId) {
    return isGiftExist(giftId) ? UIImage::imageWithContentsOfFile(getGiftPathByID(giftId)) : nullptr;
}

void VLGiftManager::loadGiftImage(const std::shared_ptr<UIImageView>& view, int64_t giftId) {
    if (!view)
        return;
    if (auto stored = giftImageFromDisk(giftId)) {
        // The view may still be waiting for another gift's picture; without the cancel that
        // download could finish later and cover this one.
        sd_cancelCurrentImageLoad(*view);
        view->setImage(stored);
        return;
    }
    const std::string path = getGiftPathByID(giftId);
    const std::string address =
        VLUrlUtilFactory::defaultGiftUrlUtil().buildGetGiftURLStringWithID(std::to_string(giftId));
    // The path is captured by value because the callback runs after this method has returned. A
    // failed load writes nothing, so the next call finds no file and requests the picture again.
    sd_setImageWithURL(view, address, imageFromCacheWithName("defaultImage"),
                       [path](const std::shared_ptr<UIImage>& image, const NSErrorPtr& error,
                              platform::WebImageCacheType, const std::string&) {
                           if (!error && image)
                               saveGiftImageToDisk(image, path);
                       });
}

const GiftInfo* VLGiftManager::findGift(int64_t giftId) const {
    if (!m_giftInfoList)
        return nullptr;
    for (const auto& gift : *m_giftInfoList)
        if (gift && gift->giftID == giftId)
            return gift.get();
    return nullptr;
}

int64_t VLGiftManager::getYunCoinValueWithGiftID(int64_t giftId) const {
    const GiftInfo* gift = findGift(giftId);
    return gift ? gift->qc_value : 0;
}

std::optional<std::string> VLGiftManager::getGiftNameByID(int64_t giftId) const {
    const GiftInfo* gift = findGift(giftId);
    return gift ? gift->giftName : std::nullopt;
}

void VLGiftManager::fetchGiftListWithType(uint64_t type, GiftListBlock block) {
    VLHTTPFactory::defaultGiftModel().fetchGiftListWithType(
        static_cast<int64_t>(type),
        [this, block](const std::optional<nlohmann::json>& reply) {
            // A success without a reply becomes an empty catalogue, which then replaces both the
            // memory list and the stored table; the error callback leaves both as they were.
            const auto& entries = reply ? ModelReader::list(*reply, "msg") : ModelReader::emptyArray();
            m_giftInfoList = ModelReader::mapObjects(entries, GiftInfo::initWithGiftDict);
            DBManagerFactory::getGiftDBManager()->saveGiftInfoList(*m_giftInfoList);
            if (block)
                block(*m_giftInfoList, std::nullopt);
        },
        [block](const NSErrorPtr& error) {
            if (block)
                block(std::nullopt, error);
        });
}

void VLGiftManager::fetchReceiveReceiveGiftListWithUrl(const std::string& url,
                                                       ReceiveGiftListBlock completion) {
    VLHTTPFactory::defaultOtherModel().fetchJsonDataWithURL(
        url, 0,
        [this, completion](const std::optional<nlohmann::json>& reply) {
            const auto& entries = reply ? ModelReader::list(*reply, "msg") : ModelReader::emptyArray();
            // Unlike the catalogue, this list is not written to the database, and the price and
            // name look-ups do not consult it.
            m_receiveGiftInfoList = ModelReader::mapObjects(entries, ReceiveGiftInfo::initWithGiftDict);
            if (completion)
                completion(*m_receiveGiftInfoList, std::nullopt);
        },
        [completion](const NSErrorPtr& error) {
            if (completion)
                completion(std::nullopt, error);
        });
}

void VLGiftManager::resetForTesting() {
    m_giftInfoList.reset();
    m_receiveGiftInfoList.reset();
}
