#pragma once

#include <cstddef>
#include <cstdint>

// Reads the packed little-endian fields of a KDTX body in order. Every read
// is checked against the end of the data: one that would pass it fails and
// leaves the position where it was.
class KdtxReader {
public:
    KdtxReader(const uint8_t* data, size_t length) : m_data(data), m_length(length) {}

    bool ReadU32(uint32_t* value);
    bool ReadDouble(double* value);
    // Gives the next count bytes without copying them and moves past them.
    bool Take(size_t count, const uint8_t** bytes);
    bool Skip(size_t count);

    size_t Remaining() const { return m_length - m_pos; }

private:
    const uint8_t* m_data;
    size_t m_length;
    size_t m_pos = 0;
};
