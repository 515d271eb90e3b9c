#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace platform {

// The one stream format of the audio path: 44,100 Hz, two interleaved
// channels of signed 16-bit samples, four bytes per frame.
struct AudioStreamFormat {
    static constexpr int kSampleRate = 44100;
    static constexpr int kChannels = 2;
    static constexpr int kBytesPerFrame = 4;
    static constexpr int kBytesPerSecond = kSampleRate * kBytesPerFrame;
    // Every unit accepts any slice up to this many frames.
    static constexpr int kMaxFramesPerSlice = 4096;
    static constexpr int kDefaultPeriodFrames = 1024;
    // The rates a decoded source may have. A damaged header can claim any
    // rate, and converting from one far outside these builds a filter as long
    // as the rates are apart: minutes and gigabytes, or a failure.
    static constexpr int kMinSourceRate = 1000;
    static constexpr int kMaxSourceRate = 768000;
    static bool isSourceRate(int rate) { return rate >= kMinSourceRate && rate <= kMaxSourceRate; }

    // Holds a sum within the range of a 16-bit sample.
    static int16_t saturate(int32_t value) { return static_cast<int16_t>(std::clamp(value, -32768, 32767)); }

    // A float result cut toward zero, then held in range.
    static int16_t saturate(float value) {
        float cut = std::trunc(value);
        if (cut >= 32767.0f)
            return 32767;
        if (cut <= -32768.0f)
            return -32768;
        return static_cast<int16_t>(cut);
    }

    // The volume rule of players: trunc(sample × volume), computed in single precision.
    static int16_t scale(int16_t sample, float volume) {
        return saturate(static_cast<float>(sample) * volume);
    }
};

} // namespace platform
