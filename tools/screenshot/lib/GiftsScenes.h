#pragma once

#include "ScreenshotScenes.h"

#include <vector>

// The scenes of the wallet and the red envelope: the packs of a store build
// and of a channel build, the exchange with its number pad, the payment
// methods, and the envelope with its coins and empty.
std::vector<ScreenshotScenes::Scene> giftsScenes();
