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
void buildGiftPanel(UIWindow& window) {
    std::shared_ptr<platform::VirtualAudioDevice> device;
    auto center = openPlayCentre(window, kPlayCentreActionSlideShowWork, device);
    if (!center)
        return;
    GiftsNeighbours::install();
    logInPlayCentreListener();
    LoginManager::defaultManager().loginDataInfo().qcValueNumber = 1280;
    playPlayCentre(*device, 1);
    center->sendGiftBtnClick();
    auto panel = std::dynamic_pointer_cast<VLSendGiftViewController>(center->sendGiftViewCtrl());
    if (!panel)
        return;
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
    };
}
