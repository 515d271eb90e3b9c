#pragma once

#include "platform/graphics/DeviceProfile.h"

#include <memory>
#include <string>

class UIImage;
class UIWindow;

// Draws a scene headless: sets the screen profile, a virtual clock and an
// offscreen host, builds the scene, lets `at` seconds of virtual time pass and
// returns the frame (pixels at the profile's scale).
class SceneRenderer {
public:
    static std::shared_ptr<UIImage> render(const std::string& scene, const platform::DeviceProfile& profile,
                                           double at, std::string* error = nullptr);
    // Lets a scene's animations run on to a moment before the shot.
    static void runFor(double seconds);
    // Shows the window and draws a frame: animations begun after it run from
    // then on, as in the app, instead of from the shot's first frame.
    static void showWindow(UIWindow& window);
    // Draws a frame (animations begun since start), then lets them run on.
    static void drawAndRunFor(double seconds);
};
