#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace content {

// Writes a take as the recorder does: a 16-bit PCM WAV file.
class SungWavWriter {
public:
    static bool Write(const std::string& path, const std::vector<int16_t>& interleaved, int sampleRate,
                      int channels, std::string& error);
    // Appends a stereo square wave with both channels equal to ±amplitude
    // (every window then has the power amplitude² exactly).
    static void AppendSquareWave(std::vector<int16_t>& samples, int frames, int16_t amplitude,
                                 int halfPeriodFrames = 50);
};

} // namespace content
