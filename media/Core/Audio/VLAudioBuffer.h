#pragma once

#include <cstdint>
#include <vector>

// One frame copied out of the encoder's reused buffer for the publisher.
class VLAudioBuffer {
public:
    VLAudioBuffer(const uint8_t* data, int dataLen);

    const uint8_t* buffer() const { return m_buffer.data(); }
    int dataLen() const { return m_dataLen; }

private:
    std::vector<uint8_t> m_buffer;
    int m_dataLen = 0;
};
