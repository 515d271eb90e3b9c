#pragma once

#include "ScreenshotScenes.h"

#include <vector>

// The collections screen: rows in every download state, and a short
// collection with its tip row and a work playing under its row.
std::vector<ScreenshotScenes::Scene> collectionScenes();
