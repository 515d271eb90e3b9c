/*
 * Both methods take one pass over the samples, keep nothing between calls and answer 0 for an
 * empty stretch instead of dividing by zero.
 */
#include "devservice/content/ToneMeter.h"

#include <algorithm>
#include <cmath>

namespace content {

double ToneMeter::amplitude(const std::vector<float>& samples, int rate, double hz) {
    if (samples.empty())
        return 0;
    const double coefficient = 2 * std::cos(2 * M_PI * hz / rate);
    double previous = 0, beforePrevious = 0;
    for (float sample : samples) {
        const double next = sample + coefficient * previous - beforePrevious;
        beforePrevious = previous;
        previous = next;
    }
    const double power =
        previous * previous + beforePrevious * beforePrevious - coefficient * previous * beforePrevious;
    // A sine of amplitude A builds up a magnitude near A·N/2 over N samples, so 2/N brings back A.
    // Rounding can leave the power just below zero, which the clamp keeps from the root.
    return 2 * std::sqrt(std::max(0.0, power)) / double(samples.size());
}

double ToneMeter::rms(const std::vector<float>& samples) {
    if (samples.empty())
        return 0;
    double sum = 0;
    for (float sample : samples)
        sum += double(sample) * sample;
    return std::sqrt(sum / double(samples.size()));
}

} // namespace content
