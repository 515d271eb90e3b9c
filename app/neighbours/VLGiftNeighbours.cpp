/*
 * Holds one process-wide pair of replaceable makers, filled with placeholders on first use; each
 * make function runs the maker set at that moment, so a screen made earlier keeps its kind when a
 * maker is replaced.
 */
#include "app/neighbours/VLGiftNeighbours.h"

#include "app/neighbours/VLPlaceholderScreen.h"
#include "app/neighbours/VLPlaceholderSendGiftScreen.h"

namespace {

struct GiftMakers {
    VLGiftNeighbours::GiftPanelMaker sendGift;
    VLGiftNeighbours::UserRankScreenMaker userRank;
};

GiftMakers giftPlaceholders() {
    return {[](uint64_t type) { return std::make_shared<VLPlaceholderSendGiftScreen>(type); },
            [](int32_t, const std::string&) {
                return std::make_shared<VLPlaceholderScreen>("VLMoreRankViewController", false);
            }};
}

// Kept to the end of the process, as VLNeighbours keeps its own.
GiftMakers& giftMakers() {
    static GiftMakers* shared = new GiftMakers(giftPlaceholders());
    return *shared;
}

} // namespace

std::shared_ptr<UIViewController> VLGiftNeighbours::makeSendGiftViewController(uint64_t type) {
    // An empty function set as the maker gives null here; it does not bring the placeholder back.
    return giftMakers().sendGift ? giftMakers().sendGift(type) : nullptr;
}

void VLGiftNeighbours::setSendGiftViewControllerMaker(GiftPanelMaker maker) {
    giftMakers().sendGift = std::move(maker);
}

std::shared_ptr<UIViewController> VLGiftNeighbours::makeMoreRankViewController(int32_t rankType,
                                                                               const std::string& curUserId) {
    return giftMakers().userRank ? giftMakers().userRank(rankType, curUserId) : nullptr;
}

void VLGiftNeighbours::setUserRankViewControllerMaker(UserRankScreenMaker maker) {
    giftMakers().userRank = std::move(maker);
}

void VLGiftNeighbours::installPlaceholders() {
    // Replaces both makers at once, so makers set earlier are lost; constructing VLNeighbours also
    // comes through here.
    giftMakers() = giftPlaceholders();
}
