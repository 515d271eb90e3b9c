#pragma once

#include "ScreenshotScenes.h"

#include <vector>

// The scenes of the ranks-and-matches tab and the task list: each board, a
// full ranking of each row kind with the viewer's header, the matches with
// every banner look, and the tasks in their three states.
std::vector<ScreenshotScenes::Scene> rankScenes();
