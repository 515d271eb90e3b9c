#pragma once

#include <cstdint>
#include <vector>

struct SwrContext;

namespace platform {

// Changes the rate of interleaved 16-bit frames (libswresample), keeping the
// channel count. Frames held back by the filter come out at flush().
class SampleRateConverter {
public:
    SampleRateConverter(int inputRate, int outputRate, int channels);
    ~SampleRateConverter();
    SampleRateConverter(const SampleRateConverter&) = delete;
    SampleRateConverter& operator=(const SampleRateConverter&) = delete;

    bool isValid() const { return m_swr != nullptr; }
    // Converts count frames; the result stays valid until the next call.
    const std::vector<int16_t>& convert(const int16_t* frames, int count, int& outFrames);
    const std::vector<int16_t>& flush(int& outFrames);
    // Forgets held-back frames (after a seek).
    void reset();

private:
    SwrContext* m_swr = nullptr;
    int m_channels = 2;
    std::vector<int16_t> m_out;
};

} // namespace platform
