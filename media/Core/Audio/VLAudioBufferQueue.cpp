/*
 * Holds copied frames for sending and hands ownership to the caller on dequeue.
 */
#include "media/Core/Audio/VLAudioBufferQueue.h"

void VLAudioBufferQueue::enqueueWithData(const uint8_t* data, int dataLen) {
    m_queue.push_back(std::make_unique<VLAudioBuffer>(data, dataLen));
    // With three waiting, a fourth pushes out the first.
    while (m_queue.size() > kCapacity)
        m_queue.pop_front();
}

std::unique_ptr<VLAudioBuffer> VLAudioBufferQueue::dequeue() {
    if (m_queue.empty())
        return nullptr;
    std::unique_ptr<VLAudioBuffer> oldest = std::move(m_queue.front());
    m_queue.pop_front();
    return oldest;
}
