#pragma once

#include "ScreenshotScenes.h"

#include <vector>

// The play centre's share sheet over a playing work, with its hint.
std::vector<ScreenshotScenes::Scene> playCentreShareScenes();
