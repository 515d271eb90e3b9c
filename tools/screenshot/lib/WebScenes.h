#pragma once

#include "ScreenshotScenes.h"

#include <vector>

// The scenes of the web screens: a match page of the stand-in, the error page
// and the share sheet the page opens.
std::vector<ScreenshotScenes::Scene> webScenes();
