// lyrano-chimegen [resources/share_notify.wav] [message|coins]: writes the
// arrival chime of a private message, two soft bell notes (A5, then E6), or
// with "coins" the jingle of a received red envelope, four rising notes (C6,
// E6, G6, C7); each 0.6 seconds that start and end in silence, as a 16-bit
// stereo WAV at 44.1 kHz.
#include "platform/audio/AudioFileWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr double kLengthSeconds = 0.6;

struct Note {
    double start;     // seconds
    double frequency; // Hz
};
constexpr Note kMessageNotes[] = {{0.0, 880.0}, {0.15, 1318.5}};
constexpr Note kCoinNotes[] = {{0.0, 1046.5}, {0.08, 1318.5}, {0.16, 1568.0}, {0.24, 2093.0}};

// A bell note: a 5 ms rise, an exponential fade, a quiet partial at 2.76×.
void addNote(std::vector<double>& mono, const Note& note) {
    const auto first = static_cast<size_t>(note.start * kRate);
    for (size_t i = first; i < mono.size(); ++i) {
        double t = static_cast<double>(i - first) / kRate;
        double envelope = std::min(1.0, t / 0.005) * std::exp(-t * 9);
        double phase = 2 * std::numbers::pi * note.frequency * t;
        mono[i] += 0.35 * envelope * (std::sin(phase) + 0.2 * std::sin(2.76 * phase));
    }
}

} // namespace

int main(int argc, char** argv) {
    std::string path = argc > 1 ? argv[1] : "resources/share_notify.wav";
    const bool coins = argc > 2 && std::string(argv[2]) == "coins";
    std::vector<double> mono(static_cast<size_t>(kLengthSeconds * kRate));
    if (coins)
        for (const Note& note : kCoinNotes)
            addNote(mono, note);
    else
        for (const Note& note : kMessageNotes)
            addNote(mono, note);
    // The last 50 ms fade to nothing, so the chime never ends in a click.
    const size_t tail = kRate / 20;
    for (size_t i = 0; i < tail; ++i)
        mono[mono.size() - 1 - i] *= static_cast<double>(i) / tail;
    std::vector<int16_t> frames(mono.size() * 2);
    for (size_t i = 0; i < mono.size(); ++i)
        frames[i * 2] = frames[i * 2 + 1] =
            static_cast<int16_t>(std::lround(std::clamp(mono[i], -1.0, 1.0) * 32767));
    std::string error;
    auto writer = platform::AudioFileWriter::create(path, error);
    if (!writer || !writer->write(frames.data(), static_cast<int64_t>(mono.size())) || !writer->close()) {
        std::fprintf(stderr, "lyrano-chimegen: %s\n",
                     error.empty() ? "cannot write the chime" : error.c_str());
        return 1;
    }
    std::printf("%s\n", path.c_str());
    return 0;
}
