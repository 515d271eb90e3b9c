#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

struct AVPacket;

namespace platform {

// The packets of one audio stream in demuxing order, kept from the start so
// that a seek can go back. One thread appends (the demuxer), one reads by
// index (the decoder); reads wait a little for packets that have not arrived.
class AudioPacketQueue {
public:
    enum class Next { Packet, Wait, End };

    AudioPacketQueue() = default;
    ~AudioPacketQueue();
    AudioPacketQueue(const AudioPacketQueue&) = delete;
    AudioPacketQueue& operator=(const AudioPacketQueue&) = delete;

    // Takes the packet's data over (the caller's packet is left empty).
    void push(AVPacket* packet);
    // No more packets will come.
    void finish();
    bool isFinished() const;
    size_t size() const;

    // A new reference to packet `index` in `out`; Wait when it has not arrived within the timeout.
    Next get(size_t index, AVPacket* out, double timeoutSeconds);
    // Index of the last packet whose time stamp is at or before pts (0 when none is).
    size_t indexAtOrBefore(int64_t pts) const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::vector<AVPacket*> m_packets;
    bool m_finished = false;
};

} // namespace platform
