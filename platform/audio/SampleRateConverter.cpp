/*
 * Resamples interleaved 16-bit frames through a libswresample context into one output buffer that
 * is reused by each call. If the context cannot be set up it stays null, and conversions then
 * report zero frames.
 */
#include "platform/audio/SampleRateConverter.h"

#include "platform/audio/FfmpegError.h"
#include "platform/audio/FfmpegLog.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

namespace platform {

SampleRateConverter::SampleRateConverter(int inputRate, int outputRate, int channels) : m_channels(channels) {
    FfmpegLog::install();
    AVChannelLayout layout{};
    av_channel_layout_default(&layout, channels);
    int ret = swr_alloc_set_opts2(&m_swr, &layout, AV_SAMPLE_FMT_S16, outputRate, &layout, AV_SAMPLE_FMT_S16,
                                  inputRate, 0, nullptr);
    av_channel_layout_uninit(&layout);
    if (ret < 0 || swr_init(m_swr) < 0)
        swr_free(&m_swr);
}

SampleRateConverter::~SampleRateConverter() {
    swr_free(&m_swr);
}

const std::vector<int16_t>& SampleRateConverter::convert(const int16_t* frames, int count, int& outFrames) {
    outFrames = 0;
    if (!m_swr)
        return m_out;
    // An upper bound that counts held-back frames too, so m_out may be longer than the result;
    // outFrames gives the valid length.
    int capacity = swr_get_out_samples(m_swr, count);
    if (capacity <= 0)
        return m_out;
    m_out.resize(static_cast<size_t>(capacity * m_channels));
    uint8_t* out[1] = {reinterpret_cast<uint8_t*>(m_out.data())};
    const uint8_t* in[1] = {reinterpret_cast<const uint8_t*>(frames)};
    // Null input asks swr_convert() to drain its held-back frames; an error code, being negative,
    // becomes 0 frames.
    outFrames = std::max(0, swr_convert(m_swr, out, capacity, frames ? in : nullptr, count));
    return m_out;
}

const std::vector<int16_t>& SampleRateConverter::flush(int& outFrames) {
    return convert(nullptr, 0, outFrames);
}

void SampleRateConverter::reset() {
    if (!m_swr)
        return;
    swr_close(m_swr);
    swr_init(m_swr);
}

} // namespace platform
