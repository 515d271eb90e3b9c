#pragma once

#include "ScreenshotScenes.h"

#include <vector>

// The scenes of the play centre: its least layout playing the video work,
// and the floating bar over the tab screen in each of its contents.
std::vector<ScreenshotScenes::Scene> playCentreScenes();
