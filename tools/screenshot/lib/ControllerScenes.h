#pragma once

class UIWindow;

// Scenes of the screens toolkit: a navigation stack, an alert, an action sheet
// and the photo browser, each over a small list so that the dimming shows.
namespace ControllerScenes {
void buildNavigation(UIWindow& window);
void buildAlert(UIWindow& window);
void buildSheet(UIWindow& window);
void buildPhotoBrowser(UIWindow& window);
} // namespace ControllerScenes
