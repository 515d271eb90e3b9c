#pragma once

#include "ScreenshotScenes.h"

#include <vector>

// The scenes of the personal home page against the stand-in: the own page
// and another user's on each segment, scrolled with the bar pinned, the
// share sheet; and a private chat with messages in each state and the
// keyboard up.
std::vector<ScreenshotScenes::Scene> homePageScenes();
