#include "app/neighbours/VLGiftNeighbours.h"

#include "app/neighbours/VLPlaceholderScreen.h"
#include "app/neighbours/VLPlaceholderSendGiftScreen.h"

namespace {

struct Makers {
    VLGiftNeighbours::GiftPanelMaker sendGift;
    VLGiftNeighbours::UserRankScreenMaker userRank;
};

Makers placeholders() {
    return {[](uint64_t type) { return std::make_shared<VLPlaceholderSendGiftScreen>(type); },
            [](int32_t, const std::string&) {
                return std::make_shared<VLPlaceholderScreen>("VLMoreRankViewController", false);
            }};
}

// Kept to the end of the process, as VLNeighbours keeps its own.
Makers& makers() {
    static Makers* shared = new Makers(placeholders());
    return *shared;
}

} // namespace

std::shared_ptr<UIViewController> VLGiftNeighbours::makeSendGiftViewController(uint64_t type) {
    return makers().sendGift ? makers().sendGift(type) : nullptr;
}

void VLGiftNeighbours::setSendGiftViewControllerMaker(GiftPanelMaker maker) {
    makers().sendGift = std::move(maker);
}

std::shared_ptr<UIViewController> VLGiftNeighbours::makeMoreRankViewController(int32_t rankType,
                                                                               const std::string& curUserId) {
    return makers().userRank ? makers().userRank(rankType, curUserId) : nullptr;
}

void VLGiftNeighbours::setUserRankViewControllerMaker(UserRankScreenMaker maker) {
    makers().userRank = std::move(maker);
}

void VLGiftNeighbours::installPlaceholders() {
    makers() = placeholders();
}
