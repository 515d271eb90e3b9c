#include "PlayCentreActionScenes.h"

#include "PlayCentreScenes.h"

#include "base/VLConfig.h"
#include "base/account/LoginManager.h"
#include "platform/audio/VirtualAudioDevice.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIWindow.h"
#include "ui/gifts/GiftsNeighbours.h"
#include "ui/gifts/VLGiftManager.h"
#include "ui/gifts/VLSendGiftViewController.h"
#include "ui/works/NowPlayingSongViewController.h"

#include <algorithm>

namespace {

constexpr int64_t kPlayCentreActionSlideShowWork = 5001;

// The slide-show work with the barrage switched on by the server; the
// listener opened the more menu from the top bar.
void buildMoreMenu(UIWindow& window) {
    VLConfig::parseConfigWithString("kConfigOpenBarrage=YES");
    std::shared_ptr<platform::VirtualAudioDevice> device;
    auto center = openPlayCentre(window, kPlayCentreActionSlideShowWork, device);
    if (!center)
        return;
    playPlayCentre(*device, 1);
    center->moreBtnClick();
    playPlayCentre(*device, 0.5);
}

// A listener with coins taps "送礼物" on the slide-show work: the gift panel
// has slid up over the dimmed play centre with the catalogue's pictures in.
std::shared_ptr<VLSendGiftViewController>
openGiftPanel(UIWindow& window, std::shared_ptr<platform::VirtualAudioDevice>& device) {
    auto center = openPlayCentre(window, kPlayCentreActionSlideShowWork, device);
    if (!center)
        return nullptr;
    GiftsNeighbours::install();
    logInPlayCentreListener();
    LoginManager::defaultManager().loginDataInfo().qcValueNumber = 1280;
    playPlayCentre(*device, 1);
    center->sendGiftBtnClick();
    auto panel = std::dynamic_pointer_cast<VLSendGiftViewController>(center->sendGiftViewCtrl());
    if (!panel)
        return nullptr;
    auto& loop = platform::RunLoop::main();
    loop.runUntil([&] { return !panel->giftInfoList().empty(); }, 10);
    loop.runUntil(
        [&] {
            for (const auto& gift : panel->giftInfoList())
                if (!VLGiftManager::isGiftExist(gift->giftID))
                    return false;
            return true;
        },
        10);
    playPlayCentre(*device, 0.7);
    return panel;
}

void buildGiftPanel(UIWindow& window) {
    std::shared_ptr<platform::VirtualAudioDevice> device;
    openGiftPanel(window, device);
}

// On the gift panel the listener picks the rose and then the count: the
// detail bar has risen above the count picker's rows, over the panel and
// the play centre under it.
void buildGiftDetail(UIWindow& window) {
    // The bar lies on the key window.
    window.makeKeyAndVisible();
    std::shared_ptr<platform::VirtualAudioDevice> device;
    auto panel = openGiftPanel(window, device);
    if (!panel)
        return;
    const auto& gifts = panel->giftInfoList();
    auto rose =
        std::find_if(gifts.begin(), gifts.end(), [](const auto& gift) { return gift->giftName == "玫瑰"; });
    if (rose == gifts.end())
        return;
    panel->showGiftDetailViewWithInfo(*rose);
    playPlayCentre(*device, 1);
    if (auto bar = panel->giftDetailView())
        panel->showGiftPickerView(*bar, false);
    playPlayCentre(*device, 0.8);
}

} // namespace

std::vector<ScreenshotScenes::Scene> playCentreActionScenes() {
    return {
        {"play-centre-more-menu",
         "the play centre's more menu under the top bar's button: the barrage switch over the report item",
         buildMoreMenu},
        {"play-centre-gift-panel",
         "the play centre's gift panel slid up over the dimmed work, the gifts and the listener's coins",
         buildGiftPanel},
        {"play-centre-gift-detail",
         "the rose's detail bar over the count picker's rows, above the gift panel and the play centre",
         buildGiftDetail},
    };
}
