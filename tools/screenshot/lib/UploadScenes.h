#pragma once

#include "ScreenshotScenes.h"

#include <vector>

// The scenes of the upload screen: the form for an audio take with pictures,
// for a video with its still, with the keyboard up, and the progress popup.
std::vector<ScreenshotScenes::Scene> uploadScenes();
