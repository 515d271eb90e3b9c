/*
 * Generates, encodes and sends a tone on a thread of its own, which lives exactly as long as the
 * object. The thread sets up muxer, encoder and connection, then encodes one frame at a time and
 * writes the packets that come out. Owner and thread talk through three atomics: the destructor
 * raises m_quit, and the thread reports through m_sent and m_ended.
 */
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include <atomic>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

// Publishes a sine tone to an RTMP address in real time with libavformat's
// own FLV muxer and AAC encoder, independently of the app's publisher, until
// it is destroyed or the relay goes away.
class RtmpTonePublisher {
public:
    // The thread starts in the body, after every member has its initial value, because run() reads
    // them at once.
    RtmpTonePublisher(std::string url, double hz) : m_url(std::move(url)), m_hz(hz) {
        m_thread = std::thread([this] { run(); });
    }
    ~RtmpTonePublisher() {
        m_quit = true;
        m_thread.join();
    }
    int64_t framesSent() const { return m_sent; }
    bool ended() const { return m_ended; }

private:
    // libavformat polls this while it blocks on the network, and a non-zero answer aborts the
    // call. Without it the destructor's join could hang on a stalled connection.
    static int interrupted(void* self) { return static_cast<RtmpTonePublisher*>(self)->m_quit ? 1 : 0; }

    void run() {
        AVFormatContext* format = nullptr;
        avformat_alloc_output_context2(&format, nullptr, "flv", m_url.c_str());
        const AVCodec* aac = avcodec_find_encoder(AV_CODEC_ID_AAC);
        AVCodecContext* codec = avcodec_alloc_context3(aac);
        codec->sample_rate = 44100;
        codec->sample_fmt = AV_SAMPLE_FMT_FLTP;
        codec->bit_rate = 128000;
        av_channel_layout_default(&codec->ch_layout, 2);
        // FLV carries the AAC configuration once, ahead of the sound, so the encoder must put it
        // in its extradata. It is there only after avcodec_open2, hence the parameters are copied
        // to the stream after that call.
        codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        AVStream* stream = avformat_new_stream(format, nullptr);
        bool ready = format && codec && avcodec_open2(codec, aac, nullptr) >= 0 && stream &&
                     avcodec_parameters_from_context(stream->codecpar, codec) >= 0;
        if (ready) {
            // Only a request: writing the header may replace it, as the FLV muxer does with
            // milliseconds.
            stream->time_base = {1, 44100};
            format->interrupt_callback = {&RtmpTonePublisher::interrupted, this};
            ready = avio_open2(&format->pb, m_url.c_str(), AVIO_FLAG_WRITE, &format->interrupt_callback,
                               nullptr) >= 0 &&
                    avformat_write_header(format, nullptr) >= 0;
        }
        if (ready)
            publish(format, codec, stream);
        // Set after a failed setup as well as after publishing, and before the connection is
        // closed below.
        m_ended = true;
        avcodec_free_context(&codec);
        // Freeing the format context does not close its I/O context, so that comes first.
        if (format && format->pb)
            avio_closep(&format->pb);
        avformat_free_context(format);
    }

    void publish(AVFormatContext* format, AVCodecContext* codec, AVStream* stream) {
        AVFrame* frame = av_frame_alloc();
        AVPacket* packet = av_packet_alloc();
        const auto start = std::chrono::steady_clock::now();
        int64_t position = 0;
        while (!m_quit) {
            // The unref at the end of each round clears these fields, so they are set again for
            // every frame.
            frame->nb_samples = codec->frame_size;
            frame->format = codec->sample_fmt;
            av_channel_layout_copy(&frame->ch_layout, &codec->ch_layout);
            av_frame_get_buffer(frame, 0);
            for (int i = 0; i < frame->nb_samples; ++i) {
                // The phase follows from the absolute sample position, so the sine runs on across
                // frame borders without a click.
                float value =
                    static_cast<float>(0.5 * std::sin(2 * M_PI * m_hz * double(position + i) / 44100.0));
                // The sample format is planar: each channel has its own plane.
                reinterpret_cast<float*>(frame->data[0])[i] = value;
                reinterpret_cast<float*>(frame->data[1])[i] = value;
            }
            frame->pts = position;
            position += frame->nb_samples;
            avcodec_send_frame(codec, frame);
            av_frame_unref(frame);
            // The encoder may hold sound back, so one frame can yield no packet, one or several.
            while (avcodec_receive_packet(codec, packet) == 0) {
                // From samples to the muxer's units: sample 1024 becomes 23 when the stream counts
                // milliseconds.
                av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
                packet->stream_index = stream->index;
                if (av_interleaved_write_frame(format, packet) < 0) {
                    av_packet_free(&packet);
                    av_frame_free(&frame);
                    return;
                }
                m_sent += 1;
            }
            // Real time: the sound goes out no faster than it lasts.
            std::this_thread::sleep_until(start + std::chrono::duration<double>(double(position) / 44100.0));
        }
        av_packet_free(&packet);
        av_frame_free(&frame);
    }

    std::string m_url;
    double m_hz;
    std::atomic<bool> m_quit{false};
    std::atomic<bool> m_ended{false};
    std::atomic<int64_t> m_sent{0};
    std::thread m_thread;
};
