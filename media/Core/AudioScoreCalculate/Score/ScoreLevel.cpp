/*
 * Measures a stereo window's loudness as the power of its mono mix, then compresses that to a
 * logarithmic level.
 */
#include "media/Core/AudioScoreCalculate/Score/ScoreLevel.h"

#include <cmath>

double ScoreWindowPower(const int16_t* samples, int pairs) {
    if (!samples || pairs <= 0)
        return 0;
    double sum = 0;
    for (int k = 0; k < 2 * pairs; k += 2) {
        // The two channels are averaged into one mono sample.
        const double mean = (samples[k] + samples[k + 1]) / 2.0;
        sum += mean * mean;
    }
    return sum / pairs;
}

double ScoreWindowLevel(double power) {
    // Powers up to 1 give 0, so no level is negative; 1000000 gives 6 / 9, about 0.667.
    return power > 1 ? std::log10(power) / 9 : 0;
}
