#include "PlayCentreShareScenes.h"

#include "PlayCentreScenes.h"

#include "base/VLConfig.h"
#include "platform/audio/VirtualAudioDevice.h"
#include "platform/ui/UIWindow.h"
#include "ui/Common/Views/VLActionSheet.h"
#include "ui/works/NowPlayingSongViewController.h"

namespace {

constexpr int64_t kPlayCentreShareSlideShowWork = 5001;

// A listener logged in (the sheet asks for a login) taps "分享" on the
// slide-show work; the sheet has slid in and dimmed the screen.
void buildShareSheet(UIWindow& window) {
    VLConfig::parseConfigWithString("EnableShare=YES\nEnableHappyNewYear=NO");
    std::shared_ptr<platform::VirtualAudioDevice> device;
    auto center = openPlayCentre(window, kPlayCentreShareSlideShowWork, device);
    if (!center)
        return;
    logInPlayCentreListener();
    playPlayCentre(*device, 1);
    center->shareBtnClick();
    playPlayCentre(*device, VLActionSheet::kSlideSeconds + VLActionSheet::kDimSeconds + 0.3);
}

} // namespace

std::vector<ScreenshotScenes::Scene> playCentreShareScenes() {
    return {
        {"play-centre-share",
         "the play centre's share sheet: five targets in two rows under the three-line reward hint, and "
         "the cancel button",
         buildShareSheet},
    };
}
