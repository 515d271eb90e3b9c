#pragma once

#include "ScreenshotScenes.h"

#include <vector>

// The live room entered against the stand-in started in the program: what
// its own replies and chat give the screen, with nothing scripted.
std::vector<ScreenshotScenes::Scene> liveStandInScenes();
