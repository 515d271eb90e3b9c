#pragma once

#include "ScreenshotScenes.h"

#include <vector>

// The scenes of finding what is near: the region chooser with its position
// row found and failed, the nearby works and people lists, and each hint
// the nearby screen shows in place of a list.
std::vector<ScreenshotScenes::Scene> nearbyScenes();
