#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace content {

// Writes LRC text: each line led by its time tags ("[mm:ss.xx]").
class LrcWriter {
public:
    struct Line {
        std::vector<uint32_t> timesMs;
        // GB18030 bytes.
        std::string text;
    };

    // Head lines without a time tag (title, artist) come first, as in real files.
    static std::string Write(const std::vector<Line>& lines, const std::vector<std::string>& heads = {});
    static std::string TimeTag(uint32_t timeMs);
};

} // namespace content
