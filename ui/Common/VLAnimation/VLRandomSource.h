#pragma once

#include <cstdint>
#include <random>

// The one random source of the kit's effects (emitter seeds, the slide show's
// dots and picture choices). Tests and screenshots seed it to get the same
// pictures every time. Main thread only.
class VLRandomSource {
public:
    static VLRandomSource& shared();

    void seed(uint32_t value) { m_engine.seed(value); }
    // A whole number from low to high, both included.
    int uniform(int low, int high);

private:
    std::mt19937 m_engine{std::random_device{}()};
};
