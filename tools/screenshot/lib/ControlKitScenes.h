#pragma once

#include "ScreenshotScenes.h"

#include <vector>

// The scenes of the kit's controls and pop-ups: the segmented styles, the
// slider's tip, the seek bar, the text view, the rolling digits and the
// count-down, custom and popup alerts. Scenes caught in motion let their
// animations run to the moment shown before the first frame.
std::vector<ScreenshotScenes::Scene> controlKitScenes();
