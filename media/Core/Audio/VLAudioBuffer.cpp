/*
 * Copies the caller's bytes; null data or a non-positive length leaves it empty.
 */
#include "media/Core/Audio/VLAudioBuffer.h"

VLAudioBuffer::VLAudioBuffer(const uint8_t* data, int dataLen) {
    if (data && dataLen > 0) {
        m_buffer.assign(data, data + dataLen);
        m_dataLen = dataLen;
    }
}
