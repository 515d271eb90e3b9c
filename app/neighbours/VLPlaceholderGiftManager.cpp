/*
 * Maps a gift id to a PNG path in the gift directory, tests whether that picture is there, and
 * writes pictures to disk. The save takes a full path, so a picture is found again by id only if
 * it was saved under the path getGiftPathByID gives.
 */
#include "app/neighbours/VLPlaceholderGiftManager.h"

#include "base/Tools/VLFileManager.h"
#include "platform/foundation/FormatString.h"
#include "platform/graphics/UIImage.h"

#include <cstdio>
#include <fstream>

namespace {

constexpr long kGiftDirectory = 13;

} // namespace

std::string VLPlaceholderGiftManager::getGiftPathByID(int64_t giftId) {
    // Id 7 gives the directory followed by "/7.png"; the cast makes the argument match %ld.
    return VLFileManager::getPathWithType(kGiftDirectory) + "/" +
           platform::FormatString("%ld.png", static_cast<long>(giftId));
}

bool VLPlaceholderGiftManager::isGiftExist(int64_t giftId) {
    return VLFileManager::fileIsExit(getGiftPathByID(giftId));
}

void VLPlaceholderGiftManager::saveGiftImageToDisk(const std::shared_ptr<UIImage>& image,
                                                   const std::string& path) {
    if (!image || path.empty())
        return;
    auto png = UIImagePNGRepresentation(image);
    if (!png)
        return;
    // Written beside the target and moved over it, so that a reader never sees half a picture.
    const std::string temporary = path + ".part";
    {
        // The inner block ends the stream's life, which closes the file before it is renamed.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
        if (!out)
            return;
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0)
        std::remove(temporary.c_str());
}
