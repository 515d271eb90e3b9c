#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// What a GIF declares before any pixel is decoded: its screen size and, for each
// frame, the delay of its graphic control block. Walking the blocks also finds
// truncated files and counts the frames against the limit.
struct GifInfo {
    int64_t width = 0;
    int64_t height = 0;
    std::vector<double> delays; // seconds, one per frame
    std::string error;

    static GifInfo parse(const uint8_t* data, size_t size);
};

} // namespace platform
