#pragma once

#include <nlohmann/json.hpp>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace devservice {

// A listener of a room's stream on the service's side: it plays the stream
// from the relay as any member does, decodes the singer's raw AAC frames
// (44.1 kHz stereo AAC-LC, as the app publishes them, with or without a
// sequence header) and sorts each tenth of a second of what it hears: quiet,
// a steady tone at the frequency it is told to tell apart, or something sung.
class RoomStreamEar {
public:
    struct Heard {
        uint64_t packets = 0;
        uint64_t windows = 0;
        uint64_t quiet = 0;
        uint64_t tone = 0;
        uint64_t sung = 0;
    };

    RoomStreamEar(std::string url, double toneHz);
    ~RoomStreamEar();
    RoomStreamEar(const RoomStreamEar&) = delete;
    RoomStreamEar& operator=(const RoomStreamEar&) = delete;

    void stop();
    Heard heard() const;
    bool failed() const { return m_failed.load(); }
    // A second or more of singing, and nearly none of it the tone.
    static bool heardASungTake(const Heard& heard);
    static nlohmann::json toJson(const Heard& heard);

private:
    void run();
    void listen(const std::vector<float>& samples);
    static int interrupted(void* self);

    std::string m_url;
    double m_toneHz;
    std::vector<float> m_window;
    mutable std::mutex m_mutex;
    Heard m_heard;
    std::atomic<bool> m_quit{false};
    std::atomic<bool> m_failed{false};
    std::thread m_thread;
};

} // namespace devservice
