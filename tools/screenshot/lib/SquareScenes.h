#pragma once

#include "ScreenshotScenes.h"

#include <vector>

// The scenes of the home page's parts: the header on each page with and
// without a family, fans rows, the achievement cards, and the album in
// browse and tick mode and under its photo browser.
std::vector<ScreenshotScenes::Scene> squareScenes();
