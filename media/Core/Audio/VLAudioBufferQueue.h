#pragma once

#include "media/Core/Audio/VLAudioBuffer.h"

#include <cstddef>
#include <deque>
#include <memory>

// The publisher's frames waiting to be sent, oldest first. A burst keeps the
// newest frames: live sound that arrives late is worth less than fresh sound.
// It has no lock of its own; the publisher calls it under its lock.
class VLAudioBufferQueue {
public:
    static constexpr size_t kCapacity = 3;

    void enqueueWithData(const uint8_t* data, int dataLen);
    // The oldest frame, or null when the queue is empty.
    std::unique_ptr<VLAudioBuffer> dequeue();
    size_t count() const { return m_queue.size(); }

private:
    std::deque<std::unique_ptr<VLAudioBuffer>> m_queue;
};
