#pragma once

#include "ScreenshotScenes.h"

#include <vector>

// The scenes of the live room: its header over a singer with both bars, the
// bars hidden behind the turn's time, and the bottom bar titled for giving
// the microphone back.
std::vector<ScreenshotScenes::Scene> liveScenes();
