#pragma once

#include "ScreenshotScenes.h"

#include <vector>

// The scenes of the play centre: playing the video work, its menus shown and
// hidden, the barrage, a swipe, both tab bars, the singer card and the VIP
// seats, and the floating bar over the tab screen in each of its contents.
std::vector<ScreenshotScenes::Scene> playCentreScenes();
