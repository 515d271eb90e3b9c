#pragma once

#include <cstdint>

// One echo preset. Every field is in thousandths: the value divided by 1000
// is what the reverb model is given.
struct RevSettings {
    int32_t roomsize = 0;
    int32_t damp = 0;
    int32_t wet = 0;
    int32_t dry = 0;
    int32_t width = 0;
    int32_t mode = 0;
};
