#pragma once

#include "platform/graphics/CGGeometry.h"

#include <string>

namespace platform {

// A stretch of media time in seconds.
struct CMTimeRange {
    double start = 0;
    double duration = 0;
    double end() const { return start + duration; }
};

enum class AVMediaType { Audio, Video };

// One stream of a media file as an asset sees it.
struct AVAssetTrack {
    std::string path;
    int streamIndex = -1;
    AVMediaType mediaType = AVMediaType::Video;
    double duration = 0;
    // Pictures only: width and height in pixels.
    CGSize naturalSize;

    CMTimeRange timeRange() const { return {0, duration}; }
};

} // namespace platform
