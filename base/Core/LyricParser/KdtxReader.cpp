/*
 * Decodes fields at a moving position, checking the remaining length before touching a byte or
 * moving on, so after a failed read a shorter one can still succeed.
 */
#include "base/Core/LyricParser/KdtxReader.h"

#include "base/Core/LyricParser/LyricParseTools.h"

#include <bit>

bool KdtxReader::ReadU32(uint32_t* value) {
    if (Remaining() < 4)
        return false;
    const uint8_t* b = Avoid_EX_ARM_DA_ALIGN(m_data + m_pos, 4);
    *value = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    m_pos += 4;
    return true;
}

bool KdtxReader::ReadDouble(double* value) {
    if (Remaining() < 8)
        return false;
    const uint8_t* b = Avoid_EX_ARM_DA_ALIGN(m_data + m_pos, 8);
    uint64_t bits = 0;
    // Runs from the top byte down, so b[7] ends up in the highest bits whatever the host's byte
    // order.
    for (int i = 7; i >= 0; --i)
        bits = bits << 8 | b[i];
    *value = std::bit_cast<double>(bits);
    m_pos += 8;
    return true;
}

bool KdtxReader::Take(size_t count, const uint8_t** bytes) {
    if (Remaining() < count)
        return false;
    *bytes = m_data + m_pos;
    m_pos += count;
    return true;
}

bool KdtxReader::Skip(size_t count) {
    const uint8_t* ignored = nullptr;
    return Take(count, &ignored);
}
