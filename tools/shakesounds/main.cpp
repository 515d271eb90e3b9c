// lyrano-shakesounds [resources]: writes the shake screen's sounds as 16-bit
// stereo CAF at 44.1 kHz: "Swish.caf", a 0.45-second whoosh of noise whose
// band sweeps up and falls away, and "chord.caf", a 0.9-second C major chord
// struck one note after another. Both start and end in silence.
#include "platform/audio/AudioFileWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 44100;

// Noise through a resonant band-pass whose centre rises from 400 Hz to
// 3 kHz, under a swell that peaks at a third of the length.
std::vector<double> swish() {
    const double length = 0.45;
    std::vector<double> out(static_cast<size_t>(length * kRate));
    std::mt19937 random(7);
    std::uniform_real_distribution<double> noise(-1, 1);
    double low = 0, band = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double centre = 400 * std::pow(3000.0 / 400.0, t / length);
        const double f = 2 * std::sin(std::numbers::pi * centre / kRate);
        const double q = 0.35;
        const double high = noise(random) - low - q * band;
        band += f * high;
        low += f * band;
        const double peak = length / 3;
        const double swell = t < peak ? t / peak : std::exp(-(t - peak) * 9);
        out[i] = 0.5 * band * swell;
    }
    return out;
}

// Three piano-like notes (C5, E5, G5), 80 ms apart, each fading.
std::vector<double> chord() {
    const double length = 0.9;
    const double notes[] = {523.25, 659.25, 783.99};
    std::vector<double> out(static_cast<size_t>(length * kRate));
    for (size_t n = 0; n < std::size(notes); ++n) {
        const size_t first = static_cast<size_t>(0.08 * static_cast<double>(n) * kRate);
        for (size_t i = first; i < out.size(); ++i) {
            const double t = static_cast<double>(i - first) / kRate;
            const double envelope = std::min(1.0, t / 0.004) * std::exp(-t * 4.5);
            const double phase = 2 * std::numbers::pi * notes[n] * t;
            out[i] += 0.22 * envelope * (std::sin(phase) + 0.3 * std::sin(2 * phase));
        }
    }
    return out;
}

bool write(const std::string& path, std::vector<double> mono) {
    // The last 30 ms fade to nothing, so neither sound ends in a click.
    const size_t tail = kRate * 3 / 100;
    for (size_t i = 0; i < tail && i < mono.size(); ++i)
        mono[mono.size() - 1 - i] *= static_cast<double>(i) / tail;
    std::vector<int16_t> frames(mono.size() * 2);
    for (size_t i = 0; i < mono.size(); ++i)
        frames[i * 2] = frames[i * 2 + 1] =
            static_cast<int16_t>(std::lround(std::clamp(mono[i], -1.0, 1.0) * 32767));
    platform::AudioFileWriter::Options options;
    options.container = platform::AudioFileWriter::Options::Container::Caf;
    std::string error;
    auto writer = platform::AudioFileWriter::create(path, error, options);
    if (!writer || !writer->write(frames.data(), static_cast<int64_t>(mono.size())) || !writer->close()) {
        std::fprintf(stderr, "lyrano-shakesounds: %s\n",
                     error.empty() ? ("cannot write " + path).c_str() : error.c_str());
        return false;
    }
    std::printf("%s\n", path.c_str());
    return true;
}

} // namespace

int main(int argc, char** argv) {
    const std::string folder = argc > 1 ? argv[1] : "resources";
    return write(folder + "/Swish.caf", swish()) && write(folder + "/chord.caf", chord()) ? 0 : 1;
}
