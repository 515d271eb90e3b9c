#pragma once

#include "base/Core/LyricParser/LyricRecords.h"

#include <cstdint>
#include <vector>

// One lyric format's reader. A parser keeps nothing between calls: it first
// empties the outputs and sets the reference scale to 0 (the pitch bounds keep
// the caller's values and are only widened), fails for no bytes, and on
// success leaves sentences whose word pointers point into words. The words
// must therefore stay where they are (moving the vector keeps them).
class ILyricParser {
public:
    virtual ~ILyricParser() = default;
    virtual bool Parse(const uint8_t* bytes, uint32_t length, std::vector<SentenceInfo>& sentences,
                       std::vector<WordInfo>& words, double& referenceScale, uint32_t& lowestPitch,
                       uint32_t& highestPitch) = 0;
};
