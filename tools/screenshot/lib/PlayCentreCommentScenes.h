#pragma once

#include "ScreenshotScenes.h"

#include <vector>

// The play centre's comments: the list with faces, replies and alternating
// rows, and the sheet of a comment as a listener and as the work's owner.
std::vector<ScreenshotScenes::Scene> playCentreCommentScenes();
