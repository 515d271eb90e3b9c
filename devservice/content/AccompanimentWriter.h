#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace content {

// Accompaniment files made from synthetic signals with known content: a
// tone, a ramp or a constant of a given length, as WAV, M4A, MP3 or ADTS AAC.
class AccompanimentWriter {
public:
    enum class Signal { Tone, Ramp, Constant };
    enum class Format { Wav, M4a, Mp3, Adts };

    struct Spec {
        Signal signal = Signal::Tone;
        double seconds = 5;
        int sampleRate = 44100;
        int channels = 2;
        double frequency = 1000; // tone
        double amplitude = 0.5;  // tone and ramp peak, 0–1 of full scale
        int16_t constant = 1000; // constant
        int bitRate = 128000;    // encoded formats
    };

    // The interleaved 16-bit frames a file of this spec is made from.
    static std::vector<int16_t> frames(const Spec& spec);
    // Writes the file, replacing an existing one. ADTS takes 44.1-kHz stereo only.
    static bool write(const std::string& path, Format format, const Spec& spec, std::string& error);
    // The format a file name's extension asks for (.wav, .m4a, .mp3, .aac).
    static std::optional<Format> formatForPath(const std::string& path);
};

} // namespace content
