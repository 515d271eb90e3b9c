#pragma once

#include "ScreenshotScenes.h"

#include <vector>

// The scenes of the app's shell: a base screen with both bars, the tab screen
// with each picture set, the side container open, a list screen loading,
// empty, failed and pulled, and the rating prompt.
std::vector<ScreenshotScenes::Scene> shellScenes();
