#pragma once

#include <cstdint>

// The loudness measures the scorer compares: a window's power and the level
// it gives. Writers of reference data call the same functions, so that a take
// sung at the reference's loudness gives bitwise the reference's levels.

// The mean of the squared stereo means over pairs interleaved stereo frames.
double ScoreWindowPower(const int16_t* samples, int pairs);
// log10(power) / 9 for a power above 1, else 0.
double ScoreWindowLevel(double power);
