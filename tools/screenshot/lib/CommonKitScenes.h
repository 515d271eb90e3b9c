#pragma once

#include "ScreenshotScenes.h"

#include <vector>

// The scenes of the app's own widget kit: HUD messages, the error view, image
// labels and badges, the pitch band and the lyric views. The lyric scenes play
// from 1.0 s of their song; the command's time moves the play time on.
std::vector<ScreenshotScenes::Scene> commonKitScenes();
