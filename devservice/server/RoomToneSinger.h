#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

namespace devservice {

// A room member singing a steady tone: AAC encoded as it goes and published
// in real time to an RTMP address (the room's stream with its signed query),
// until stopped. A refused or broken stream ends the singing; failed() says so.
class RoomToneSinger {
public:
    RoomToneSinger(std::string url, double hz);
    ~RoomToneSinger();
    RoomToneSinger(const RoomToneSinger&) = delete;
    RoomToneSinger& operator=(const RoomToneSinger&) = delete;

    void stop();
    uint64_t sentPackets() const { return m_sent.load(); }
    bool failed() const { return m_failed.load(); }

private:
    void run();
    static int interrupted(void* self);

    std::string m_url;
    double m_hz;
    std::atomic<bool> m_quit{false};
    // When a stopped singer stops waiting for the stream to take its last
    // frames, in the steady clock's nanoseconds.
    std::atomic<int64_t> m_giveUpAt{0};
    std::atomic<bool> m_failed{false};
    std::atomic<uint64_t> m_sent{0};
    std::thread m_thread;
};

} // namespace devservice
