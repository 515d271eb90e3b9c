#pragma once

#include "ScreenshotScenes.h"

#include <string>
#include <vector>

class UIView;

// The scenes of the account screens: login in both layouts, registration
// counting down, the three phone binding screens, the password change, the
// account settings, the share bar, the personal information screen with its date picker,
// the region chooser it opens.
std::vector<ScreenshotScenes::Scene> accountScenes();

// Drops the share bar in over a screen's view as an upload of the named work
// does, and runs the scene's clock until it is in.
void dropShareBar(UIView& screen, const std::string& workName);
