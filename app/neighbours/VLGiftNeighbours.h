#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class UIViewController;

// The makers the gift screens and their hosts reach beside VLNeighbours, set
// and reset the same way: the gift panel (IVLSendGiftViewController) of a
// setting, 1 gifts to a work and 2 the live room's, and the whole of a user's
// fans ranking (rank type 0 the week's, 1 the month's). Until the folders
// that build them install theirs, placeholders answer. Main thread.
class VLGiftNeighbours {
public:
    using GiftPanelMaker = std::function<std::shared_ptr<UIViewController>(uint64_t type)>;
    using UserRankScreenMaker =
        std::function<std::shared_ptr<UIViewController>(int32_t rankType, const std::string& curUserId)>;

    static std::shared_ptr<UIViewController> makeSendGiftViewController(uint64_t type);
    static void setSendGiftViewControllerMaker(GiftPanelMaker maker);
    static std::shared_ptr<UIViewController> makeMoreRankViewController(int32_t rankType,
                                                                        const std::string& curUserId);
    static void setUserRankViewControllerMaker(UserRankScreenMaker maker);

    // Back to the placeholders (VLNeighbours does it with its own).
    static void installPlaceholders();
};
