/*
 * Looks up reverb settings by echo type; IsEchoOn is the one range check, so an unknown type falls
 * back to row 0.
 */
#include "media/Core/Echo/EchoPresets.h"

namespace {

// Columns follow RevSettings' field order, so row 1 has roomsize 250 and damp 100.
constexpr RevSettings kPresets[EchoPresets::kCount] = {
    {0, 0, 0, 0, 0, 0},           {250, 100, 333, 750, 250, 0},  {500, 250, 333, 750, 500, 0},
    {700, 250, 333, 750, 700, 0}, {900, 500, 333, 750, 1000, 0},
};

} // namespace

const RevSettings& EchoPresets::ForType(int echoType) {
    return IsEchoOn(echoType) ? kPresets[echoType] : kPresets[0];
}

bool EchoPresets::IsEchoOn(int echoType) {
    return echoType >= 1 && echoType < kCount;
}
