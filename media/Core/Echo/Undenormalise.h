#pragma once

#include <bit>
#include <cstdint>

// Feedback loops decay into denormal floats, which some processors handle
// hundreds of times slower than normal ones. A value whose exponent bits are
// all zero (a denormal, or zero itself) is flushed to zero.
inline float Undenormalise(float value) {
    return (std::bit_cast<uint32_t>(value) & 0x7f800000u) == 0 ? 0.0f : value;
}
