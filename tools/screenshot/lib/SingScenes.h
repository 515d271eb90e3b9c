#pragma once

#include "ScreenshotScenes.h"

#include <vector>

// The scenes of the singing flow: the sing screen in its states and the tuning panel.
std::vector<ScreenshotScenes::Scene> singScenes();
