/*
 * Converts the eight header bytes to and from a record, byte by byte, so neither the host's byte
 * order nor the buffer's alignment matters. The values are not judged here.
 */
#include "base/Core/LyricParser/LyricContainer.h"

namespace {

uint32_t readLittleEndian32(const uint8_t* bytes) {
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

void writeLittleEndian32(uint8_t* bytes, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<uint8_t>(value >> (8 * i));
}

} // namespace

std::optional<LyricContainerHeader> LyricContainerHeader::read(const uint8_t* bytes, size_t length) {
    if (!bytes || length < kSize)
        return std::nullopt;
    LyricContainerHeader header;
    header.type = readLittleEndian32(bytes);
    // A stored size of 0x80000000 or more turns negative here, which CLyricInfo rejects through
    // its lower bound.
    header.inflatedSize = static_cast<int32_t>(readLittleEndian32(bytes + 4));
    return header;
}

void LyricContainerHeader::write(uint8_t* bytes) const {
    writeLittleEndian32(bytes, type);
    writeLittleEndian32(bytes + 4, static_cast<uint32_t>(inflatedSize));
}
