#pragma once

#include "app/neighbours/IVLGiftManager.h"

// Stands for the gift catalogue: it knows no names, and keeps the pictures
// where the catalogue keeps them.
class VLPlaceholderGiftManager : public IVLGiftManager {
public:
    std::optional<std::string> getGiftNameByID(int64_t) override { return std::nullopt; }
    std::string getGiftPathByID(int64_t giftId) override;
    bool isGiftExist(int64_t giftId) override;
    void saveGiftImageToDisk(const std::shared_ptr<UIImage>& image, const std::string& path) override;
};
