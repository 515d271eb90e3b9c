#pragma once

#include "ScreenshotScenes.h"

#include <vector>

// The scenes of the account screens: login in both layouts, registration
// counting down, the three phone binding screens, the password change, the
// account settings, the share bar, the personal information screen with its date picker,
// the region chooser it opens.
std::vector<ScreenshotScenes::Scene> accountScenes();
