#pragma once

#include "ScreenshotScenes.h"

#include <vector>

// The scenes of the works lists' views: both summary styles, grid tiles
// with badges and video marks, home-page rows, rank rows, the public
// works grid and the shake screen.
std::vector<ScreenshotScenes::Scene> worksScenes();
