#pragma once

#include "platform/graphics/CGGeometry.h"

#include <memory>
#include <string>

class UIImage;

namespace platform {

// A still picture of a video file, as the file's player would show it: the
// first frame at or after a time, turned by the stream's display matrix, and
// scaled down (never up, aspect kept) to fit a size in pixels.
class VideoStill {
public:
    // Nothing when the file cannot be opened, holds no video or no frame decodes.
    static std::shared_ptr<UIImage> frameAt(const std::string& path, double seconds, CGSize maxPixels);
};

} // namespace platform
