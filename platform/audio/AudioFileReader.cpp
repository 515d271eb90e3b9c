/*
 * Pulls blocks of native frames from a libsndfile or FFmpeg source and hands them out at the
 * client's rate and channel count. read() copies from a pending buffer and calls refill() when
 * that is empty; refill() reads a block, mapChannels() fits it to the client channels, and a
 * converter, present only when the rates differ, resamples it. Once the source ends, the converter
 * is flushed for the frames it still holds. setClientFormat() and seek() discard what is pending,
 * so a caller expecting consecutive frames should not call them between reads.
 */
#include "platform/audio/AudioFileReader.h"

#include "platform/audio/AudioStreamFormat.h"
#include "platform/audio/FfmpegSource.h"
#include "platform/audio/SampleRateConverter.h"
#include "platform/audio/SndfileSource.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

namespace platform {

namespace {

constexpr int64_t kBlockFrames = 4096;

// RIFF/RF64 WAVE files go to libsndfile, everything else to FFmpeg.
bool looksLikeWav(const std::string& path) {
    // A file that cannot be opened or is shorter than these 12 bytes counts as not WAV, which
    // leaves the error report to the FFmpeg source.
    std::ifstream in(path, std::ios::binary);
    char head[12] = {};
    if (!in.read(head, sizeof head))
        return false;
    bool riff = std::memcmp(head, "RIFF", 4) == 0 || std::memcmp(head, "RF64", 4) == 0 ||
                std::memcmp(head, "RIFX", 4) == 0;
    // Bytes 4 to 7 hold the RIFF size, which differs per file, so the form type is compared at
    // offset 8.
    return riff && std::memcmp(head + 8, "WAVE", 4) == 0;
}

} // namespace

std::unique_ptr<AudioFileReader> AudioFileReader::open(const std::string& path, std::string& error) {
    std::unique_ptr<AudioFileSource> source;
    if (looksLikeWav(path))
        source = SndfileSource::open(path, error);
    else
        source = FfmpegSource::open(path, error);
    if (!source)
        return nullptr;
    // Checked here because fromSource() makes no such check and has no way to report an error.
    if (!AudioStreamFormat::isSourceRate(source->sampleRate())) {
        error = "cannot read " + path + ": unsupported sample rate " + std::to_string(source->sampleRate()) +
                " Hz";
        return nullptr;
    }
    return fromSource(std::move(source), path);
}

std::unique_ptr<AudioFileReader> AudioFileReader::fromSource(std::unique_ptr<AudioFileSource> source,
                                                             std::string name) {
    std::unique_ptr<AudioFileReader> reader(new AudioFileReader());
    reader->m_path = std::move(name);
    reader->m_source = std::move(source);
    // The source must be in place by now: setClientFormat() compares its rate with the client
    // rate.
    reader->setClientFormat(AudioStreamFormat::kSampleRate, AudioStreamFormat::kChannels);
    return reader;
}

bool AudioFileReader::isWaitingForData() const {
    // Once refill() has recorded the end, waiting is over whatever the source says.
    return !m_sourceEnded && m_source->isWaitingForData();
}

AudioFileReader::~AudioFileReader() = default;

int AudioFileReader::sampleRate() const {
    return m_source->sampleRate();
}
int AudioFileReader::channels() const {
    return m_source->channels();
}
int64_t AudioFileReader::lengthFrames() const {
    return m_source->lengthFrames();
}

void AudioFileReader::setClientFormat(int sampleRate, int channels) {
    m_clientRate = AudioStreamFormat::isSourceRate(sampleRate)
                       ? sampleRate
                       : AudioStreamFormat::kSampleRate;
    // mapChannels() produces one or two channels, so a request for 0 becomes 1 and one for 6
    // becomes 2.
    m_clientChannels = std::clamp(channels, 1, 2);
    m_converter.reset();
    m_error.clear();
    if (m_clientRate != m_source->sampleRate()) {
        m_converter =
            std::make_unique<SampleRateConverter>(m_source->sampleRate(), m_clientRate, m_clientChannels);
        // A rate the resampler refuses (a damaged header) reads as an error, not as frames.
        if (!m_converter->isValid())
            m_error = m_path + ": cannot convert from " + std::to_string(m_source->sampleRate()) + " Hz";
    }
    m_pendingFrames = 0;
    m_pendingOffset = 0;
}

int64_t AudioFileReader::clientLengthFrames() const {
    int64_t native = m_source->lengthFrames();
    if (m_clientRate == m_source->sampleRate())
        return native;
    // Rounded to the nearest frame: 1000 frames at 48000 Hz are 918.75 at 44100 Hz and count as
    // 919.
    return static_cast<int64_t>(
        std::llround(static_cast<double>(native) * m_clientRate / m_source->sampleRate()));
}

double AudioFileReader::durationSeconds() const {
    return static_cast<double>(m_source->lengthFrames()) / m_source->sampleRate();
}

int64_t AudioFileReader::read(int16_t* frames, int64_t count) {
    int64_t done = 0;
    size_t ch = static_cast<size_t>(m_clientChannels);
    while (done < count) {
        if (m_pendingFrames == 0) {
            // A block can convert to no frames (the resampler holding them back): read on.
            if (!refill())
                break;
            continue;
        }
        int64_t n = std::min<int64_t>(count - done, static_cast<int64_t>(m_pendingFrames));
        std::memcpy(frames + static_cast<size_t>(done) * ch, m_pending.data() + m_pendingOffset * ch,
                    static_cast<size_t>(n) * ch * sizeof(int16_t));
        m_pendingOffset += static_cast<size_t>(n);
        m_pendingFrames -= static_cast<size_t>(n);
        done += n;
    }
    // Frames already copied are returned first; −1 is left for a call that got none.
    if (done == 0 && !m_error.empty())
        return -1;
    return done;
}

bool AudioFileReader::refill() {
    if (m_converter && !m_converter->isValid())
        return false;
    if (m_sourceEnded) {
        // The converter gives up its held-back frames once; m_flushed makes later calls report the
        // end.
        if (!m_converter || m_flushed)
            return false;
        m_flushed = true;
        int n = 0;
        const auto& out = m_converter->flush(n);
        m_pending.assign(out.begin(), out.begin() + n * m_clientChannels);
        m_pendingOffset = 0;
        m_pendingFrames = static_cast<size_t>(n);
        return n > 0;
    }
    m_native.resize(static_cast<size_t>(kBlockFrames * m_source->channels()));
    int64_t got = m_source->read(m_native.data(), kBlockFrames);
    // No frames from a stream still arriving is not the end. m_sourceEnded stays false, so a later
    // read() asks the source again.
    if (got == 0 && m_source->isWaitingForData())
        return false;
    if (got <= 0) {
        if (got < 0)
            m_error = m_source->error();
        // An error ends the source too. The second call takes the branch above, so converted
        // frames still held come out before read() returns −1.
        m_sourceEnded = true;
        return refill();
    }
    // Channels are mapped before resampling because the converter was built for the client channel
    // count.
    mapChannels(m_native.data(), got);
    if (!m_converter) {
        m_pending.swap(m_mapped);
        m_pendingOffset = 0;
        m_pendingFrames = static_cast<size_t>(got);
        return true;
    }
    int n = 0;
    const auto& out = m_converter->convert(m_mapped.data(), static_cast<int>(got), n);
    m_pending.assign(out.begin(), out.begin() + n * m_clientChannels);
    m_pendingOffset = 0;
    m_pendingFrames = static_cast<size_t>(n);
    return true;
}

// Mono is copied to both sides at full level; stereo to mono takes the mean.
void AudioFileReader::mapChannels(const int16_t* in, int64_t frames) {
    int from = m_source->channels();
    m_mapped.resize(static_cast<size_t>(frames * m_clientChannels));
    if (from == m_clientChannels) {
        std::memcpy(m_mapped.data(), in, m_mapped.size() * sizeof(int16_t));
        return;
    }
    for (int64_t i = 0; i < frames; ++i) {
        if (from == 1) {
            m_mapped[static_cast<size_t>(2 * i)] = in[i];
            m_mapped[static_cast<size_t>(2 * i + 1)] = in[i];
        } else {
            // The sum is an int, so two samples of 32767 make 65534 and halve to 32767 without
            // wrapping. Halves are cut toward zero: 3 and 4 give 3.
            m_mapped[static_cast<size_t>(i)] = static_cast<int16_t>((in[2 * i] + in[2 * i + 1]) / 2);
        }
    }
}

bool AudioFileReader::seek(int64_t frame) {
    int64_t native = frame;
    if (m_clientRate != m_source->sampleRate())
        native = static_cast<int64_t>(
            std::llround(static_cast<double>(frame) * m_source->sampleRate() / m_clientRate));
    m_pendingFrames = 0;
    m_pendingOffset = 0;
    // Clearing both flags lets reading go on after the end had been reached, and lets the
    // converter be flushed again at the next end.
    m_sourceEnded = false;
    m_flushed = false;
    // Tested before m_error is cleared, so the message about the refused rate survives for read()
    // to report.
    if (m_converter && !m_converter->isValid())
        return false;
    m_error.clear();
    // The resampler may still hold frames from the old position, which must not run into the new
    // one.
    if (m_converter)
        m_converter->reset();
    if (!m_source->seek(native)) {
        m_error = m_source->error();
        return false;
    }
    return true;
}

} // namespace platform
