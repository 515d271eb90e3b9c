/*
 * Renders a test signal into 16-bit samples in memory and saves that buffer in the format asked
 * for. write checks the spec, calls frames once, and passes the result to one of three helpers:
 * one for WAV, one shared by M4A and MP3, and one that drives the AAC encoder itself. Each helper
 * returns false with a message in error when its file cannot be opened or written. A caller that
 * has only a file name can get the format from formatForPath first.
 */
#include "devservice/content/AccompanimentWriter.h"

#include "platform/audio/AudioFileWriter.h"
#include "platform/media/AacEncoder.h"
#include "platform/media/EncodedAudioFileWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace content {

std::vector<int16_t> AccompanimentWriter::frames(const Spec& spec) {
    // Rounding rather than truncating keeps a product that falls just short of a whole number from
    // losing a frame; 0.5 s at 44100 Hz gives 22050.
    auto count = static_cast<int64_t>(std::llround(spec.seconds * spec.sampleRate));
    int channels = spec.channels;
    // A negative length ends up as an empty buffer, which matters when frames is called directly
    // and not through write's checks.
    std::vector<int16_t> out(static_cast<size_t>(std::max<int64_t>(0, count) * channels));
    double peak = spec.amplitude * 32767.0;
    for (int64_t i = 0; i < count; ++i) {
        double v = 0;
        switch (spec.signal) {
        case Signal::Tone:
            v = peak * std::sin(2 * M_PI * spec.frequency * static_cast<double>(i) / spec.sampleRate);
            break;
        case Signal::Ramp: // from −peak up to +peak over the whole length
            // Dividing by count - 1 puts the last frame exactly on +peak: five frames at peak 100
            // give -100, -50, 0, 50, 100. A single frame would divide by zero, so it is silent.
            v = count > 1 ? -peak + 2 * peak * static_cast<double>(i) / static_cast<double>(count - 1) : 0;
            break;
        case Signal::Constant:
            v = spec.constant;
            break;
        }
        // The clamp must come before the cast, because an amplitude above 1 leaves the 16-bit
        // range: 2.0 makes a peak of 65534, which is flattened at 32767.
        auto sample = static_cast<int16_t>(std::lround(std::clamp(v, -32768.0, 32767.0)));
        for (int c = 0; c < channels; ++c)
            out[static_cast<size_t>(i * channels + c)] = sample;
    }
    return out;
}

namespace {

bool writeWav(const std::string& path, const AccompanimentWriter::Spec& spec, const std::vector<int16_t>& pcm,
              std::string& error) {
    platform::AudioFileWriter::Options options;
    options.sampleRate = spec.sampleRate;
    options.channels = spec.channels;
    options.asyncCapacityFrames = 1;
    auto writer = platform::AudioFileWriter::create(path, error, options);
    if (!writer)
        return false;
    // The writer counts frames, not samples, so the size is divided by the channels. A failing
    // close counts as a failed write.
    bool ok = writer->write(pcm.data(), static_cast<int64_t>(pcm.size()) / spec.channels) && writer->close();
    if (!ok)
        error = writer->error();
    return ok;
}

bool writeEncoded(platform::EncodedAudioFileWriter::Kind kind, const std::string& path,
                  const AccompanimentWriter::Spec& spec, const std::vector<int16_t>& pcm,
                  std::string& error) {
    auto writer = platform::EncodedAudioFileWriter::create(kind, path, spec.sampleRate, spec.channels,
                                                           spec.bitRate, error);
    if (!writer)
        return false;
    bool ok = writer->write(pcm.data(), static_cast<int64_t>(pcm.size()) / spec.channels) && writer->close();
    if (!ok)
        error = writer->error();
    return ok;
}

bool writeAdts(const std::string& path, const AccompanimentWriter::Spec& spec,
               const std::vector<int16_t>& pcm, std::string& error) {
    // The loop below steps through the buffer two samples per frame, so mono must not get past
    // this check.
    if (spec.sampleRate != 44100 || spec.channels != 2) {
        error = "ADTS files are 44.1-kHz stereo";
        return false;
    }
    // fclose as the deleter closes the file on each return path and is not called for a null
    // pointer.
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!file) {
        error = "cannot write " + path;
        return false;
    }
    platform::AacEncoder encoder;
    if (!encoder.open(error, spec.bitRate))
        return false;
    bool ok = true;
    // After one short write ok stays false and later frames are dropped, so nothing is appended
    // behind a gap.
    encoder.setFrameHandler([&](const uint8_t* frame, int length) {
        ok = ok &&
             std::fwrite(frame, 1, static_cast<size_t>(length), file.get()) == static_cast<size_t>(length);
    });
    auto frames = static_cast<int>(pcm.size() / 2);
    // done counts frames, hence the offset of done * 2 samples; the last block may be shorter than
    // the others.
    for (int done = 0; done < frames; done += platform::AacEncoder::kBlockFrames)
        encoder.encode(pcm.data() + done * 2, std::min(platform::AacEncoder::kBlockFrames, frames - done));
    // ok is read only after the flush, so that a write failing during it is reported too.
    encoder.flush();
    if (!ok)
        error = "cannot write " + path;
    return ok;
}

} // namespace

bool AccompanimentWriter::write(const std::string& path, Format format, const Spec& spec,
                                std::string& error) {
    // At least one channel is required because the helpers divide by the channel count. Zero
    // seconds is allowed and gives an empty buffer.
    if (spec.sampleRate <= 0 || spec.channels < 1 || spec.channels > 2 || spec.seconds < 0) {
        error = "unsupported accompaniment spec";
        return false;
    }
    std::vector<int16_t> pcm = frames(spec);
    switch (format) {
    case Format::Wav:
        return writeWav(path, spec, pcm, error);
    case Format::M4a:
        return writeEncoded(platform::EncodedAudioFileWriter::Kind::M4a, path, spec, pcm, error);
    case Format::Mp3:
        return writeEncoded(platform::EncodedAudioFileWriter::Kind::Mp3, path, spec, pcm, error);
    case Format::Adts:
        return writeAdts(path, spec, pcm, error);
    }
    return false;
}

// Looks only at what follows the last dot and is case-sensitive: "a.b.mp3" is Mp3, while "a.MP3",
// "a." and a name without a dot give nullopt.
std::optional<AccompanimentWriter::Format> AccompanimentWriter::formatForPath(const std::string& path) {
    auto dot = path.rfind('.');
    std::string ext = dot == std::string::npos ? "" : path.substr(dot + 1);
    if (ext == "wav")
        return Format::Wav;
    if (ext == "m4a")
        return Format::M4a;
    if (ext == "mp3")
        return Format::Mp3;
    if (ext == "aac")
        return Format::Adts;
    return std::nullopt;
}

} // namespace content
