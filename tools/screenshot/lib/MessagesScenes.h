#pragma once

#include "ScreenshotScenes.h"

#include <vector>

// The scenes of messaging: the chat input bar on the keyboard and on the
// face panel, and a conversation on the bubble table.
std::vector<ScreenshotScenes::Scene> messagesScenes();
