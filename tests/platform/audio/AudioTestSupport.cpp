/*
 * Builds test signals, carries them through 16-bit WAV files with libsndfile and measures what
 * comes back. Samples are interleaved, so frame i of channel c sits at i * channels + c, and the
 * measuring functions look at the first channel only. Their windows run from firstFrame up to but
 * not including lastFrame, which is cut to the length of the clip. The fixture resets the shared
 * engine around each test, so that no device or source carries over from one to the next.
 */
#include "platform/audio/AudioTestSupport.h"

#include "platform/foundation/RunLoop.h"

#include <sndfile.h>

extern "C" {
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace audio_test {

std::optional<EncodedAudio> probeEncodedAudio(const std::string& path) {
    AVFormatContext* format = nullptr;
    // A failed open frees the context and leaves the pointer null, so this return has nothing to
    // close.
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) != 0)
        return std::nullopt;
    std::optional<EncodedAudio> facts;
    if (avformat_find_stream_info(format, nullptr) >= 0 && format->nb_streams > 0) {
        const AVStream* stream = format->streams[0];
        const AVCodecParameters* codec = stream->codecpar;
        // The duration counts ticks of the stream's time base and is turned into frames: 2000
        // ticks of 1/1000 s at 44,100 Hz make 88,200.
        facts = EncodedAudio{
            codec->codec_id, codec->profile, codec->ch_layout.nb_channels, codec->sample_rate,
            av_rescale_q(stream->duration, stream->time_base, AVRational{1, codec->sample_rate})};
    }
    avformat_close_input(&format);
    return facts;
}

Frames rampFrames(int64_t count, int64_t first) {
    Frames frames(static_cast<size_t>(count * 2));
    for (int64_t i = 0; i < count; ++i) {
        int64_t n = first + i;
        // The left sample climbs by 7 a frame and the right falls by 13, both wrapping within 16
        // bits: frame 0 is (-32768, 32767), frame 1 is (-32761, 32754). This holds for n of zero
        // or more, as a negative remainder would leave the range.
        frames[static_cast<size_t>(2 * i)] = static_cast<int16_t>((n * 7) % 65536 - 32768);
        frames[static_cast<size_t>(2 * i + 1)] = static_cast<int16_t>(32767 - (n * 13) % 65536);
    }
    return frames;
}

Frames toneFrames(int64_t count, double hz, double amplitude, int rate, int channels) {
    Frames frames(static_cast<size_t>(count * channels));
    for (int64_t i = 0; i < count; ++i) {
        // Scaling by 32767 rather than 32768 keeps a full-scale peak inside int16_t.
        auto v = static_cast<int16_t>(std::lround(amplitude * 32767.0 * std::sin(2 * M_PI * hz * i / rate)));
        for (int c = 0; c < channels; ++c)
            frames[static_cast<size_t>(i * channels + c)] = v;
    }
    return frames;
}

void writeWav(const std::string& path, const Frames& frames, int rate, int channels) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file)
        throw std::runtime_error("cannot write " + path);
    // This call counts frames, not samples: 512 stereo samples are 256 frames.
    sf_writef_short(file, frames.data(),
                    static_cast<sf_count_t>(frames.size() / static_cast<size_t>(channels)));
    sf_close(file);
}

Frames readWav(const std::string& path, int* rate, int* channels) {
    // libsndfile expects the format field to be zero when it opens a file for reading.
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file)
        throw std::runtime_error("cannot read " + path);
    Frames frames(static_cast<size_t>(info.frames * info.channels));
    sf_count_t n = sf_readf_short(file, frames.data(), info.frames);
    // Drops the zeroed tail if fewer frames were decoded than the header announced.
    frames.resize(static_cast<size_t>(n * info.channels));
    sf_close(file);
    if (rate)
        *rate = info.samplerate;
    if (channels)
        *channels = info.channels;
    return frames;
}

