#pragma once

#include <cstddef>
#include <vector>

namespace content {

// How strongly a frequency sounds in a stretch of mono samples (-1 to 1):
// the amplitude of the sine at that frequency (Goertzel's algorithm), and the
// stretch's overall RMS. A pure tone of amplitude A measures A and A/√2.
class ToneMeter {
public:
    static double amplitude(const std::vector<float>& samples, int rate, double hz);
    static double rms(const std::vector<float>& samples);
};

} // namespace content
