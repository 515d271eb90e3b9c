#pragma once

#include "ScreenshotScenes.h"

#include <vector>

// The scenes of the family screens against the stand-in's seeded family: the
// home on each segment and scrolled with its bar pinned, a post's comments in
// the editing mode, the post composer with pictures and its preview, and the
// family form in both modes with its check messages.
std::vector<ScreenshotScenes::Scene> familyScreenScenes();
