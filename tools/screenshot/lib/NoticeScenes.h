#pragma once

#include "ScreenshotScenes.h"

#include <vector>

// The scenes of the messages screen and its lists (sessions, each kind of
// notice, gifts) and of the announcements.
std::vector<ScreenshotScenes::Scene> noticeScenes();
