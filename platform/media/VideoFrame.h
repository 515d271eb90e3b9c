#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

// One picture of the camera pipeline: BGRA bytes, rows packed (stride =
// width × 4), with the time at which it was taken in seconds since the
// capture started (paused time left out).
struct VideoFrame {
    int width = 0;
    int height = 0;
    double timestamp = 0;
    std::vector<uint8_t> bgra;

    VideoFrame() = default;
    VideoFrame(int w, int h) : width(w), height(h), bgra(static_cast<size_t>(w) * h * 4) {}

    int stride() const { return width * 4; }
    uint8_t* pixel(int x, int y) { return bgra.data() + (static_cast<size_t>(y) * width + x) * 4; }
    const uint8_t* pixel(int x, int y) const { return bgra.data() + (static_cast<size_t>(y) * width + x) * 4; }
};

using VideoFramePtr = std::shared_ptr<const VideoFrame>;

} // namespace platform
