#pragma once

#include <functional>
#include <optional>

namespace platform {

// Whether the app may use the camera, asked as the phone asks it: the answer
// comes on another thread. The machine grants it unless
// LYRANO_CAMERA_PERMISSION is "denied"; tests set the answer.
class CameraAccess {
public:
    static void requestAccess(std::function<void(bool granted)> answer);
    static void setGrantedForTesting(std::optional<bool> granted);
};

} // namespace platform
