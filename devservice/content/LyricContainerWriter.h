#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace content {

// Writes the stored lyric container: the type word, the inflated size, then
// the body compressed with zlib.
class LyricContainerWriter {
public:
    enum Type : uint32_t { kLrc = 0, kLrcx = 1, kKdtx = 2 };

    // The declared size is the body's size, but at least the 100 bytes a
    // reader accepts (a stream may inflate to less than declared). A test may
    // declare any size instead.
    static std::vector<uint8_t> Write(uint32_t type, const std::vector<uint8_t>& body,
                                      std::optional<int32_t> declaredSize = std::nullopt);
    // The body as zlib compresses it.
    static std::vector<uint8_t> Compress(const std::vector<uint8_t>& body);
};

} // namespace content
