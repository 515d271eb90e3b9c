#pragma once

#include "ScreenshotScenes.h"

#include <vector>

// The user's own lists: my works with an audio and a video take playing
// under their rows and the share sheet of an uploaded take; the collections
// with rows in every download state, and a short collection with its tip
// row and a work playing under its row.
std::vector<ScreenshotScenes::Scene> ownWorksScenes();
