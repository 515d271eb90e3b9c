#pragma once

#include "ScreenshotScenes.h"

#include <string>
#include <vector>

// The scenes of the family screens against the stand-in's seeded family: the
// home on each segment and scrolled with its bar pinned, a post's comments in
// the editing mode, the post composer with pictures and its preview, and the
// family form in both modes with its check messages.
std::vector<ScreenshotScenes::Scene> familyScreenScenes();

namespace devservice {
class LocalStandIn;
}

// The scenes' one stand-in, started on first use with the seeded families.
devservice::LocalStandIn& familySceneStandIn();
// The app's shell in the window with the family screens installed, logged in
// as a user of the stand-in; false when the stand-in did not start.
bool openFamilyShellAs(UIWindow& window, const std::string& uid, const std::string& nickName);
