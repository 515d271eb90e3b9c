/*
 * Plays a live RTMP stream through libavformat on a background thread, keeps the packets it reads,
 * and separately turns such packets into PCM. Construction starts the thread, which opens the URL
 * and appends packets under a mutex until a read fails or destruction raises the quit flag. The
 * test's thread meanwhile polls the flags and the count, then takes a copy of the packets and
 * hands it to the decoding function, which shares no state with the reader.
 */
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "platform/audio/AudioTestSupport.h"

#include <algorithm>
#include <cmath>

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

    // The thread starts in the body, once the flags, the mutex and the packet list are
    // initialised, because run() uses them at once.
    explicit StreamListener(std::string url) : m_url(std::move(url)) {
        m_thread = std::thread([this] { run(); });
    }
    // Raising the flag first lets the interrupt callback break off a blocked open or read. Without
    // it the join could wait for as long as the network call does.
    ~StreamListener() {
        m_quit = true;
        m_thread.join();
    }

    // The relay has accepted the play.
    bool opened() const { return m_opened; }
    // Tells of a failed open only; a stream that ends or breaks later leaves this false.
    bool failed() const { return m_failed; }
    // Returns a copy, since the reader may grow and reallocate the vector as soon as the lock is
    // released.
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
        // Set before the open, so that connecting can be interrupted as well as reading.
        format->interrupt_callback = {&StreamListener::interrupted, this};
        AVDictionary* options = nullptr;
        av_dict_set(&options, "rtmp_live", "live", 0);
        av_dict_set(&options, "protocol_whitelist", "rtmp,tcp", 0);
        // On failure avformat_open_input frees the context it was given, which leaves only the
        // options to release here.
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
                // The bytes are copied because the unref below gives up the packet's buffer.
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

// What a listener hears of a singer's raw AAC frames (44.1 kHz stereo AAC-LC
// without a sequence header, as the app publishes them), decoded to 16 bits.
inline audio_test::Frames decodeSingersFrames(const std::vector<StreamListener::Packet>& packets) {
    audio_test::Frames heard;
    const AVCodec* aac = avcodec_find_decoder(AV_CODEC_ID_AAC);
    AVCodecContext* codec = avcodec_alloc_context3(aac);
    static constexpr uint8_t kLowComplexity44kStereo[] = {0x12, 0x10};
    // The decoder needs its configuration before avcodec_open2, as the raw frames carry none. The
    // buffer comes from FFmpeg's allocator, zeroed past its content as the padding rule asks,
    // because avcodec_free_context frees it.
    codec->extradata =
        static_cast<uint8_t*>(av_mallocz(sizeof kLowComplexity44kStereo + AV_INPUT_BUFFER_PADDING_SIZE));
    std::copy(std::begin(kLowComplexity44kStereo), std::end(kLowComplexity44kStereo), codec->extradata);
    codec->extradata_size = sizeof kLowComplexity44kStereo;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    if (avcodec_open2(codec, aac, nullptr) >= 0) {
        for (const auto& sent : packets) {
            if (av_new_packet(packet, static_cast<int>(sent.data.size())) < 0)
                break;
            std::copy(sent.data.begin(), sent.data.end(), packet->data);
            const int accepted = avcodec_send_packet(codec, packet);
            av_packet_unref(packet);
            // A packet the decoder refuses is skipped and the later ones are still tried.
            if (accepted < 0)
                continue;
            while (avcodec_receive_frame(codec, frame) == 0) {
                // Planar floats, two channels, to interleaved 16-bit samples.
                const int channels = frame->ch_layout.nb_channels;
                for (int i = 0; i < frame->nb_samples; ++i)
                    for (int c = 0; c < 2; ++c) {
                        // With one channel, min(1, 0) picks plane 0 again, so mono input still
                        // gives interleaved stereo.
                        const float* plane =
                            reinterpret_cast<const float*>(frame->extended_data[std::min(c, channels - 1)]);
                        heard.push_back(
                            static_cast<int16_t>(std::lround(std::clamp(plane[i], -1.0f, 1.0f) * 32767)));
                    }
            }
        }
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    return heard;
}
