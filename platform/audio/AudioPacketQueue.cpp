/*
 * Keeps the packets of a stream so that a decoder can read them by index while a demuxer still
 * appends. Packets are not removed before destruction, so an index stays valid and a seek is just
 * a smaller index. push() and finish() wake a reader waiting in get().
 */
#include "platform/audio/AudioPacketQueue.h"

extern "C" {
#include <libavcodec/packet.h>
#include <libavutil/avutil.h>
}

#include <chrono>

namespace platform {

AudioPacketQueue::~AudioPacketQueue() {
    for (AVPacket*& packet : m_packets)
        av_packet_free(&packet);
}

void AudioPacketQueue::push(AVPacket* packet) {
    AVPacket* kept = av_packet_alloc();
    if (!kept)
        return;
    av_packet_move_ref(kept, packet);
    {
        std::lock_guard lock(m_mutex);
        m_packets.push_back(kept);
    }
    m_arrived.notify_all();
}

void AudioPacketQueue::finish() {
    {
        std::lock_guard lock(m_mutex);
        m_finished = true;
    }
    m_arrived.notify_all();
}

bool AudioPacketQueue::isFinished() const {
    std::lock_guard lock(m_mutex);
    return m_finished;
}

size_t AudioPacketQueue::size() const {
    std::lock_guard lock(m_mutex);
    return m_packets.size();
}

AudioPacketQueue::Next AudioPacketQueue::get(size_t index, AVPacket* out, double timeoutSeconds) {
    std::unique_lock lock(m_mutex);
    m_arrived.wait_for(lock, std::chrono::duration<double>(timeoutSeconds),
                       [&] { return index < m_packets.size() || m_finished; });
    // Tested before m_finished, so packets already queued are still delivered after finish().
    if (index < m_packets.size())
        return av_packet_ref(out, m_packets[index]) == 0 ? Next::Packet : Next::End;
    return m_finished ? Next::End : Next::Wait;
}

size_t AudioPacketQueue::indexAtOrBefore(int64_t pts) const {
    std::lock_guard lock(m_mutex);
    size_t found = 0;
    for (size_t i = 0; i < m_packets.size(); ++i) {
        // The decoding time stands in for a missing presentation time; packets with neither are
        // passed over. With stamps 0, 1024 and 2048, a pts of 1500 gives index 1.
        int64_t t = m_packets[i]->pts != AV_NOPTS_VALUE ? m_packets[i]->pts : m_packets[i]->dts;
        if (t != AV_NOPTS_VALUE && t <= pts)
            found = i;
        else if (t != AV_NOPTS_VALUE)
            break;
    }
    return found;
}

} // namespace platform
