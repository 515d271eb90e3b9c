#pragma once

#include "ScreenshotScenes.h"

#include <vector>

// The play centre's more menu and its gift panel over a playing work.
std::vector<ScreenshotScenes::Scene> playCentreActionScenes();
