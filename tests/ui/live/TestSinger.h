#pragma once

#include "platform/audio/AudioTestSupport.h"
#include "platform/media/AacEncoder.h"
#include "ui/live/VLRtmpPublish.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

// ADTS frames of a 440 Hz tone, written to a file and read back frame by frame.
inline std::vector<std::vector<uint8_t>> toneFixture(const std::string& path, double seconds) {
    platform::AacEncoder encoder;
    std::string error;
    encoder.open(error);
    std::ofstream out(path, std::ios::binary);
    encoder.setFrameHandler([&out](const uint8_t* frame, int length) {
        out.write(reinterpret_cast<const char*>(frame), length);
    });
    auto tone = audio_test::toneFrames(static_cast<int64_t>(seconds * 44100), 440, 0.5);
    encoder.encode(tone.data(), static_cast<int>(tone.size() / 2));
    encoder.flush();
    out.close();
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::vector<uint8_t>> frames;
    for (size_t at = 0; at + 7 <= bytes.size();) {
        size_t length = ((bytes[at + 3] & 3u) << 11) | (bytes[at + 4] << 3) | (bytes[at + 5] >> 5);
        if (length < 7 || at + length > bytes.size())
            break;
        frames.emplace_back(bytes.begin() + static_cast<long>(at),
                            bytes.begin() + static_cast<long>(at + length));
        at += length;
    }
    return frames;
}

// How strong a tone is in what a listener heard from `from` on: the median of
// ten 0.1 s windows, so that the seam where the looped fixture starts again
// (a jump in phase) does not cancel the tone as one long window would.
inline double heardTone(const audio_test::Frames& heard, size_t from, double hz) {
    constexpr size_t kWindow = 4410;
    std::vector<double> levels;
    for (size_t at = from; levels.size() < 10 && (at + kWindow) * 2 <= heard.size(); at += kWindow)
        levels.push_back(audio_test::toneAmplitude(heard, 2, 44100, hz, at, at + kWindow));
    if (levels.empty())
        return 0;
    std::nth_element(levels.begin(), levels.begin() + static_cast<long>(levels.size() / 2), levels.end());
    return levels[levels.size() / 2];
}

// A room member singing the fixture through the app's publisher, in real time, over and over.
class TestSinger : public VLRtmpPublishDelegate {
public:
    void start(const std::string& url, std::vector<std::vector<uint8_t>> frames) {
        m_frames = std::move(frames);
        m_publish = VLRtmpPublish::make();
        m_publish->connect(url, true, std::weak_ptr<VLRtmpPublishDelegate>(m_self));
    }
    void rtmpPublish(VLRtmpPublish& publish, const std::string&) override {
        publish.beginPublishThread();
        m_pacer = std::thread([this] {
            auto start = std::chrono::steady_clock::now();
            for (size_t i = 0; !m_quit; ++i) {
                const auto& frame = m_frames[i % m_frames.size()];
                m_publish->pushAACPacket(frame.data(), static_cast<int32_t>(frame.size()));
                std::this_thread::sleep_until(start +
                                              std::chrono::duration<double>((i + 1) * 1024 / 44100.0));
            }
        });
    }
    void rtmpPublishDisconnect(VLRtmpPublish&, const NSError& error) override { failure = *error.domain; }
    void stop() {
        m_quit = true;
        if (m_pacer.joinable())
            m_pacer.join();
        if (m_publish)
            m_publish->close();
        m_self.reset();
    }
    std::shared_ptr<TestSinger> m_self;
    std::string failure;

private:
    std::vector<std::vector<uint8_t>> m_frames;
    std::shared_ptr<VLRtmpPublish> m_publish;
    std::atomic<bool> m_quit{false};
    std::thread m_pacer;
};
