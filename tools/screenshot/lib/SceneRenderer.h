#pragma once

#include "platform/graphics/DeviceProfile.h"

#include <memory>
#include <string>

class UIImage;

// Draws a scene headless: sets the screen profile, a virtual clock and an
// offscreen host, builds the scene, lets `at` seconds of virtual time pass and
// returns the frame (pixels at the profile's scale).
class SceneRenderer {
public:
    static std::shared_ptr<UIImage> render(const std::string& scene, const platform::DeviceProfile& profile,
                                           double at, std::string* error = nullptr);
    // Lets a scene's animations run on to a moment before the shot.
    static void runFor(double seconds);
};
