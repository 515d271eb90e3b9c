#pragma once

#include "ScreenshotScenes.h"

#include <vector>

// The scenes of the family rows: the home header on each of its pages, the
// tile grid in each style, the member, works, achievement, contribution and
// tip rows, and post cells with pictures and a comment.
std::vector<ScreenshotScenes::Scene> familyScenes();
