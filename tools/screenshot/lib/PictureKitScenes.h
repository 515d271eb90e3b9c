#pragma once

#include "ScreenshotScenes.h"

#include <vector>

// The scenes of the kit's picture views: the web image view, the banner, the
// slide show (its phases by the command's time), the emitters, the share
// sheet, the face keyboard and the picture picker.
std::vector<ScreenshotScenes::Scene> pictureKitScenes();
