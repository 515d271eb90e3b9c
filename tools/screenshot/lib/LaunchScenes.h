#pragma once

#include "ScreenshotScenes.h"

#include <vector>

// The scenes of the start: the launch cover, the introduction as it fades in
// and with its button, and each guide overlay.
std::vector<ScreenshotScenes::Scene> launchScenes();
