#pragma once

#include <cstdint>

// The description of a stream of linear PCM that audio-file code fills and
// passes around: the rate, the channel count and the packing of the samples.
struct AudioStreamBasicDescription {
    static constexpr uint32_t kAudioFormatLinearPCM = 0x6c70636d; // 'lpcm'
    static constexpr uint32_t kAudioFormatFlagIsSignedInteger = 1u << 2;
    static constexpr uint32_t kAudioFormatFlagIsPacked = 1u << 3;

    double mSampleRate = 0;
    uint32_t mFormatID = 0;
    uint32_t mFormatFlags = 0;
    uint32_t mBytesPerPacket = 0;
    uint32_t mFramesPerPacket = 0;
    uint32_t mBytesPerFrame = 0;
    uint32_t mChannelsPerFrame = 0;
    uint32_t mBitsPerChannel = 0;
};
