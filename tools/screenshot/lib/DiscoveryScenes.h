#pragma once

#include "ScreenshotScenes.h"

#include <vector>

// The scenes of the square tab and the screens behind it: the square with
// and without its banner, each category's works list, the friends' feed with
// its gender panel and empty, the super stars, finding users in both modes
// and the invitation sheet.
std::vector<ScreenshotScenes::Scene> discoveryScenes();
