#pragma once

#include "ScreenshotScenes.h"

#include <vector>

// The scenes of the families tab against the stand-in's seeded families: the
// tab on each segment, the rank page scrolled to its buttons, both full rank
// lists with the user's own family above them, the family search in its
// three header states, the families' feed with its header, and the search
// result list.
std::vector<ScreenshotScenes::Scene> familyTabScenes();
