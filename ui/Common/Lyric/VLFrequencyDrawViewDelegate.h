#pragma once

#include <cstdint>

// What the sing screen hears from the pitch band.
class VLFrequencyDrawViewDelegate {
public:
    virtual ~VLFrequencyDrawViewDelegate() = default;
    // inLine: the singer is on the current note; top: the vernier's top in the band.
    virtual void didVernierChangedInLine(bool inLine, double top) = 0;
    // The score of the sentence just finished.
    virtual void didUpdatePoint(int32_t point) = 0;
};
