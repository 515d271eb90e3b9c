#pragma once

#include "ScreenshotScenes.h"

#include <vector>

// The scenes of the family's administration against the scenes' stand-in:
// the home's bottom bar in each relation, the leader's menu, the management
// sheet, the dividend card over the keyboard, the dividend records, the join
// applications, the hand-over form, and a group message written and received.
std::vector<ScreenshotScenes::Scene> familyAdminScenes();
