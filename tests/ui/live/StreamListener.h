#pragma once

extern "C" {
#include <libavformat/avformat.h>
}

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Reads a room stream's audio packets as the relay hands them to a player,
// without decoding, so a test sees each message's payload as it was sent.
class StreamListener {
public:
    struct Packet {
        std::vector<uint8_t> data;
        int64_t pts = 0;
    };

    explicit StreamListener(std::string url) : m_url(std::move(url)) {
        m_thread = std::thread([this] { run(); });
    }
    ~StreamListener() {
        m_quit = true;
        m_thread.join();
    }

    // The relay has accepted the play.
    bool opened() const { return m_opened; }
    bool failed() const { return m_failed; }
    std::vector<Packet> packets() {
        std::lock_guard lock(m_mutex);
        return m_packets;
    }
    size_t count() {
        std::lock_guard lock(m_mutex);
        return m_packets.size();
    }

private:
    static int interrupted(void* self) { return static_cast<StreamListener*>(self)->m_quit ? 1 : 0; }

    void run() {
        AVFormatContext* format = avformat_alloc_context();
        format->interrupt_callback = {&StreamListener::interrupted, this};
        AVDictionary* options = nullptr;
        av_dict_set(&options, "rtmp_live", "live", 0);
        av_dict_set(&options, "protocol_whitelist", "rtmp,tcp", 0);
        if (avformat_open_input(&format, m_url.c_str(), nullptr, &options) < 0) {
            av_dict_free(&options);
            m_failed = true;
            return;
        }
        av_dict_free(&options);
        m_opened = true;
        AVPacket* packet = av_packet_alloc();
        while (!m_quit && av_read_frame(format, packet) >= 0) {
            {
                std::lock_guard lock(m_mutex);
                m_packets.push_back(
                    {std::vector<uint8_t>(packet->data, packet->data + packet->size), packet->pts});
            }
            av_packet_unref(packet);
        }
        av_packet_free(&packet);
        avformat_close_input(&format);
    }

    std::string m_url;
    std::atomic<bool> m_quit{false};
    std::atomic<bool> m_opened{false};
    std::atomic<bool> m_failed{false};
    std::mutex m_mutex;
    std::vector<Packet> m_packets;
    std::thread m_thread;
};
