#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

// The stored lyric format: a 32-bit little-endian lyric type (0 LRC, 1 LRCX,
// 2 KDTX), a 32-bit little-endian size of the inflated lyric, then the
// zlib-compressed lyric.
struct LyricContainerHeader {
    static constexpr size_t kSize = 8;

    uint32_t type = 0;
    int32_t inflatedSize = 0;

    // Nothing when fewer than kSize bytes are given.
    static std::optional<LyricContainerHeader> read(const uint8_t* bytes, size_t length);
    // Writes the kSize header bytes.
    void write(uint8_t* bytes) const;
};
