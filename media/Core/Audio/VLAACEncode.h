#pragma once

#include "media/Core/Audio/VLAACEncodeDelegate.h"
#include "platform/media/AacEncoder.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// Encodes 44.1 kHz stereo 16-bit sound to AAC-LC frames in ADTS form for the
// live room's publisher. One shared instance lives for the whole run; the codec
// exists between setupAACEncode and destoryAACEncode (one live performance).
// Every buffer is made at setup, so feeding on the audio thread reuses them.
class VLAACEncode {
public:
    static constexpr int kSampleRate = 44100;
    static constexpr int kChannels = 2;
    static constexpr int kFramesPerBlock = 1024;
    static constexpr size_t kInputSamples = kFramesPerBlock * kChannels;
    static constexpr uint32_t kMaxInputBytes = kInputSamples * 2;
    static constexpr size_t kAdtsHeaderBytes = platform::AacEncoder::kHeaderBytes;
    // The largest raw block the codec may give for two channels, plus its header.
    static constexpr size_t kMaxOutputBytes = kAdtsHeaderBytes + platform::AacEncoder::kMaxPayloadBytes;

    static VLAACEncode& defaultAACEncode();

    void setupAACEncode();
    // One encoder block per call: at most kMaxInputBytes are taken, a shorter
    // block is completed with silence. No data or a length of 0 flushes the
    // frames still inside the codec until a call gives nothing.
    void feedPCMData(const int16_t* data, size_t dataLen);
    // Hands the output buffer's first frameLength bytes to the delegate.
    void publishAACData(int32_t frameLength);
    void destoryAACEncode();

    bool isSetUp() const { return m_encoder.isOpen(); }
    std::shared_ptr<VLAACEncodeDelegate> delegate() const;
    void setDelegate(std::weak_ptr<VLAACEncodeDelegate> delegate);

    VLAACEncode() = default;
    ~VLAACEncode();
    VLAACEncode(const VLAACEncode&) = delete;
    VLAACEncode& operator=(const VLAACEncode&) = delete;

private:

    platform::AacEncoder m_encoder;
    std::vector<int16_t> m_pbPCMBuffer;
    std::vector<uint8_t> m_pbAACBuffer;
    std::atomic<std::weak_ptr<VLAACEncodeDelegate>> m_delegate;
};
