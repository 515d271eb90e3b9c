#pragma once

#include "ScreenshotScenes.h"

#include <vector>

// The scenes of the song library: the song rows in every download status.
std::vector<ScreenshotScenes::Scene> songsScenes();
