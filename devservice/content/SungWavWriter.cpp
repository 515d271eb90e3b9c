/*
 * Produces test singing and stores it: AppendSquareWave makes interleaved stereo samples, and
 * Write sends interleaved samples of any channel count to an audio file.
 */
#include "devservice/content/SungWavWriter.h"

#include "platform/audio/AudioFileWriter.h"

namespace content {

bool SungWavWriter::Write(const std::string& path, const std::vector<int16_t>& interleaved, int sampleRate,
                          int channels, std::string& error) {
    platform::AudioFileWriter::Options options;
    options.sampleRate = sampleRate;
    options.channels = channels;
    auto writer = platform::AudioFileWriter::create(path, error, options);
    if (!writer)
        return false;
    // A frame is one sample per channel: 88200 stereo samples are 44100 frames.
    const int64_t frames = static_cast<int64_t>(interleaved.size()) / channels;
    if (!writer->write(interleaved.data(), frames) || !writer->close()) {
        // Copied out because the writer, which holds the message, goes away on return.
        error = writer->error();
        return false;
    }
    return true;
}

void SungWavWriter::AppendSquareWave(std::vector<int16_t>& samples, int frames, int16_t amplitude,
                                     int halfPeriodFrames) {
    for (int i = 0; i < frames; ++i) {
        // With a half period of 50, frames 0 to 49 are positive and 50 to 99 negative.
        // halfPeriodFrames must not be 0. The square of each sample is the same, so the power
        // stays level throughout.
        const int16_t value = (i / halfPeriodFrames) % 2 ? static_cast<int16_t>(-amplitude) : amplitude;
        samples.push_back(value);
        samples.push_back(value);
    }
}

} // namespace content
