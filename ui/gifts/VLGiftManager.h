#pragma once

#include "base/model/GiftInfo.h"
#include "platform/foundation/NSError.h"
#include "ui/gifts/ReceiveGiftInfo.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class UIImage;
class UIImageView;

// The gift setting: the catalogue offered for a work (given to its owner) or
// in a live room (given to the singer on the microphone).
enum VLSendGiftType : uint64_t { VLSendGiftTypeWork = 1, VLSendGiftTypeLiveRoom = 2 };

// The app's keeper of the gift catalogue: the list last fetched (of either
// setting) answers look-ups by id, the first entry of an id winning; every
// fetched catalogue replaces the gift table whole. It also fetches received
// gifts and keeps the gift pictures, one PNG file per id in Documents/gift,
// written once and never refreshed. Main thread.
class VLGiftManager {
public:
    using GiftList = std::vector<std::shared_ptr<GiftInfo>>;
    using ReceiveGiftList = std::vector<std::shared_ptr<ReceiveGiftInfo>>;
    // The list on success (a copy: later fetches do not change it), or nothing and the error.
    using GiftListBlock = std::function<void(std::optional<GiftList> list, const NSErrorPtr& error)>;
    using ReceiveGiftListBlock =
        std::function<void(std::optional<ReceiveGiftList> list, const NSErrorPtr& error)>;

    static VLGiftManager& defaultManager();

    // The picture file of a gift: "%ld.png" in the gift folder.
    static std::string getGiftPathByID(int64_t giftId);
    // Whether a regular file (no folder) is there.
    static bool isGiftExist(int64_t giftId);
    // Writes the picture as PNG beside the path and moves it over, so that a
    // reader never meets half a picture; nothing when either is missing.
    static void saveGiftImageToDisk(const std::shared_ptr<UIImage>& image, const std::string& path);
    // Shows a gift's picture: the file when it is there; otherwise the
    // picture from the image server over "defaultImage", stored once it arrived.
    static void loadGiftImage(const std::shared_ptr<UIImageView>& view, int64_t giftId);
    // The picture file alone, or none (views that never download).
    static std::shared_ptr<UIImage> giftImageFromDisk(int64_t giftId);

    // Price and name of the first gift of that id in the catalogue fetched last; 0 and nothing without one.
    int64_t getYunCoinValueWithGiftID(int64_t giftId) const;
    std::optional<std::string> getGiftNameByID(int64_t giftId) const;

    void fetchGiftListWithType(uint64_t type, GiftListBlock block);
    void fetchReceiveReceiveGiftListWithUrl(const std::string& url, ReceiveGiftListBlock completion);

    const std::optional<GiftList>& giftInfoList() const { return m_giftInfoList; }
    // Forgets both lists (tests).
    void resetForTesting();

private:
    VLGiftManager();
    void checkUpdate() {}
    const GiftInfo* findGift(int64_t giftId) const;

    std::optional<GiftList> m_giftInfoList;
    std::optional<ReceiveGiftList> m_receiveGiftInfoList;
};
