#pragma once

#include "ScreenshotScenes.h"

#include <functional>
#include <memory>
#include <vector>

class UIWindow;
class VLMainViewController;

// The scenes of the app's shell: a base screen with both bars, the tab screen
// with each picture set, the side container open, a list screen loading,
// empty, failed and pulled, and the rating prompt.
std::vector<ScreenshotScenes::Scene> shellScenes();

// The root tree in the window as the start-up builds it, logged out; the tab
// screen. `install` puts a folder's screens into the fresh neighbours first.
std::shared_ptr<VLMainViewController> buildSceneShell(UIWindow& window, const std::function<void()>& install);