int64_t frameCount(const Frames& frames, int channels) {
    return static_cast<int64_t>(frames.size()) / channels;
}

double toneAmplitude(const Frames& frames, int channels, int rate, double hz, size_t firstFrame,
                     size_t lastFrame) {
    // One Goertzel filter over the first channel: a resonator tuned to hz.
    size_t n = std::min(lastFrame, frames.size() / static_cast<size_t>(channels));
    if (firstFrame >= n)
        return 0;
    // s1 and s2 hold the last two outputs of the resonator, both at rest before the window starts.
    double coefficient = 2 * std::cos(2 * M_PI * hz / rate), s1 = 0, s2 = 0;
    for (size_t i = firstFrame; i < n; ++i) {
        double s0 = frames[i * static_cast<size_t>(channels)] / 32768.0 + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
    // A sine of amplitude A over N frames gives a magnitude near A * N / 2, hence the factor 2 /
    // N: 250 over 1000 frames is 0.5. Rounding can push the power just below zero, which the
    // square root must not see.
    return 2 * std::sqrt(std::max(power, 0.0)) / static_cast<double>(n - firstFrame);
}

double dominantFrequency(const Frames& frames, int channels, int rate, size_t firstFrame, size_t lastFrame) {
    // Count upward zero crossings with linear interpolation between samples.
    size_t n = std::min(lastFrame, frames.size() / static_cast<size_t>(channels));
    double first = -1, last = -1;
    int crossings = 0;
    // Starts at 1 at the earliest because each step also reads the sample before.
    for (size_t i = std::max<size_t>(1, firstFrame); i < n; ++i) {
        double a = frames[(i - 1) * static_cast<size_t>(channels)];
        double b = frames[i * static_cast<size_t>(channels)];
        if (a < 0 && b >= 0) {
            // From a = -100 to b = 300 the crossing lies a quarter of the way along. The test
            // above makes b - a positive.
            double t = static_cast<double>(i - 1) + (-a) / (b - a);
            if (first < 0)
                first = t;
            last = t;
            ++crossings;
        }
    }
    if (crossings < 2)
        return 0;
    // N crossings enclose N - 1 cycles: 11 crossings over 1000 frames at 44,100 Hz give 441 Hz.
    return (crossings - 1) * rate / (last - first);
}

double levelDb(const Frames& frames, int channels, size_t firstFrame, size_t lastFrame) {
    size_t n = frames.size() / static_cast<size_t>(channels);
    lastFrame = std::min(lastFrame, n);
    double sum = 0;
    for (size_t i = firstFrame; i < lastFrame; ++i) {
        double v = frames[i * static_cast<size_t>(channels)] / 32768.0;
        sum += v * v;
    }
    double rms = std::sqrt(sum / static_cast<double>(std::max<size_t>(1, lastFrame - firstFrame)));
    // The floor keeps silence finite at -240 dB. A constant 16384 is half of full scale, about -6
    // dB.
    return 20 * std::log10(std::max(rms, 1e-12));
}

void AudioTest::SetUp() {
    platform::AudioOutputEngine::shared().resetForTesting();
    platform::AudioSession::sharedInstance().resetForTesting();
}

void AudioTest::TearDown() {
    platform::AudioOutputEngine::shared().resetForTesting();
}

std::shared_ptr<platform::VirtualAudioDevice>
AudioTest::useSteppedDevice(int periodFrames, const std::string& mic, const std::string& speaker) {
    platform::VirtualAudioDevice::Options options;
    options.mode = platform::VirtualAudioDevice::Mode::Step;
    options.periodFrames = periodFrames;
    options.micWavPath = mic;
    options.speakerWavPath = speaker;
    auto device = std::make_shared<platform::VirtualAudioDevice>(options);
    // The engine and the test share the device: the engine starts it for its sources while the
    // test steps it.
    platform::AudioOutputEngine::shared().setDevice(device);
    return device;
}

} // namespace audio_test
