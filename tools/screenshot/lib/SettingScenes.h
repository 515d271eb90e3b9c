#pragma once

#include "ScreenshotScenes.h"

#include <vector>

// The scenes of the settings screens: the settings logged out, logged in and
// as a staff account, the feedback screen with its hint, the about page, and
// the blacklist with its rows and empty.
std::vector<ScreenshotScenes::Scene> settingScenes();
