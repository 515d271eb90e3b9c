// lyrano-tunegen [resources/introPageMusic.m4a]: writes the introduction's
// tune, a four-second phrase of soft plucked notes that loops without a seam
// (it starts and ends in silence), as AAC in an M4A file.
#include "platform/media/M4aFileWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr int kChannels = 2;
constexpr double kNoteSeconds = 0.25;

// A pentatonic phrase in C, as semitones above middle C.
constexpr int kPhrase[] = {0, 4, 7, 12, 9, 7, 4, 7, 2, 4, 7, 9, 7, 4, 2, 0};

double frequencyOf(int semitone) {
    return 261.63 * std::pow(2.0, semitone / 12.0);
}

// One plucked note: a quick rise, then an exponential fade, with a soft octave above.
void addNote(std::vector<double>& mono, size_t start, double frequency) {
    const size_t length = static_cast<size_t>(kNoteSeconds * 2 * kRate);
    for (size_t i = 0; i < length && start + i < mono.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        double envelope = std::min(1.0, t / 0.01) * std::exp(-t * 6);
        double phase = 2 * std::numbers::pi * frequency * t;
        mono[start + i] += 0.3 * envelope * (std::sin(phase) + 0.25 * std::sin(2 * phase));
    }
}

} // namespace

int main(int argc, char** argv) {
    std::string path = argc > 1 ? argv[1] : "resources/introPageMusic.m4a";
    const size_t noteFrames = static_cast<size_t>(kNoteSeconds * kRate);
    std::vector<double> mono(noteFrames * std::size(kPhrase));
    for (size_t n = 0; n < std::size(kPhrase); ++n)
        addNote(mono, n * noteFrames, frequencyOf(kPhrase[n]));
    // The last note fades out within the phrase, so the loop joins in silence.
    const size_t tail = noteFrames;
    for (size_t i = 0; i < tail; ++i)
        mono[mono.size() - 1 - i] *= static_cast<double>(i) / tail;
    std::vector<int16_t> frames(mono.size() * kChannels);
    for (size_t i = 0; i < mono.size(); ++i) {
        auto sample = static_cast<int16_t>(std::lround(std::clamp(mono[i], -1.0, 1.0) * 32767));
        frames[i * 2] = frames[i * 2 + 1] = sample;
    }
    std::string error;
    auto writer = platform::M4aFileWriter::create(path, kRate, kChannels, 96000, error);
    if (!writer || !writer->write(frames.data(), static_cast<int64_t>(mono.size())) || !writer->close()) {
        std::fprintf(stderr, "lyrano-tunegen: %s\n", error.empty() ? "cannot write the tune" : error.c_str());
        return 1;
    }
    std::printf("%s\n", path.c_str());
    return 0;
}
