#pragma once

#include "ScreenshotScenes.h"

#include <vector>

// The scenes of the live tab against the stand-in: the popular grid, the
// search history over it, a page of search results, the recent and
// favourite rooms (logged in and out), the level screen and the room form.
std::vector<ScreenshotScenes::Scene> liveIndexScenes();
