#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class UIImage;

// The gift catalogue as other folders use it: names of the loaded catalogue
// and the gift pictures kept on disk, "%ld.png" in Documents/gift.
class IVLGiftManager {
public:
    virtual ~IVLGiftManager() = default;
    // The name of the catalogue's gift with this id; nothing when the loaded catalogue has none.
    virtual std::optional<std::string> getGiftNameByID(int64_t giftId) = 0;
    virtual std::string getGiftPathByID(int64_t giftId) = 0;
    virtual bool isGiftExist(int64_t giftId) = 0;
    // Writes the picture as PNG, atomically; nothing when either is missing.
    virtual void saveGiftImageToDisk(const std::shared_ptr<UIImage>& image, const std::string& path) = 0;
};
