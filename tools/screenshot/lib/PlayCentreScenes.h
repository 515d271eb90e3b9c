#pragma once

#include "ScreenshotScenes.h"

#include <cstdint>
#include <memory>
#include <vector>

class NowPlayingSongViewController;
class UIWindow;
namespace devservice {
class LocalStandIn;
}
namespace platform {
class VirtualAudioDevice;
}

// The scenes of the play centre: playing the video work, its menus shown and
// hidden, the barrage, a swipe, both tab bars, the singer card and the VIP
// seats, and the floating bar over the tab screen in each of its contents.
std::vector<ScreenshotScenes::Scene> playCentreScenes();

// What the play centre's scenes share: the stand-in of a run, the play
// centre opened on a work and playing (its first-use guides seen), and the
// clock run on with the stepped sound device.
devservice::LocalStandIn& playCentreStandIn();
std::shared_ptr<NowPlayingSongViewController>
openPlayCentre(UIWindow& window, int64_t work, std::shared_ptr<platform::VirtualAudioDevice>& device);
void playPlayCentre(platform::VirtualAudioDevice& device, double seconds);
// The listener Lyra (10001) logged in with a session the stand-in knows.
void logInPlayCentreListener();
